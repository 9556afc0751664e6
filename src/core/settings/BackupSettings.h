#pragma once

#include "core/storage/BackupGenerations.h"

class SettingsStore;

// How many backup generations the saves keep, as the options set it; the
// program and the command line read the same settings.
namespace BackupSettings {

// Values edited out of range by hand keep the nearest one allowed.
BackupKeeping read(const SettingsStore &settings);
void write(SettingsStore &settings, const BackupKeeping &keeping);

} // namespace BackupSettings
