#pragma once

#include <QStringList>

struct BaseState;

// The books of an open base whose ISBN has a wrong check digit, one Czech
// warning each; the number stays as typed, the warning only points at it.
QStringList invalidIsbnWarnings(const BaseState &base);
