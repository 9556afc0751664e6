/*
 * Reads the manual as XML to check that it parses and declares UTF-8, that its in-page links work,
 * and that its pictures are relative, described and present. It then builds the main window with
 * fixed screen metrics and a throwaway settings file, and requires every menu, menu entry, window
 * toggle and tool window title to be mentioned by a heading or a term. read gathers all of this in
 * one pass, and mentions does the matching both checks use.
 */
#include "ProgramUnderTest.h"

#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/ScriptedDialogService.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindow.h"
#include "ui/shell/ToolWindows.h"
#include "ui/shell/frmMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

// The manual opened by F1: well-formed, self-consistent, and describing
// every command of the menus and every window they open.
class TestManual : public QObject {
    Q_OBJECT

private:
    // Everything one pass over the manual gathers; error is empty when the file opened and parsed.
    struct Manual {
        QString error;
        bool utf8 = false;
        QStringList headings;  // h1–h4 texts
        QStringList terms;     // <dt> texts
        QSet<QString> ids;
        QStringList localLinks; // href="#…" targets
        QStringList pictures;   // <img src>
        QStringList altless;    // pictures without a description
    };

    // Collapses runs of whitespace, so "Open\n   file" becomes "Open file" and a heading split
    // over lines still matches.
    static QString simplified(const QString &text) { return text.simplified(); }

    static Manual read()
    {
        Manual manual;
        QFile file(QStringLiteral(SVAZKOVNA_MANUAL));
        if (!file.open(QIODevice::ReadOnly)) {
            manual.error = QStringLiteral("cannot open ") + file.fileName();
            return manual;
        }
        // QXmlStreamReader accepts only well-formed XML, so an unclosed <br>, for instance, makes
        // the read fail and puts its line into error.
        QXmlStreamReader xml(&file);
        QString collecting; // the element whose text is being collected
        QString text;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const QString name = xml.name().toString().toLower();
                const QXmlStreamAttributes attributes = xml.attributes();
                if (attributes.hasAttribute(QStringLiteral("id")))
                    manual.ids.insert(attributes.value(QStringLiteral("id")).toString());
                if (name == QStringLiteral("meta")
                    && attributes.value(QStringLiteral("charset")).toString().toLower() == QStringLiteral("utf-8"))
                    manual.utf8 = true;
                if (name == QStringLiteral("a")) {
                    const QString href = attributes.value(QStringLiteral("href")).toString();
                    if (href.startsWith(u'#'))
                        manual.localLinks << href.mid(1);
                }
                if (name == QStringLiteral("img")) {
                    manual.pictures << attributes.value(QStringLiteral("src")).toString();
                    // An alt that is missing or holds only whitespace counts as no description.
                    if (attributes.value(QStringLiteral("alt")).trimmed().isEmpty())
                        manual.altless << manual.pictures.last();
                }
                static const QSet<QString> collected{QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"),
                                                     QStringLiteral("h4"), QStringLiteral("dt")};
                // Only one element is collected at a time. Text of elements nested inside it, such
                // as a <code> in a <dt>, joins its text, and a collected element nested in another
                // is not collected separately.
                if (collecting.isEmpty() && collected.contains(name)) {
                    collecting = name;
                    text.clear();
                }
            } else if (xml.isCharacters() && !collecting.isEmpty()) {
                text += xml.text();
            } else if (xml.isEndElement() && xml.name().toString().toLower() == collecting) {
                (collecting == QStringLiteral("dt") ? manual.terms : manual.headings) << simplified(text);
                collecting.clear();
            }
        }
        if (xml.hasError())
            manual.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return manual;
    }

    // True when any text contains the name anywhere, in any letter case, so a heading "Writer
    // database window" mentions "database".
    static bool mentions(const QStringList &texts, const QString &name)
    {
        for (const QString &text : texts) {
            if (text.contains(name, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void wellFormedAndConsistent()
    {
        const Manual manual = read();
        QVERIFY2(manual.error.isEmpty(), qPrintable(manual.error));
        QVERIFY(manual.utf8);
        // Requiring more than ten headings guards against a parse that collected almost nothing.
        QVERIFY(manual.headings.size() > 10);
        for (const QString &target : manual.localLinks)
            QVERIFY2(manual.ids.contains(target), qPrintable(QStringLiteral("broken link #") + target));
        QVERIFY2(manual.altless.isEmpty(), qPrintable(manual.altless.join(u' ')));
        const QDir folder = QFileInfo(QStringLiteral(SVAZKOVNA_MANUAL)).dir();
        for (const QString &picture : manual.pictures) {
            // Pictures must be relative paths inside the manual folder: no colon, so no scheme or
            // drive, and no leading slash.
            QVERIFY2(!picture.contains(u':') && !picture.startsWith(u'/'), qPrintable(picture));
            QVERIFY2(QFileInfo(folder.filePath(picture)).isFile(), qPrintable(QStringLiteral("missing ") + picture));
        }
    }

    // Every entry of the menus, every window toggle of the main bar and every
    // tool window (by the title it shows) has its heading or term.
    void describesEveryCommandAndWindow()
    {
        const Manual manual = read();
        QVERIFY2(manual.error.isEmpty(), qPrintable(manual.error));
        const QStringList named = manual.headings + manual.terms;

        QTemporaryDir dir;
        // A fixed 1280×1024 screen at 96 dpi keeps window sizing independent of the machine.
        ScreenMetrics::setOverride({1280, 1024}, 96);
        AppState state;
        ScriptedDialogService dialogs;
        // Settings go to an INI file in the temporary folder, so the user's own settings are
        // neither read nor changed.
        SettingsStore settings(
            std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat));
        ProgramUnderTest shell(state, dialogs, settings);
        {
            // The inner scope destroys the main window before the screen override is cleared.
            frmMain main(shell);
            QStringList missing;
            // findChildren searches recursively by default, so submenus are checked as menus of
            // their own.
            const QList<QMenu *> menus = main.menuBar()->findChildren<QMenu *>();
            QVERIFY(menus.size() >= 3);
            int entries = 0;
            for (QMenu *menu : menus) {
                // Removing '&' turns "&File" into "File" before the search.
                const QString menuName = menu->title().remove(u'&');
                if (!mentions(named, menuName))
                    missing << menuName;
                for (QAction *action : menu->actions()) {
                    // Separators carry no text, and a submenu's entry is checked through its own
                    // menu.
                    if (action->isSeparator() || action->menu())
                        continue;
                    ++entries;
                    const QString entry = action->text().remove(u'&');
                    if (!mentions(named, entry))
                        missing << entry;
                }
            }
            QVERIFY(entries >= 10);
            for (int which = 0; which < ToolWindows::ToggledCount; ++which) {
                const QString toggle = main.toggle(which)->text().remove(u'&');
                if (!mentions(named, toggle))
                    missing << toggle;
            }
            for (int which = 0; which < ToolWindows::Count; ++which) {
                // Each tool window must have a heading of its own; a term does not count.
                const QString title = shell.windows().window(which)->windowTitle().trimmed();
                QVERIFY(!title.isEmpty());
                if (!mentions(manual.headings, title))
                    missing << title;
            }
            // Every missing name is collected first, so one failure lists them all.
            QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the manual: ") + missing.join(u", ")));
        }
        ScreenMetrics::clearOverride();
    }
};

QTEST_MAIN(TestManual)
#include "test_manual.moc"
