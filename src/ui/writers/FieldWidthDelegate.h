#pragma once

#include <QStyledItemDelegate>

// Edits a list entry in place in a box that takes at most the width of the
// fixed field the entry is stored into; a longer paste keeps its first
// characters.
class FieldWidthDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    FieldWidthDelegate(int width, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    int m_width;
};
