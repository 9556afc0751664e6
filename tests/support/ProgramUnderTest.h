#pragma once

#include "app/ProgramWindows.h"
#include "ui/books/frmAutorList.h"
#include "ui/books/frmKniha.h"
#include "ui/books/frmSeznam.h"
#include "ui/export/frmExport.h"
#include "ui/search/frmFiltr.h"
#include "ui/search/frmHledat.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindow.h"
#include "ui/shell/ToolWindows.h"
#include "ui/writers/frmAutor.h"

class QAbstractButton;
class QWidget;

// What a test reaches of the windows: each window by its class (through the
// program's windows) and the frame's own commands (toggles, places, arrange).
class TestWindows {
public:
    TestWindows(ToolWindows &frame, ProgramWindows &program) : m_frame(frame), m_program(program) {}

    frmSeznam *seznam() { return m_program.seznam(); }
    frmKniha *kniha() { return m_program.kniha(); }
    frmAutor *autor() { return m_program.autor(); }
    frmHledat *hledat() { return m_program.hledat(); }
    frmFiltr *filtr() { return m_program.filtr(); }
    frmAutorList *autorList() { return m_program.autorList(); }
    frmExport *exportWizard() { return m_program.exportWizard(); }
    ProgramWindows &program() { return m_program; }
    ToolWindows &frame() { return m_frame; }

    ToolWindow *window(int which) { return m_frame.window(which); }
    bool exists(int which) const { return m_frame.exists(which); }
    bool isShown(int which) const { return m_frame.isShown(which); }
    void attachToggle(int which, QAbstractButton *toggle) { m_frame.attachToggle(which, toggle); }
    void setToggle(int which, bool pressed) { m_frame.setToggle(which, pressed); }
    bool isTogglePressed(int which) const { return m_frame.isTogglePressed(which); }
    void setMainBar(QWidget *mainBar) { m_frame.setMainBar(mainBar); }
    int mainTopTwips() const { return m_frame.mainTopTwips(); }
    int mainHeightTwips() const { return m_frame.mainHeightTwips(); }
    void placeAtDefault(int which) { m_frame.placeAtDefault(which); }
    void arrangeAll() { m_frame.arrangeAll(); }
    void hideForMinimize() { m_frame.hideForMinimize(); }
    void restoreAfterMinimize() { m_frame.restoreAfterMinimize(); }
    bool isMinimized() const { return m_frame.isMinimized(); }
    void discardAll() { m_frame.discardAll(); }

private:
    ToolWindows &m_frame;
    ProgramWindows &m_program;
};

// The shell with the program's windows over it, as main() puts them
// together. Handed on as a Shell it is what every window gets; in a test its
// windows() reaches each window by its class.
class ProgramUnderTest : public Shell {
public:
    ProgramUnderTest(AppState &state, DialogService &dialogs, SettingsStore &settings)
        : Shell(state, dialogs, settings), m_program(*this)
    {
    }

    TestWindows windows() { return {Shell::windows(), m_program}; }
    ProgramWindows &program() { return m_program; }

private:
    ProgramWindows m_program;
};
