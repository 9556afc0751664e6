#pragma once

#include <QString>

// What a window may ask of the writer window: how many writers there are,
// and an author's writer shown (or offered for adding). The program's
// windows (ProgramWindows) implement it.
class WriterWindowOperations {
public:
    // What showOrOfferWriter does when the writer list is empty.
    enum class NoWriters {
        Announce, // say that there are no writers, then ask for the new one's name
        Offer     // ask whether to add the writer, as for any unknown author
    };

    virtual ~WriterWindowOperations() = default;

    virtual int writerCount() = 0;
    // Selects and shows the author's writer, or offers to add one; true
    // when a writer is shown at the end.
    virtual bool showOrOfferWriter(const QString &author, NoWriters whenEmpty = NoWriters::Announce) = 0;

protected:
    WriterWindowOperations() = default;
    WriterWindowOperations(const WriterWindowOperations &) = default;
    WriterWindowOperations &operator=(const WriterWindowOperations &) = default;
};
