/*
 * Runs a developer's window: a one-shot fill of the open base with generated books, and a 500 ms
 * timer that shows the book file's size. The constructor builds the widgets, starts the timer and
 * keeps the load-time label in step with each base opening. cmdNaplnit checks that a base is open
 * and that the count is valid, then adds the books under one progress scope. It hands the new
 * records to the book list in one call before reporting completion. All state is read through the
 * Shell passed in, which must outlive the window.
 */
#include "ui/shell/frmDebug.h"

#include "core/storage/AppState.h"
#include "core/storage/BaseFolder.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/BookListOperations.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/Shell.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmDebug::frmDebug(Shell &shell, QWidget *parent) : QWidget(parent, Qt::Window), m_shell(shell)
{
    setObjectName(QStringLiteral("frmDebug"));
    // Qt::Window in the constructor makes this a separate top-level window even though it has a
    // parent.
    setWindowTitle(QStringLiteral("Debug FORM"));

    auto *fill = new QGroupBox(QStringLiteral("Naplnění daty"), this);
    m_count = new QLineEdit(QStringLiteral("100"), fill);
    m_count->setObjectName(QStringLiteral("txtKolik"));
    auto *fillButton = new QPushButton(QStringLiteral("&Naplnit"), fill);
    fillButton->setObjectName(QStringLiteral("Command1"));
    auto *explanation = new QLabel(QStringLiteral("Použijte pro naplnění databáze náhodnými daty. "
                                                  "Dás e to použít pro testování rychlosti..."),
                                   fill);
    explanation->setWordWrap(true);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("Kolik:"), fill));
    countRow->addWidget(m_count, 1);
    countRow->addWidget(fillButton);
    auto *fillLayout = new QVBoxLayout(fill);
    fillLayout->addLayout(countRow);
    fillLayout->addWidget(explanation);

    auto *info = new QGroupBox(QStringLiteral("Info"), this);
    m_fileSize = new QLabel(info);
    m_fileSize->setObjectName(QStringLiteral("lblVelikost"));
    m_recordSize = new QLabel(info);
    m_recordSize->setObjectName(QStringLiteral("lblSize"));
    // Starts with the opener's text from the last load; the baseOpened connection below keeps it
    // current.
    m_loadTime = new QLabel(shell.opener().loadTimeText(), info);
    m_loadTime->setObjectName(QStringLiteral("Label6"));
    auto *infoLayout = new QFormLayout(info);
    infoLayout->addRow(QStringLiteral("Velikos base:"), m_fileSize);
    infoLayout->addRow(QStringLiteral("Velikost záz:"), m_recordSize);
    infoLayout->addRow(QStringLiteral("Doba načítání:"), m_loadTime);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fill);
    layout->addWidget(info);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &frmDebug::showFileSize);
    m_timer->start();

    connect(fillButton, &QPushButton::clicked, this, &frmDebug::cmdNaplnit);
    // The label is the connection's context object, so the connection is dropped when the label is
    // destroyed.
    connect(&shell.opener(), &BaseOpener::baseOpened, m_loadTime,
            [this] { m_loadTime->setText(m_shell.opener().loadTimeText()); });
}

frmDebug::~frmDebug() = default;

double frmDebug::nextRandom()
{
    // mt19937 yields 32-bit values, so dividing by 2^32 gives [0, 1): the largest value 4294967295
    // maps just below 1.0.
    return double(m_random()) / 4294967296.0;
}

void frmDebug::showFileSize()
{
    const BaseState &base = m_shell.state().base;
    // With no open base, or no book file, the labels keep whatever text they last showed.
    if (!base.isOpen || base.folder.isEmpty())
        return;
    const QFileInfo file(base.folder + BaseFiles::BookFile);
    if (!file.isFile())
        return;
    m_fileSize->setText(QString::number(file.size()));
    // The record size is the fixed class constant, not measured from the file.
    m_recordSize->setText(QString::number(RecordSizeShown));
}

void frmDebug::cmdNaplnit()
{
    AppState &state = m_shell.state();
    DialogService &dialogs = m_shell.dialogs();
    if (!state.base.isOpen) {
        dialogs.message(QStringLiteral("Není otevřena žádná databáze."), QStringLiteral("DEBUG MODE"),
                        DialogService::Icon::Information);
        return;
    }
    bool ok = false;
    // A count such as "abc", "0" or "-5" fails here and is refused with a message.
    const int count = m_count->text().trimmed().toInt(&ok);
    if (!ok || count <= 0) {
        dialogs.message(QStringLiteral("Zadejte prosím kladný počet knih."), QStringLiteral("DEBUG MODE"),
                        DialogService::Icon::Information);
        return;
    }

    {
        ProgressReporter &progress = m_shell.progress();
        // The scope lives only inside this block, so it ends before the final "HOTOVO" box is
        // shown.
        ProgressReporter::Scope shown(progress, QStringLiteral("Naplňuji náhodnými daty...."));
        QVector<int> added;
        added.reserve(count);
        for (int i = 1; i <= count; ++i) {
            // The percentage is i divided by one percent of count; with count 200, i = 50 gives 25
            // and the last book gives 100.
            progress.setValue(i / (count / 100.0));
            BookRecord &book = state.base.books.spare();
            // nextRandom() * 25 truncates to 0..24, so the letter falls in 'a'..'y'.
            const char letter = char('a' + int(nextRandom() * 25));
            SetFixed(book.title, QString(10, QChar(QLatin1Char(letter))));
            // Each committed record's int from commitSpare is collected so the book list is
            // extended once, after the loop, rather than once per book.
            added.append(state.base.books.commitSpare());
        }
        m_shell.bookList().appendBooks(added);
    }
    dialogs.message(QStringLiteral("HOTOVO"), QStringLiteral("DEBUG MODE"));
}
