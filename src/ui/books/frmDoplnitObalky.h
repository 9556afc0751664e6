#pragma once

#include "core/lookup/CoverFillRun.h"
#include "ui/books/BookRunWindow.h"

// "Doplnit obálky": fetches front covers from the net for every book with an
// ISBN and no cover, showing how far it got, with "Storno", and at the end
// what came and what did not. The covers are one step of the history; a
// cancelled run adds none.
class frmDoplnitObalky final : public BookRunWindow {
    Q_OBJECT

public:
    explicit frmDoplnitObalky(Shell &shell, QWidget *parent = nullptr);
    ~frmDoplnitObalky() override;

    // Starts fetching; tells the user when no book waits for a cover.
    void start();
    CoverFillRun &run() { return *m_run; }

protected:
    bool isRunning() const override { return m_run->isRunning(); }
    void cancelRun() override { m_run->cancel(); }

private:
    void finished(const CoverFillRun::Summary &summary);

    CoverFillRun *m_run = nullptr;
};
