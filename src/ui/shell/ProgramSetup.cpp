/*
 * Sets how the program names itself to Qt and the desktop, and loads Qt's Czech qtbase translation
 * from the folder Qt reports for its installed translations.
 */
#include "ui/shell/ProgramSetup.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ProgramSetup {

void identify()
{
    QCoreApplication::setApplicationName(QStringLiteral("Svazkovna"));
    QGuiApplication::setDesktopFileName(QStringLiteral("svazkovna"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/svazkovna.svg")));
}

QString qtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool loadQtTranslation(QCoreApplication &app)
{
    // Owned by the application, so it lives as long as the texts it serves.
    auto *translator = new QTranslator(&app);
    // Tries file names built from qtbase, the underscore and the Czech locale's names (such as
    // qtbase_cs_CZ, then qtbase_cs) in Qt's translations folder.
    if (!translator->load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QStringLiteral("qtbase"),
                          QStringLiteral("_"), qtTranslationsFolder())) {
        // When nothing is found, the translator is deleted at once and does not stay behind as an
        // idle child of the application.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace ProgramSetup
