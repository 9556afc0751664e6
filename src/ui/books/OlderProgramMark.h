#pragma once

#include <QObject>

class QAction;
class QLineEdit;

// The warning mark at the end of a book window box whose text goes beyond
// what the older program will see of it (letters outside its code page, a
// text longer than its field); the tip says what it will miss. The text
// itself is kept whole beside the record.
class OlderProgramMark final : public QObject {
    Q_OBJECT

public:
    OlderProgramMark(QLineEdit *box, int item);

private:
    void update();

    QLineEdit *m_box;
    int m_item;
    QAction *m_mark;
    bool m_shown = false;
};
