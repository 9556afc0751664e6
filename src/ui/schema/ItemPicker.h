#pragma once

#include "core/schema/SchemaMessages.h"

#include <QVector>
#include <QWidget>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

// The item picker of the template editor and the base properties: all book
// items on the left, the chosen ones in their order on the right, and the
// six buttons that move items between and within the lists.
class ItemPicker final : public QWidget {
    Q_OBJECT

public:
    explicit ItemPicker(QWidget *parent = nullptr);
    ~ItemPicker() override;

    // Fills the chosen list with the given items, in order; repeated items
    // are kept as they come.
    void setChosen(const QVector<qint32> &items);
    // The item numbers of the chosen entries, first to last.
    QVector<qint32> chosen() const;
    void setChosenCaption(const QString &caption);

    // The six commands.
    void cmdDoVybranych();
    void cmdVseDoVybranych();
    void cmdVymazat();
    void cmdVseVymazat();
    void cmdNahoru();
    void cmdDolu();

    // The refusal of a chosen list that breaks the rule on the title and the
    // author, in the owning dialog's wording; nothing when the list passes.
    static std::optional<SchemaMessages::Message> refusal(const QVector<qint32> &items,
                                                          SchemaMessages::Wording wording);

    QListWidget *availableList() const { return m_available; }
    QTreeWidget *chosenList() const { return m_chosen; }

    // The mime type of an available item dragged to the chosen list.
    static QString dragMimeType();

Q_SIGNALS:
    // Every command, whether or not it changed the chosen list.
    void commandUsed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void appendChosen(int item);
    void moveSelected(int step);
    void startDrag();

    QListWidget *m_available = nullptr;
    QTreeWidget *m_chosen = nullptr;
    QLabel *m_chosenLabel = nullptr;
    QPoint m_pressPos;
    bool m_pressed = false;
};
