#pragma once

#include "storage/AtomicFile.h"
#include "storage/BaseLoader.h"
#include "storage/BaseState.h"

#include <QTextStream>

// What every command that opens a base says when it cannot.

// Refuses a folder without "main.svd"; Command::Success when it holds a base.
int refuseUnopenable(const BaseState &base, QTextStream &err);
int reportOpenFailure(const BaseLoader::OpenResult &result, QTextStream &err);
QString saveFailureMessage(const WriteFailure &failure);
