#pragma once

#include "core/lookup/LookupSource.h"

#include <QDialog>
#include <QList>

class QTableWidget;
class Shell;

// The options page of the ISBN lookup sources: which are asked, in which
// order, where they are. Written to the settings store on "&Ok".
class frmZdroje final : public QDialog {
    Q_OBJECT

public:
    explicit frmZdroje(Shell &shell, QWidget *parent = nullptr);
    ~frmZdroje() override;

    QTableWidget *table() const { return m_table; }
    // The sources as the table shows them now.
    QList<LookupSource> sources() const;
    void setSources(const QList<LookupSource> &sources);

    void cmdPridat();
    void cmdOdebrat();
    void cmdPosun(int step);
    void cmdVychozi();
    void cmdOk();

private:
    void setRow(int row, const LookupSource &source);
    // Every column as wide as its header and texts, the kind's box whole.
    void fitColumns();

    Shell &m_shell;
    QTableWidget *m_table = nullptr;
    int m_sideWidth = 0; // the buttons beside the table and the margins
};
