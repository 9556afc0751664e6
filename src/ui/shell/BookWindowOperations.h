#pragma once

#include <QString>
#include <QVector>

// What a window may ask of the book window: show the selected book, or a
// given one, and the texts typed into it. The program's windows
// (ProgramWindows) implement it.
class BookWindowOperations {
public:
    // The boxes a new book copies when several books are added alike.
    struct TypedBookTexts {
        QString author;
        QString genre;
        QString language;
    };

    virtual ~BookWindowOperations() = default;

    virtual void ShowBook() = 0;
    // The book list's selection moved: the book window follows it.
    virtual void followBookList() = 0;
    virtual TypedBookTexts typedBookTexts() = 0;
    // The record selected in the book list (every book listed first when the
    // list was narrowed without it) and shown in the book window; false when
    // it is not among the books.
    virtual bool showBookRecord(int record) = 0;
    // The book window shown and in front with the keyboard in the title box,
    // its text selected, so that what the user types replaces it.
    virtual void startTypingTitle() = 0;

protected:
    BookWindowOperations() = default;
    BookWindowOperations(const BookWindowOperations &) = default;
    BookWindowOperations &operator=(const BookWindowOperations &) = default;
};
