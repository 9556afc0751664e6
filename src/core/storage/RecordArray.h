#pragma once

#include <vector>

// An array of records that always ends in one spare, empty element. A record
// keeps its index for as long as the base stays open: adding fills the spare
// and appends a new one, deleting only marks the record.
template <typename T>
class RecordArray {
public:
    RecordArray() { reset(); }

    // Back to a single empty spare element (upper bound 0).
    void reset(std::size_t expectedRecords = 0)
    {
        m_items.clear();
        m_items.shrink_to_fit();
        m_items.reserve(expectedRecords + 1);
        m_items.emplace_back();
    }
    void reserve(std::size_t records) { m_items.reserve(records + 1); }

    // The index of the spare element, which equals the number of records.
    int upperBound() const { return int(m_items.size()) - 1; }
    int count() const { return upperBound(); }

    T &operator[](int index) { return m_items[std::size_t(index)]; }
    const T &operator[](int index) const { return m_items[std::size_t(index)]; }
    T &spare() { return m_items.back(); }
    bool isValidIndex(int index) const { return index >= 0 && index < upperBound(); }

    // Turns the spare into a record and appends a new spare; returns the
    // record's index.
    int commitSpare()
    {
        m_items.emplace_back();
        return upperBound() - 1;
    }
    // Convenience: copies a record into the spare and commits it.
    int append(const T &record)
    {
        spare() = record;
        return commitSpare();
    }

    // Records only, the spare left out.
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end() - 1; }

private:
    std::vector<T> m_items;
};
