/*
 * Makes and lists backup generations in a fixed subfolder of the base folder. create links or
 * copies the kept base files into a hidden staging folder and then renames it to a time-stamped
 * name; list parses folder names back into generations, newest first, and totals the kept files
 * found in each. remove and prune delete whole generation folders, chosen by a valid name or from
 * list, while bookCount and writerCount count records from a generation's files without loading
 * them.
 */
#include "storage/BackupGenerations.h"

#include "storage/BaseFolder.h"
#include "storage/RecordCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Used both to write a generation's time and to parse it back, so the two always agree.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd_HHmmss");
// A generation being put together; never listed, removed by the next save.
const QString StagingPrefix = QStringLiteral(".nova-");

// Links `from` as `to`; copies where the file system cannot link.
bool linkOrCopy(const QString &from, const QString &to, QString *error)
{
    // A hard link shares the file's data instead of copying it; errno is saved before the copy
    // attempt can overwrite it.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    const int linkError = errno;
    QFile source(from);
    // QFile::copy fails when the target already exists, as it also does after a failed link whose
    // target was there.
    if (source.copy(to))
        return true;
    *error = QStringLiteral("soubor %1 nelze do zálohy propojit (%2) ani zkopírovat (%3)")
                 .arg(QFileInfo(from).fileName(), QString::fromLocal8Bit(std::strerror(linkError)),
                      source.errorString());
    return false;
}

} // namespace

const QStringList &BackupGenerations::keptFiles()
{
    static const QStringList files{BaseFiles::BookFile, BaseFiles::WriterFile, BaseFiles::HeaderFile,
                                   BaseFiles::ItemsFile, BaseFiles::MemoFile, BaseFiles::LoansFile,
                                   BaseFiles::TextsFile};
    return files;
}

BackupGenerations::BackupGenerations(const QString &baseFolder)
    : m_baseFolder(withTrailingSeparator(baseFolder)), m_folder(m_baseFolder + FolderName + u'/')
{
}

std::optional<BackupGeneration> BackupGenerations::parseName(const QString &name)
{
    // The suffix is one to six digits without a leading zero, so "-1" and "-01" are refused; a
    // plain time stamp means sequence 1.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}_\\d{6})(?:-([1-9]\\d{0,5}))?$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    BackupGeneration generation;
    generation.name = name;
    generation.time = QDateTime::fromString(match.captured(1), TimeFormat);
    // The pattern checks only digits, so an impossible date such as month 13 is refused here.
    if (!generation.time.isValid())
        return std::nullopt;
    generation.sequence = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
    return generation;
}

QVector<BackupGeneration> BackupGenerations::list() const
{
    QVector<BackupGeneration> generations;
    const QDir dir(m_folder);
    // Staging folders are dot-named and would not match the generation pattern, so they never
    // appear in the list.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::optional<BackupGeneration> generation = parseName(name);
        if (!generation)
            continue;
        generation->folder = m_folder + name + u'/';
        for (const QString &file : keptFiles()) {
            const QFileInfo info(generation->folder + file);
            if (info.isFile()) {
                generation->files.append(file);
                generation->size += info.size();
            }
        }
        generations.append(*generation);
    }
    std::sort(generations.begin(), generations.end(), [](const BackupGeneration &a, const BackupGeneration &b) {
        // Newest time first; within one second the higher sequence comes first.
        return a.time != b.time ? a.time > b.time : a.sequence > b.sequence;
    });
    return generations;
}

std::optional<BackupGeneration> BackupGenerations::find(const QString &name) const
{
    // Each call rescans the folder through list().
    for (const BackupGeneration &generation : list()) {
        if (generation.name == name)
            return generation;
    }
    return std::nullopt;
}

void BackupGenerations::removeLeftovers() const
{
    const QDir dir(m_folder);
    // QDir::Hidden is needed so the dot-named staging folders are matched.
    for (const QString &name : dir.entryList({StagingPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(m_folder + name).removeRecursively();
}

std::optional<QString> BackupGenerations::create(QString *error)
{
    QString reason;
    if (!QDir().mkpath(m_folder)) {
        *error = QStringLiteral("Složku záloh %1 nelze vytvořit.").arg(QDir::toNativeSeparators(m_folder));
        return std::nullopt;
    }
    // A staging folder left by an interrupted save is cleared before the new one is made.
    removeLeftovers();
    const QString stamp = QDateTime::currentDateTime().toString(TimeFormat);
    const QString staging = m_folder + StagingPrefix + stamp + u'/';
    if (!QDir().mkpath(staging)) {
        *error = QStringLiteral("Ve složce záloh %1 nelze zapisovat.").arg(QDir::toNativeSeparators(m_folder));
        return std::nullopt;
    }
    for (const QString &file : keptFiles()) {
        // A kept file missing from the base is skipped, so a generation may hold fewer files; any
        // failure removes the whole staging folder.
        if (QFileInfo(m_baseFolder + file).isFile() && !linkOrCopy(m_baseFolder + file, staging + file, &reason)) {
            QDir(staging).removeRecursively();
            *error = QStringLiteral("Zálohu nelze vytvořit: %1.").arg(reason);
            return std::nullopt;
        }
    }
    // Two saves within one second get "-2", "-3"… after the time, counting on
    // from the highest there, since the older ones of that second may be gone.
    int next = 1;
    for (const BackupGeneration &existing : list()) {
        // Example: with "…_120000" and "…_120000-3" present, next becomes 4 and the new name ends
        // in "-4" even though "-2" is free.
        if (existing.name.startsWith(stamp))
            next = std::max(next, existing.sequence + 1);
    }
    // Taken names are skipped; the first failed rename gives up instead of trying the next number.
    for (int sequence = next; sequence < next + 1000; ++sequence) {
        const QString name = sequence == 1 ? stamp : stamp + u'-' + QString::number(sequence);
        if (QFileInfo::exists(m_folder + name))
            continue;
        if (QDir().rename(staging, m_folder + name))
            return name;
        break;
    }
    QDir(staging).removeRecursively();
    *error = QStringLiteral("Zálohu nelze ve složce %1 pojmenovat.").arg(QDir::toNativeSeparators(m_folder));
    return std::nullopt;
}

bool BackupGenerations::remove(const QString &name)
{
    // Only a name of the generation pattern is accepted, so a name with separators or a user's own
    // folder is refused.
    if (!parseName(name))
        return false;
    return QDir(m_folder + name).removeRecursively();
}

void BackupGenerations::prune(int keep, const QString &spare)
{
    if (keep < 1)
        return;
    // A spare counts as kept from the start; example: keep 3 with a spare keeps the two newest
    // others and removes the rest.
    int kept = spare.isEmpty() ? 0 : 1;
    for (const BackupGeneration &generation : list()) {
        if (generation.name == spare)
            continue;
        // The list is newest first, so the oldest ones are those removed.
        if (kept < keep)
            ++kept;
        else
            QDir(generation.folder).removeRecursively();
    }
}

QString BackupGenerations::displayTime(const BackupGeneration &generation)
{
    QString text = generation.time.toString(QStringLiteral("d. M. yyyy H:mm:ss"));
    // Sequence 1 shows no suffix.
    if (generation.sequence > 1)
        text += QStringLiteral(" (%1)").arg(generation.sequence);
    return text;
}

int BackupGenerations::bookCount(const BackupGeneration &generation)
{
    QFile file(generation.folder + BaseFiles::BookFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Records differ in length by their copies text: step from length to length.
    const qint64 size = file.size();
    qint64 at = 0;
    int count = 0;
    while (at < size) {
        ++count;
        char length[2] = {0, 0};
        // A record is counted before this check, so one whose fixed part is cut still counts, as
        // does one whose copies text runs past the end.
        if (at + RecordCodec::BookFixedSize > size || !file.seek(at + RecordCodec::CopiesLengthOffset)
            || file.read(length, 2) != 2)
            break;
        // Each record is the fixed size plus the little-endian 16-bit length read at
        // CopiesLengthOffset.
        at += RecordCodec::BookFixedSize + qFromLittleEndian<quint16>(length);
    }
    return count;
}

int BackupGenerations::writerCount(const BackupGeneration &generation)
{
    const qint64 size = QFileInfo(generation.folder + BaseFiles::WriterFile).size();
    // A cut last record still counts, as opening the base keeps it.
    return int((size + RecordCodec::WriterSize - 1) / RecordCodec::WriterSize);
}
