/*
 * Restores a base from one of its backup generations in three stages. First, every kept file the
 * generation holds is streamed into an atomic file beside its original. Second, the present state
 * is kept as a generation. Only then are the atomic files committed in keptFiles() order and the
 * files the generation lacks removed. Should a commit or removal fail, putBack() writes the names
 * already replaced back from the generation just kept. No base file is renamed over or removed
 * before the present state is kept.
 */
#include "core/storage/BackupRestore.h"

#include "core/storage/BackupGenerations.h"
#include "core/storage/BaseFolder.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

// One kept file's planned change, made in the first stage and applied in the commit loop; the
// vector follows the order of keptFiles().
struct Replacement {
    QString name;
    std::unique_ptr<AtomicFile> file; // empty: the file is to be removed
};

// Streams `from` into the atomic file, in blocks so a large book file is never held whole.
bool copyInto(const QString &from, AtomicFile &to, QString *error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return false;
    }
    if (!to.open()) {
        *error = to.failure().description;
        return false;
    }
    // A 1 << 20 = 1048576 byte buffer: a 3 MiB book file takes three full reads and a fourth that
    // returns 0 and ends the loop. An empty source ends at the first read, leaving the opened
    // atomic file empty for the caller to commit.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(block.data(), block.size());
        if (read < 0) {
            *error = source.errorString();
            to.cancel();
            return false;
        }
        if (read == 0)
            return true;
        if (!to.write(block.constData(), read)) {
            *error = to.failure().description;
            return false;
        }
    }
}

// Writes the files of `from` (a generation's folder) over the base's own
// `names`, removing those it does not hold. False at the first failure.
bool putBack(const QString &from, const QString &baseFolder, const QStringList &names, const AtomicFileFactory &make,
             QString *error)
{
    for (const QString &name : names) {
        // A name the generation does not hold is removed from the base, so the base ends with just
        // the generation's files; a file already missing counts as done.
        if (!QFileInfo(from + name).isFile()) {
            if (QFileInfo::exists(baseFolder + name) && !QFile::remove(baseFolder + name)) {
                *error = QStringLiteral("soubor %1 nelze odstranit").arg(name);
                return false;
            }
            continue;
        }
        const std::unique_ptr<AtomicFile> file = make(baseFolder + name);
        QString reason;
        // reason stays empty when the copy succeeded and only the commit failed, so the message
        // then takes the atomic file's own failure.
        if (!copyInto(from + name, *file, &reason) || !file->commit()) {
            file->cancel();
            *error = QStringLiteral("soubor %1 nelze zapsat (%2)")
                         .arg(name, reason.isEmpty() ? file->failure().description : reason);
            return false;
        }
    }
    return true;
}

} // namespace

BackupRestore::Result BackupRestore::restore(const QString &baseFolder, const QString &generationName,
                                             const BackupKeeping &keeping,
                                             const AtomicFileFactory &factory)
{
    Result result;
    const QString base = withTrailingSeparator(baseFolder);
    // An empty factory falls back to the default, so a caller passes one only to change how atomic
    // files are made.
    const AtomicFileFactory make = factory ? factory : defaultAtomicFileFactory();
    BackupGenerations generations(base);
    const std::optional<BackupGeneration> chosen = generations.find(generationName);
    if (!chosen) {
        result.error = QStringLiteral("Záloha „%1“ neexistuje.").arg(generationName);
        return result;
    }
    // Checked before anything is written: a generation without the header file cannot be restored,
    // and refusing here leaves no new generation and no atomic files behind.
    if (!chosen->files.contains(BaseFiles::HeaderFile)) {
        result.error = QStringLiteral("Záloha „%1“ neobsahuje soubor %2, databázi z ní nelze obnovit.")
                           .arg(generationName, BaseFiles::HeaderFile);
        return result;
    }

    // Every file is written beside its original before any is replaced.
    std::vector<Replacement> replacements;
    // A name the generation lacks gets an entry with no file, which the commit loop turns into
    // removing the base's file. A failed copy cancels this file and every earlier one, so neither
    // the base nor the generations change.
    for (const QString &name : BackupGenerations::keptFiles()) {
        Replacement replacement{name, nullptr};
        if (chosen->files.contains(name)) {
            replacement.file = make(base + name);
            QString reason;
            if (!copyInto(chosen->folder + name, *replacement.file, &reason)) {
                replacement.file->cancel();
                for (Replacement &written : replacements) {
                    if (written.file)
                        written.file->cancel();
                }
                result.error = QStringLiteral("Soubor %1 nelze ze zálohy obnovit: %2\n\nDatabáze zůstala beze změny.")
                                   .arg(name, reason);
                return result;
            }
        }
        replacements.push_back(std::move(replacement));
    }

    // Every file is replaced by renaming or removed, so each can be linked.
    QString error;
    // When the base is byte for byte the newest generation, no generation is made and saved names
    // that one with made false.
    const std::optional<BackupGenerations::Kept> saved = generations.create(BackupGenerations::keptFiles(), &error);
    if (!saved) {
        for (Replacement &written : replacements) {
            if (written.file)
                written.file->cancel();
        }
        result.error = QStringLiteral("Současný stav databáze nelze uložit jako zálohu, proto nebyla obnovena. %1")
                           .arg(error);
        return result;
    }
    result.savedGeneration = saved->name;

    QStringList replaced;
    // Applied in keptFiles() order; replaced collects each name committed or removed, which is
    // exactly what must be undone when a later one fails.
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        Replacement &replacement = replacements[i];
        const bool done = replacement.file
            ? replacement.file->commit()
            : (!QFileInfo::exists(base + replacement.name) || QFile::remove(base + replacement.name));
        if (done) {
            replaced.append(replacement.name);
            continue;
        }
        const QString reason = replacement.file ? replacement.file->failure().description
                                                : QStringLiteral("soubor nelze odstranit");
        // The atomic files not yet reached are cancelled so none is left beside its original.
        for (std::size_t rest = i + 1; rest < replacements.size(); ++rest) {
            if (replacements[rest].file)
                replacements[rest].file->cancel();
        }
        QString undoError;
        const QString savedFolder = generations.folder() + saved->name + u'/';
        // The names already replaced are written back from the generation that kept the state
        // before the restore.
        if (putBack(savedFolder, base, replaced, make, &undoError)) {
            // Only a generation made by this call is removed; with made false the name is an
            // existing generation that must stay.
            if (saved->made)
                generations.remove(saved->name);
            // The files not yet replaced can still share their files with the kept generation, so
            // it is separated from the live files before anything writes into them in place.
            generations.separateFromBase();
            result.savedGeneration.clear();
            result.error = QStringLiteral("Soubor %1 nelze ze zálohy obnovit: %2\n\nDatabáze zůstala beze změny.")
                               .arg(replacement.name, reason);
        } else {
            result.error = QStringLiteral("Soubor %1 nelze ze zálohy obnovit: %2\n\nDatabázi se nepodařilo vrátit do "
                                          "původního stavu (%3). Její stav před obnovením je uložen v záloze „%4“.")
                               .arg(replacement.name, reason, undoError, saved->name);
            // The kept generation stays, as it holds the state before the restore that could not
            // be put back, and is separated from the live files as above.
            generations.separateFromBase();
        }
        return result;
    }
    // The generation holding the state before the restore is spared even when the keeping rules
    // alone would drop it.
    generations.prune(keeping, {saved->name});
    result.ok = true;
    return result;
}
