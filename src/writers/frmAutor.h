#pragma once

#include "shell/ToolWindow.h"

#include <QVector>

class QLineEdit;
class QTreeView;
class RecordListModel;
class Shell;

// The writer window: the writers of the base, one selected and shown.
class frmAutor final : public ToolWindow {
    Q_OBJECT

public:
    frmAutor(Shell &shell, QWidget *parent = nullptr);
    ~frmAutor() override;

    // Shows the selected writer; the caller has selected its row and put
    // the row's text into the name box.
    void ShowWriter();

    // Writer list rows: each carries a writer's record index, sorted by name.
    void setWriterRows(const QVector<int> &records);
    int writerRowCount() const;
    // Selects the first row and puts its text into the name box.
    bool selectFirstWriter();
    int selectedWriter() const; // -1 when none
    RecordListModel *writerModel() const { return m_model; }
    QLineEdit *nameBox() const { return m_name; }

private:
    Shell &m_shell;
    QLineEdit *m_name = nullptr;
    QTreeView *m_list = nullptr;
    RecordListModel *m_model = nullptr;
};
