/*
 * An item delegate that limits line-edit editors to the character count given at construction; it
 * returns any other editor type unchanged.
 */
#include "ui/writers/FieldWidthDelegate.h"

#include <QLineEdit>

FieldWidthDelegate::FieldWidthDelegate(int width, QObject *parent) : QStyledItemDelegate(parent), m_width(width) {}

QWidget *FieldWidthDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *box = qobject_cast<QLineEdit *>(editor))
        box->setMaxLength(m_width);
    return editor;
}
