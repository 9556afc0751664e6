#pragma once

class QCoreApplication;
class QString;

// How the program presents itself to the desktop: its name, desktop entry
// and icon, and Qt's own texts (standard buttons, context menus, file
// dialogs) in Czech like the rest of the program.
namespace ProgramSetup {

// Names the program for its settings and the desktop. No display name is
// set: the platform would append it to every window caption, and the
// captions are exactly the ones the windows define.
void identify();

// The folder Qt's own translations are installed in.
QString qtTranslationsFolder();

// Installs Qt's Czech translation into `app`; false (and English texts)
// when it is not installed on this machine.
bool loadQtTranslation(QCoreApplication &app);

} // namespace ProgramSetup
