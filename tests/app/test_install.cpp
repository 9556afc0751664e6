/*
 * Installs the build once with cmake into a temporary prefix. It then checks that the listed files
 * exist and that the bin ones are executable, that every picture the installed manual shows lies
 * beside it, and that the desktop entry holds the lines a launcher reads. Last, it checks that the
 * manual and at least one template are found from both the installed bin folder and the build
 * tree. Every test reads the same installation.
 */
#include "core/schema/TemplatesLocation.h"
#include "core/settings/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// An installed copy (cmake --install into a temporary prefix) has every file
// the desktop needs, and the program finds its manual and templates from
// <prefix>/bin as it does from the build tree.
class TestInstall : public QObject {
    Q_OBJECT

private:
    // The prefix and everything installed into it are removed when the test object is destroyed,
    // after the last test.
    QTemporaryDir m_prefix;

    QString installed(const QString &relative) const { return m_prefix.filePath(relative); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        QProcess install;
        // Merged channels put stderr into the text that a failure prints.
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(SVAZKOVNA_CMAKE),
                      {QStringLiteral("--install"), QStringLiteral(SVAZKOVNA_BUILD_DIR), QStringLiteral("--prefix"),
                       m_prefix.path()});
        // A hung install fails after 120000 ms (two minutes) instead of blocking the run.
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
                 install.readAll().constData());
    }

    void installedFiles_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *file : {"bin/svazkovna", "bin/svazkovna-cli", "share/svazkovna/manual.htm",
                                 "share/svazkovna/sample/Ukazkova-knihovna/main.svd",
                                 "share/applications/svazkovna.desktop",
                                 "share/icons/hicolor/scalable/apps/svazkovna.svg",
                                 "share/icons/hicolor/16x16/apps/svazkovna.png",
                                 "share/icons/hicolor/48x48/apps/svazkovna.png",
                                 "share/icons/hicolor/256x256/apps/svazkovna.png"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }

    void installedFiles()
    {
        QFETCH(QString, file);
        QVERIFY2(QFileInfo(installed(file)).isFile(), qPrintable(file));
        if (file.startsWith(QStringLiteral("bin/")))
            QVERIFY(QFileInfo(installed(file)).isExecutable());
    }

    // Every picture the manual shows is installed beside it.
    void manualPicturesInstalled()
    {
        QFile manual(installed(QStringLiteral("share/svazkovna/manual.htm")));
        QVERIFY(manual.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(manual.readAll());
        // Captures a double-quoted src that follows whitespace inside an img tag: <img alt="x"
        // src="pics/a.png"> gives "pics/a.png", which is looked up under share/svazkovna.
        static const QRegularExpression source(QStringLiteral("<img[^>]*\\ssrc=\"([^\"]+)\""));
        for (auto it = source.globalMatch(text); it.hasNext();) {
            const QString picture = it.next().captured(1);
            QVERIFY2(QFileInfo(installed(QStringLiteral("share/svazkovna/") + picture)).isFile(),
                     qPrintable(picture));
        }
    }

    void desktopEntryStartsTheProgram()
    {
        QFile entry(installed(QStringLiteral("share/applications/svazkovna.desktop")));
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
        // Lines are compared whole, so a line such as "Exec=svazkovna %F" would not satisfy the
        // Exec check.
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
        QVERIFY(lines.contains(QStringLiteral("Type=Application")));
        QVERIFY(lines.contains(QStringLiteral("Exec=svazkovna")));
        QVERIFY(lines.contains(QStringLiteral("Icon=svazkovna")));
    }

    void findsManualAndTemplates_data()
    {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("manual");
        QTest::newRow("installed") << installed(QStringLiteral("bin/"))
                                   << installed(QStringLiteral("share/svazkovna/manual.htm"));
        // In the build tree the manual is expected right beside the program.
        const QString build = QStringLiteral(SVAZKOVNA_PROGRAM_DIR) + u'/';
        QTest::newRow("build tree") << build << build + QStringLiteral("manual.htm");
    }

    void findsManualAndTemplates()
    {
        QFETCH(QString, programFolder);
        QFETCH(QString, manual);
        QCOMPARE(QFileInfo(ProgramFiles::manualPath(programFolder)).canonicalFilePath(),
                 QFileInfo(manual).canonicalFilePath());
        bool templates = false;
        // One source holding one *.svs file is enough.
        for (const QString &source : TemplatesLocation::installedSources(programFolder))
            templates |= !QDir(source).entryList({QStringLiteral("*.svs")}, QDir::Files).isEmpty();
        QVERIFY(templates);
    }

    void noManualIsEmpty()
    {
        QTemporaryDir elsewhere;
        // A bin folder with nothing installed around it yields an empty manual path.
        QVERIFY(ProgramFiles::manualPath(elsewhere.filePath(QStringLiteral("bin"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
