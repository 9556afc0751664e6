#pragma once

#include "ProgramUnderTest.h"

#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/ScriptedDialogService.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The one window fixture: a fresh program per test with a temporary
// folder, a settings store file inside it, the scripted dialogs, and the
// shell with the program's windows over them (as main() builds them).
class ShellFixture {
public:
    explicit ShellFixture(QSize screen = {1280, 1024}, int dpi = 96);
    ~ShellFixture();

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString settingsFile() const { return path(QStringLiteral("settings.ini")); }
    // Writes a raw value into the store (as another run of the program left it).
    void store(const QString &key, const QString &value);
    void reopenSettings();

    AppState state;
    ScriptedDialogService dialogs;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<ProgramUnderTest> shell;

private:
    QTemporaryDir m_dir;
};

// Small bases written byte for byte.
namespace TestBases {

struct Book {
    QString title;
    QString author;
};

// A base folder with header, items (0, 1, 5), books and writers; the folder
// is created. `version` goes into the header as it is.
void write(const QString &folder, const QList<Book> &books, const QStringList &writers = {},
           const QByteArray &version = QByteArrayLiteral("139"), const QString &name = QStringLiteral("Moje knihy"),
           const QString &owner = QStringLiteral("Jan Novák"));

// Every file of the folder with its bytes, to prove nothing was written.
QMap<QString, QByteArray> snapshot(const QString &folder);

} // namespace TestBases
