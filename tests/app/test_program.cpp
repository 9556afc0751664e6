#include "ShellFixture.h"

#include "core/settings/SettingsStore.h"
#include "core/storage/BaseLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <linux/input.h>
#endif

using namespace Qt::StringLiterals;

// The real program, started as a user starts it: its own home and settings,
// the default base opened from the settings, F12 pressed on the keyboard,
// and the program's own closing steps to the end. A crash, a failed closing
// step or (in the sanitizer build) a leak shows in the exit code.
class TestProgram : public QObject {
    Q_OBJECT

private:
#ifdef Q_OS_LINUX
    // One key press and release in the kernel's input-event form, read by
    // the program's keyboard input from its standard input.
    static QByteArray keyStroke(quint16 code)
    {
        QByteArray bytes;
        for (const qint32 value : {1, 0}) {
            input_event event{};
            event.type = EV_KEY;
            event.code = code;
            event.value = value;
            bytes.append(reinterpret_cast<const char *>(&event), sizeof event);
            input_event sync{};
            sync.type = EV_SYN;
            sync.code = SYN_REPORT;
            bytes.append(reinterpret_cast<const char *>(&sync), sizeof sync);
        }
        return bytes;
    }
#endif

private Q_SLOTS:
    void startsWithTheDefaultBaseAndEndsWithF12()
    {
#ifndef Q_OS_LINUX
        QSKIP("The keys reach the program in the Linux input-event form.");
#else
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString base = home.filePath(u"knihovna"_s);
        TestBases::write(base, {{u"Babička"_s, u"Božena Němcová"_s}}, {u"Karel Čapek"_s});
        const QString lock = base + u'/' + BaseLock::FileName;

        // The settings file the program reads from its own configuration folder.
        const QString config = home.filePath(u"config"_s);
        const QString settingsFile = config + u"/"_s + SettingsStore::applicationName() + u'/'
            + SettingsStore::applicationName() + u".conf"_s;
        {
            SettingsStore store(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat));
            store.setText(SettingsStore::Key::LoadBase, base);
            store.sync();
        }
        const QString runtime = home.filePath(u"runtime"_s);
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home.path());
        env.insert(u"XDG_CONFIG_HOME"_s, config);
        env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
        env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
        env.insert(u"XDG_STATE_HOME"_s, home.filePath(u"state"_s));
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        // The keyboard: input events written to the program's standard input.
        env.insert(u"QT_QPA_GENERIC_PLUGINS"_s, u"evdevkeyboard:/dev/stdin"_s);
        env.insert(u"QT_QPA_EVDEV_KEYBOARD_PARAMETERS"_s, QString());

        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home.path());
        program.start(QStringLiteral(SVAZKOVNA_PROGRAM), {});
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
        // Whatever fails below, no program is left running.
        const auto stop = qScopeGuard([&program] {
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished(5000);
            }
        });
        const auto output = [&program] {
            return QString::fromLocal8Bit(program.readAllStandardOutput() + program.readAllStandardError());
        };

        // The base is open once its folder is locked (after the splash).
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock) || program.state() == QProcess::NotRunning, 30000);
        QVERIFY2(QFile::exists(lock), qPrintable(output()));

        // F12 until the program has ended: the main window may not be shown
        // yet when the first press arrives.
        const QDeadlineTimer deadline(30000);
        while (program.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            program.write(keyStroke(KEY_F12));
            program.waitForFinished(250);
        }
        QVERIFY2(program.state() == QProcess::NotRunning, "F12 did not end the program");
        const QString printed = output();
        QVERIFY2(program.exitStatus() == QProcess::NormalExit, qPrintable(printed));
        QVERIFY2(program.exitCode() == 0, qPrintable(printed));

        // The closing steps ran: the base is free again and the options are stored.
        QVERIFY(!QFile::exists(lock));
        QSettings stored(settingsFile, QSettings::IniFormat);
        QCOMPARE(stored.value(u"General/LoadBase"_s).toString(), base);
        QVERIFY(stored.contains(u"General/AutoClose"_s));
        QVERIFY(QFile::exists(base + u"/memoar.svd"_s));
#endif
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "test_program.moc"
