#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <array>

// The nine drop-down lists of the book window that remember what the user
// typed, in the window's declaration order, which is also the order of the
// sections of "memoar.svd". The box names are part of that file's format.
class RememberedLists {
public:
    static constexpr int Count = 9;

    struct Box {
        const char16_t *name;
        int item;
    };
    static const std::array<Box, Count> &boxes();
    // Index of the box remembering an item, -1 when the item has none.
    static int indexOfItem(int item);
    static int indexOfName(QStringView name);

    QStringList &list(int box) { return m_lists[std::size_t(box)]; }
    const QStringList &list(int box) const { return m_lists[std::size_t(box)]; }
    void clearAll();

    // Adds an entry unless the list holds it already, ignoring letter case;
    // true when it was added.
    bool remember(int box, const QString &entry);

    // Fills the lists from the file's sections; boxes without a section keep
    // their lists, unknown sections are skipped.
    void load(QIODevice &device);
    bool loadFile(const QString &path);
    QByteArray fileBytes() const;
    bool saveFile(const QString &path) const;

    bool operator==(const RememberedLists &other) const = default;

private:
    std::array<QStringList, Count> m_lists;
};
