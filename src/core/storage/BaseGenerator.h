#pragma once

#include "core/storage/BaseState.h"

#include <QString>

// Makes bases of realistic Czech books and writers for benchmarks, tests and
// trying the program out. The same seed gives the same bytes.
class BaseGenerator {
public:
    struct Options {
        int books = 0;
        int writers = 0;
        quint64 seed = 1;
    };

    explicit BaseGenerator(const Options &options);

    // Fills header (version 139), all 26 items visible, books and writers.
    void fill(BaseState &base);
    // Creates the folder (and missing parents) and writes a whole base into
    // it; false with a Czech message when something cannot be written.
    bool writeBase(const QString &folder, QString *error);

private:
    quint64 next();
    int below(int bound);
    const QString &pick(const QStringList &list);
    QString authorName(int index);
    QString sentence(int maxLength);

    Options m_options;
    quint64 m_state;
};
