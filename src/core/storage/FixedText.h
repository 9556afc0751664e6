#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>

// A fixed-width text field exactly as it lies in a base file: N cp1250
// bytes. A field never assigned holds NULs, an assigned one is padded with
// spaces; the two stay distinct because both reach the disk as they are.
template <std::size_t N>
struct FixedText {
    static constexpr std::size_t width = N;
    std::array<char, N> bytes{};

    QByteArrayView view() const { return QByteArrayView(bytes.data(), qsizetype(N)); }
    bool operator==(const FixedText &other) const = default;
};

// The visible value of a field: NULs dropped wherever they stand, then the
// trailing spaces removed; leading spaces stay.
QByteArray CleanFixedBytes(QByteArrayView field);
QString CleanFixed(QByteArrayView field);

template <std::size_t N>
QString CleanFixed(const FixedText<N> &field)
{
    return CleanFixed(field.view());
}

template <std::size_t N>
QByteArray CleanFixedBytes(const FixedText<N> &field)
{
    return CleanFixedBytes(field.view());
}

// Stores a text into a field of width n: cut to n characters or padded with
// spaces. Text is composed (NFC) first, so "c" + combining caron is stored
// as "č"; characters the code page cannot hold become '?'.
void SetFixed(char *field, std::size_t width, QStringView text);

template <std::size_t N>
void SetFixed(FixedText<N> &field, QStringView text)
{
    SetFixed(field.bytes.data(), N, text);
}
