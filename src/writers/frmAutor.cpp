/*
 * Builds the writer window: a read-only name box over a list whose model holds writer record
 * indexes. A click on a row copies its text into the box and calls ShowWriter. ShowWriter,
 * selectFirstWriter and selectedWriter all work from the list's current index.
 */
#include "writers/frmAutor.h"

#include "shell/RecordListModel.h"
#include "shell/Shell.h"
#include "storage/AppState.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

ToolWindow::Frame frame()
{
    ToolWindow::Frame f;
    f.title = QStringLiteral("Databáze autorů");
    f.initialTwips = {3675, 7275};
    f.sizable = true;
    f.iconResource = QStringLiteral(":/icons/writer.svg");
    return f;
}

} // namespace

frmAutor::frmAutor(Shell &shell, QWidget *parent) : ToolWindow(frame(), parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmAutor"));
    auto *label1 = new QLabel(QStringLiteral("Jméno:"), content());
    label1->setObjectName(QStringLiteral("Label1"));
    m_name = new QLineEdit(content());
    m_name->setObjectName(QStringLiteral("txtSeznamAutoru"));
    m_name->setReadOnly(true);
    // The model gets each row's text by calling this with the row's record index, so the text is
    // the stored name as CleanFixed returns it.
    m_model = new RecordListModel(
        [this](int record) { return CleanFixed(m_shell.state().base.writers[record].name); },
        QStringLiteral("Jméno autora"), this);
    m_list = new QTreeView(content());
    m_list->setObjectName(QStringLiteral("lstSeznamAutoru"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setModel(m_model);
    auto *layout = new QVBoxLayout(content());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(label1);
    layout->addWidget(m_name);
    // Stretch factor 1 gives the list all the spare height.
    layout->addWidget(m_list, 1);
    connect(m_list, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        m_name->setText(m_model->textAt(index.row()));
        ShowWriter();
    });
}

frmAutor::~frmAutor() = default;

void frmAutor::ShowWriter()
{
    const QModelIndex current = m_list->currentIndex();
    m_name->setText(current.isValid() ? m_model->textAt(current.row()) : QString());
}

void frmAutor::setWriterRows(const QVector<int> &records)
{
    m_model->setRecords(records);
}

int frmAutor::writerRowCount() const
{
    return m_model->count();
}

bool frmAutor::selectFirstWriter()
{
    if (m_model->count() == 0)
        return false;
    m_list->setCurrentIndex(m_model->index(0));
    // Setting the current index does not emit clicked, so the box is filled here.
    m_name->setText(m_model->textAt(0));
    return true;
}

int frmAutor::selectedWriter() const
{
    const QModelIndex current = m_list->currentIndex();
    // The current row is mapped back to the record index it carries.
    return current.isValid() ? m_model->recordAt(current.row()) : -1;
}
