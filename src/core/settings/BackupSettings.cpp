/*
 * Reads and writes the four backup keeping counts through the settings store; on reading, each
 * count is clamped into 0 to BackupKeeping::MaxCount.
 */
#include "core/settings/BackupSettings.h"

#include "core/settings/SettingsStore.h"

#include <algorithm>

namespace BackupSettings {

namespace {

int countOf(const SettingsStore &settings, SettingsStore::Key key)
{
    // A negative stored value reads as 0 and one above the maximum reads as the maximum; integer()
    // has already replaced an unreadable value with the key's default.
    return std::clamp(int(settings.integer(key)), 0, BackupKeeping::MaxCount);
}

} // namespace

BackupKeeping read(const SettingsStore &settings)
{
    using Key = SettingsStore::Key;
    return {countOf(settings, Key::BackupGenerations), countOf(settings, Key::BackupDaily),
            countOf(settings, Key::BackupWeekly), countOf(settings, Key::BackupMonthly)};
}

void write(SettingsStore &settings, const BackupKeeping &keeping)
{
    using Key = SettingsStore::Key;
    settings.setInteger(Key::BackupGenerations, qint16(keeping.last));
    settings.setInteger(Key::BackupDaily, qint16(keeping.daily));
    settings.setInteger(Key::BackupWeekly, qint16(keeping.weekly));
    settings.setInteger(Key::BackupMonthly, qint16(keeping.monthly));
}

} // namespace BackupSettings
