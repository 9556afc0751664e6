#pragma once

#include <QVector>

class RecordChange;

// What a step of the edit history did to the records, announced once to
// every window that shows them: which books and writers changed, whether the
// lists that leave deleted records out must be made anew, and what brought
// it about. The windows refresh what they show from it.
struct RecordsChanged {
    enum class Cause {
        // Made in a window that shows the change itself as it is made (typing).
        Edit,
        // Written straight into the records (an ISBN fill): shown as an undo is.
        Fill,
        Undo,
        Redo,
    };

    // The records the step touched, in ascending order.
    QVector<int> books;
    QVector<int> writers;
    // Some record turned from live to deleted or back.
    bool liveChanged = false;
    // Some book's title or author differs.
    bool titlesChanged = false;
    Cause cause = Cause::Edit;

    // The windows show the records again: the window that made the change
    // did not show it while making it.
    bool showsAgain() const { return cause != Cause::Edit; }

    static RecordsChanged of(const RecordChange &change, Cause cause);
};
