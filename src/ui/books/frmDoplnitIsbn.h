#pragma once

#include "core/lookup/IsbnFillRun.h"
#include "ui/books/BookRunWindow.h"

// "Doplnit knihy z ISBN": fills every book that holds only its ISBN from the
// lookup sources, showing how far it got, with "Storno", and at the end what
// was filled and what was not. The whole fill is one step of the history.
class frmDoplnitIsbn final : public BookRunWindow {
    Q_OBJECT

public:
    explicit frmDoplnitIsbn(Shell &shell, QWidget *parent = nullptr);
    ~frmDoplnitIsbn() override;

    // Starts filling the books that wait for it; tells the user when none does.
    void start();
    IsbnFillRun &run() { return *m_run; }

protected:
    bool isRunning() const override { return m_run->isRunning(); }
    void cancelRun() override { m_run->cancel(); }

private:
    void finished(const IsbnFillRun::Summary &summary);

    IsbnFillRun *m_run = nullptr;
};
