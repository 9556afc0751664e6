#pragma once

#include "core/lookup/LookupSource.h"

#include <QList>
#include <QString>

class SettingsStore;

// The list of lookup sources kept in the settings store, in the order they
// are asked. A store that never held the list gives the three seeded
// sources; a damaged entry is left out rather than guessed.
namespace LookupSources {

QList<LookupSource> defaults();
QList<LookupSource> load(const SettingsStore &settings);
void save(SettingsStore &settings, const QList<LookupSource> &sources);
// The enabled sources in order, or the one named (enabled or not; the name
// compared without regard to case); empty when no source has that name.
QList<LookupSource> chosen(const QList<LookupSource> &sources, const QString &name = {});
// Why a source cannot be used as written, in Czech; empty when it can.
QString problem(const LookupSource &source);

} // namespace LookupSources
