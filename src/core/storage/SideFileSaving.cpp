/*
 * Saves the side files and the record files as one step. Each side file is opened and written
 * through an AtomicFile first, then the record files are saved, and only after they succeed are
 * the side files committed in list order. Any failure before the commits cancels every side file
 * written so far.
 */
#include "core/storage/SideFileSaving.h"

#include "core/storage/BaseLoader.h"

#include <memory>
#include <vector>

namespace SideFileSaving {

WriteFailure save(const BaseState &base, const QVector<SideFile> &sideFiles, const ProgressFn &bookProgress,
                  const ProgressFn &writerProgress, const AtomicFileFactory &factory, const BackupKeeping &keeping,
                  const QStringList &spared)
{
    const AtomicFileFactory make = factory ? factory : defaultAtomicFileFactory();
    std::vector<std::unique_ptr<AtomicFile>> written;
    const auto cancelAll = [&written] {
        for (const auto &file : written)
            file->cancel();
    };
    for (const SideFile &side : sideFiles) {
        auto file = make(base.folder + side.name);
        // A failed open or short write cancels this file and all earlier ones, so no side file is
        // committed.
        if (!file->open() || !file->write(side.bytes.constData(), side.bytes.size())) {
            file->cancel();
            cancelAll();
            return file->failure();
        }
        written.push_back(std::move(file));
    }
    const WriteFailure records =
        BaseLoader::saveRecordFiles(base, bookProgress, writerProgress, factory, keeping, spared);
    if (records.failed()) {
        cancelAll();
        return records;
    }
    // The record files are new; should a last rename fail, the caller's
    // retry writes everything again.
    for (const auto &file : written) {
        // A failed commit returns at once, and the later side files stay uncommitted.
        if (!file->commit())
            return file->failure();
    }
    return {};
}

} // namespace SideFileSaving
