/*
 * Keeps copies of a base's files, called generations, in a backup subfolder of the base folder,
 * one folder per generation named after its time stamp. create() builds a generation in a hidden
 * staging folder by linking or copying the files, writes an information file with a rising number
 * and the time the state was saved, and only then renames the folder into place. list() reads the
 * folders back, newest first; thinned() and prune() keep the newest ones and the newest of each
 * day, week and month. separateFromBase() copies any kept file that still shares its inode with
 * the live file. The steps examine entries with lstat and do not save into or list a backup folder
 * that is a symbolic link.
 */
#include "core/storage/BackupGenerations.h"

#include "core/storage/BaseFolder.h"
#include "core/storage/RecordCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every field is fixed-width and the largest unit comes first, so names sort as text in time
// order; parseName() accepts exactly this shape.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd_HHmmss");
// A generation being put together; never listed, removed by the next save.
const QString StagingPrefix = QStringLiteral(".nova-");
// The first line of every information file; readInfo() ignores the keys of a file that does not
// start with it.
const QByteArray InfoHeader = QByteArrayLiteral("svazkovna-backup 1");
// The information file is a few lines; anything longer is not ours.
constexpr qint64 MaxInfoSize = 4096;

QByteArray nativePath(QString path)
{
    // A trailing separator would make lstat() look through a link.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return QFile::encodeName(path);
}

// lstat describes a link itself rather than its target, so the checks below report a link as a
// link.
bool lstatOf(const QString &path, struct stat *info)
{
    return ::lstat(nativePath(path).constData(), info) == 0;
}

bool isSymLink(const QString &path)
{
    struct stat info {};
    return lstatOf(path, &info) && S_ISLNK(info.st_mode);
}

bool isRealDir(const QString &path)
{
    struct stat info {};
    return lstatOf(path, &info) && S_ISDIR(info.st_mode);
}

bool isRealFile(const QString &path)
{
    struct stat info {};
    return lstatOf(path, &info) && S_ISREG(info.st_mode);
}

// Also true for a link whose target is gone, which a QFileInfo existence check would miss;
// create() must not rename over any entry at all.
bool existsAsEntry(const QString &path)
{
    struct stat info {};
    return lstatOf(path, &info);
}

// Removes a folder and what it holds without following any link: a link is
// removed as a link, whatever it points to stays untouched.
bool removeTree(const QString &path)
{
    const QByteArray native = nativePath(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return errno == ENOENT;
    // Files and links alike are unlinked, so the target of a link is never entered.
    if (!S_ISDIR(info.st_mode))
        return ::unlink(native.constData()) == 0;
    bool ok = true;
    const QString folder = QFile::decodeName(native) + u'/';
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        ok = removeTree(folder + name) && ok;
    // rmdir only succeeds on an empty folder, so any entry left behind makes the whole removal
    // fail.
    return ::rmdir(native.constData()) == 0 && ok;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool copyFile(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    if (source.copy(to))
        return true;
    *error = QStringLiteral("soubor %1 nelze do zálohy zkopírovat (%2)")
                 .arg(QFileInfo(from).fileName(), source.errorString());
    return false;
}

// Links `from` as `to`; copies where the file system cannot link.
bool linkOrCopy(const QString &from, const QString &to, QString *error)
{
    // A hard link shares the live file's inode and takes no extra room.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // Saved before copyFile() can overwrite errno, so the message names the reason linking failed.
    const int linkError = errno;
    if (copyFile(from, to, error))
        return true;
    *error = QStringLiteral("soubor %1 nelze do zálohy propojit (%2) ani zkopírovat")
                 .arg(QFileInfo(from).fileName(), systemError(linkError));
    return false;
}

bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    // Different sizes decide at once without reading either file.
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 Block = 1 << 20;
    QByteArray left(Block, Qt::Uninitialized);
    QByteArray right(Block, Qt::Uninitialized);
    for (;;) {
        const qint64 readLeft = first.read(left.data(), Block);
        const qint64 readRight = second.read(right.data(), Block);
        // A read error on either side, or one file ending before the other, counts as different.
        if (readLeft != readRight || readLeft < 0)
            return false;
        // Both reached their end together after equal blocks: same content.
        if (readLeft == 0)
            return true;
        if (std::memcmp(left.constData(), right.constData(), std::size_t(readLeft)) != 0)
            return false;
    }
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat first {};
    struct stat second {};
    // The first path is followed through links, the second is taken as the entry itself; equal
    // device and inode mean both names are one file.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && lstatOf(b, &second)
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// When the state the files hold was saved: the newest of them was written.
QDateTime newestWrite(const QString &folder, const QStringList &names)
{
    QDateTime newest;
    for (const QString &name : names) {
        const QFileInfo info(folder + name);
        if (info.isFile() && (!newest.isValid() || info.lastModified() > newest))
            newest = info.lastModified();
    }
    // Invalid when none of the named files exists.
    return newest;
}

QString dayOf(const QDateTime &time)
{
    return time.date().toString(Qt::ISODate);
}

QString weekOf(const QDateTime &time)
{
    // The ISO week number comes with its own week-year, so the last days of a year can fall in
    // week 1 of the next one.
    int year = 0;
    const int week = time.date().weekNumber(&year);
    return QStringLiteral("%1-W%2").arg(year).arg(week);
}

QString monthOf(const QDateTime &time)
{
    return time.date().toString(QStringLiteral("yyyy-MM"));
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

bool BackupGenerations::isLinked() const
{
    return isSymLink(m_folder);
}

// A name is the stamp with an optional "-N", N from 1 to 999999 with no leading zero; without a
// suffix repeat is 1, with "-2" it is 2.
std::optional<BackupGeneration> BackupGenerations::parseName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}_\\d{6})(?:-([1-9]\\d{0,5}))?$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    BackupGeneration generation;
    generation.name = name;
    generation.time = QDateTime::fromString(match.captured(1), TimeFormat);
    // The pattern checks only digits; converting the stamp rejects impossible values such as month
    // 13.
    if (!generation.time.isValid())
        return std::nullopt;
    generation.repeat = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
    return generation;
}

void BackupGenerations::readInfo(BackupGeneration &generation) const
{
    // Written by a save of this program, but the folder may come from
    // anywhere: read little, trust nothing that does not parse.
    QFile file(generation.folder + InfoFile);
    if (isRealFile(file.fileName()) && file.open(QIODevice::ReadOnly)) {
        // Reads at most MaxInfoSize bytes, so an oversized file is never loaded whole.
        const QList<QByteArray> lines = file.read(MaxInfoSize).split('\n');
        if (!lines.isEmpty() && lines.first().trimmed() == InfoHeader) {
            for (const QByteArray &line : lines) {
                const qsizetype equals = line.indexOf('=');
                if (equals < 0)
                    continue;
                const QByteArray key = line.left(equals).trimmed();
                const QByteArray value = line.mid(equals + 1).trimmed();
                if (key == "number") {
                    bool ok = false;
                    const qint64 number = value.toLongLong(&ok);
                    // An unparsable or non-positive number becomes 0, which list() sorts after
                    // every numbered generation.
                    generation.number = ok && number > 0 ? number : 0;
                } else if (key == "saved") {
                    const QDateTime saved = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
                    if (saved.isValid())
                        generation.saved = saved.toLocalTime();
                }
            }
        }
    }
    // One made before generations knew this: its record files were linked,
    // so their time is when that state was written.
    if (!generation.saved.isValid())
        generation.saved = newestWrite(generation.folder, {BaseFiles::BookFile, BaseFiles::WriterFile});
    if (!generation.saved.isValid())
        generation.saved = generation.time;
}

QVector<BackupGeneration> BackupGenerations::list() const
{
    QVector<BackupGeneration> generations;
    // A linked backup folder lists nothing, so nothing behind the link is read or pruned.
    if (isLinked())
        return generations;
    const QDir dir(m_folder);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        std::optional<BackupGeneration> generation = parseName(name);
        // NoSymLinks filters the listing, and lstat checks again that the entry is a real folder.
        if (!generation || !isRealDir(m_folder + name))
            continue;
        generation->folder = m_folder + name + u'/';
        for (const QString &file : keptFiles()) {
            const QString path = generation->folder + file;
            if (isRealFile(path)) {
                generation->files.append(file);
                // Only files actually present count toward the size.
                generation->size += QFileInfo(path).size();
            }
        }
        readInfo(*generation);
        generations.append(*generation);
    }
    // The numbers go up with every generation whatever the clock said;
    // only the unnumbered older ones have nothing but their names' times.
    std::sort(generations.begin(), generations.end(), [](const BackupGeneration &a, const BackupGeneration &b) {
        // A higher number means made later; numbered generations come before unnumbered ones,
        // which have 0.
        if (a.number != b.number)
            return a.number > b.number;
        // Same number: newer stamp first, and within one second the higher repeat first.
        return a.time != b.time ? a.time > b.time : a.repeat > b.repeat;
    });
    return generations;
}

std::optional<BackupGeneration> BackupGenerations::find(const QString &name) const
{
    for (const BackupGeneration &generation : list()) {
        if (generation.name == name)
            return generation;
    }
    return std::nullopt;
}

// Staging folders left behind by a create() that did not finish.
void BackupGenerations::removeLeftovers() const
{
    const QDir dir(m_folder);
    const QStringList names =
        dir.entryList({StagingPrefix + u'*'}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        removeTree(m_folder + name);
}

bool BackupGenerations::sameAsNewest(const QVector<BackupGeneration> &generations) const
{
    if (generations.isEmpty())
        return false;
    const BackupGeneration &newest = generations.first();
    // Which files there are and their sizes tell most changes at no cost;
    // the bytes are compared smallest file first, up to the first difference.
    QVector<QPair<qint64, QString>> compared;
    for (const QString &file : keptFiles()) {
        const QFileInfo live(m_baseFolder + file);
        // A file present on one side only means the states differ.
        if (live.isFile() != newest.files.contains(file))
            return false;
        if (!live.isFile())
            continue;
        if (live.size() != QFileInfo(newest.folder + file).size())
            return false;
        compared.append({live.size(), file});
    }
    std::sort(compared.begin(), compared.end());
    for (const auto &[size, file] : compared) {
        // Files that are one inode need no byte comparison.
        if (!sameFile(m_baseFolder + file, newest.folder + file)
            && !sameBytes(m_baseFolder + file, newest.folder + file))
            return false;
    }
    return true;
}

std::optional<BackupGenerations::Kept> BackupGenerations::create(const QStringList &replacedFiles, QString *error)
{
    if (isLinked()) {
        *error = QStringLiteral("Složka záloh %1 je odkaz na jiné místo, zálohy se do ní neukládají. Odkaz odstraňte, "
                                "nebo zálohy vypněte v Možnostech.")
                     .arg(QDir::toNativeSeparators(m_folder));
        return std::nullopt;
    }
    // mkpath() would also accept a link to a folder, so the entry is checked again with lstat.
    if (!QDir().mkpath(m_folder) || !isRealDir(m_folder)) {
        *error = QStringLiteral("Složku záloh %1 nelze vytvořit.").arg(QDir::toNativeSeparators(m_folder));
        return std::nullopt;
    }
    // Removed before listing, so no older staging folder is in the way of this save.
    removeLeftovers();
    const QVector<BackupGeneration> generations = list();
    // Saving what the newest generation holds keeps nothing new and
    // so pushes no older state out.
    if (sameAsNewest(generations))
        return Kept{generations.first().name, false};
    // One more than the highest number there, and 1 when none is numbered.
    qint64 number = 1;
    for (const BackupGeneration &existing : generations)
        number = std::max(number, existing.number + 1);

    const QString stamp = QDateTime::currentDateTime().toString(TimeFormat);
    const QString staging = m_folder + StagingPrefix + stamp + u'/';
    // A staging folder with the same stamp, left in this second, is cleared first.
    if (!removeTree(staging) || !QDir().mkdir(staging) || !isRealDir(staging)) {
        *error = QStringLiteral("Ve složce záloh %1 nelze zapisovat.").arg(QDir::toNativeSeparators(m_folder));
        return std::nullopt;
    }
    QString reason;
    for (const QString &file : keptFiles()) {
        // A file missing from the base is skipped; the generation just holds fewer files.
        if (!QFileInfo(m_baseFolder + file).isFile())
            continue;
        // Only files the caller names in replacedFiles are linked; all the others get their own
        // copy.
        const bool kept = replacedFiles.contains(file) ? linkOrCopy(m_baseFolder + file, staging + file, &reason)
                                                       : copyFile(m_baseFolder + file, staging + file, &reason);
        if (!kept) {
            removeTree(staging);
            *error = QStringLiteral("Zálohu nelze vytvořit: %1.").arg(reason);
            return std::nullopt;
        }
    }
    const QDateTime saved = newestWrite(m_baseFolder, keptFiles());
    QFile info(staging + InfoFile);
    const QByteArray infoBytes = InfoHeader + "\nnumber=" + QByteArray::number(number) + "\nsaved="
        + (saved.isValid() ? saved.toUTC().toString(Qt::ISODate).toLatin1() : QByteArray()) + '\n';
    // Until the rename below, every failure removes the staging folder, so no half-built
    // generation ever appears under a listed name.
    if (!info.open(QIODevice::WriteOnly) || info.write(infoBytes) != infoBytes.size() || !info.flush()) {
        removeTree(staging);
        *error = QStringLiteral("Zálohu nelze vytvořit: soubor %1 nelze zapsat (%2).").arg(InfoFile, info.errorString());
        return std::nullopt;
    }
    info.close();

    // Two saves within one second get "-2", "-3"… after the time, counting on
    // from the highest there, since the older ones of that second may be gone.
    int next = 1;
    for (const BackupGeneration &existing : generations) {
        if (existing.name.startsWith(stamp))
            next = std::max(next, existing.repeat + 1);
    }
    // Existing names are skipped; with "stamp" and "stamp-2" already there, next is 3 and the
    // first try is "stamp-3". At most 1000 names are tried.
    for (int repeat = next; repeat < next + 1000; ++repeat) {
        const QString name = repeat == 1 ? stamp : stamp + u'-' + QString::number(repeat);
        if (existsAsEntry(m_folder + name))
            continue;
        if (QDir().rename(staging, m_folder + name))
            return Kept{name, true};
        // A rename that fails for a name that was free ends the search instead of trying further
        // names.
        break;
    }
    removeTree(staging);
    *error = QStringLiteral("Zálohu nelze ve složce %1 pojmenovat.").arg(QDir::toNativeSeparators(m_folder));
    return std::nullopt;
}

bool BackupGenerations::remove(const QString &name)
{
    // Only names shaped like a generation are accepted, so no other entry of the backup folder can
    // be removed through this.
    if (!parseName(name) || isLinked() || !isRealDir(m_folder + name))
        return false;
    return removeTree(m_folder + name);
}

QStringList BackupGenerations::thinned(const QVector<BackupGeneration> &generations, const BackupKeeping &keeping)
{
    QStringList kept;
    if (!keeping.enabled())
        return kept;
    // The `last` newest generations always stay.
    for (qsizetype i = 0; i < std::min<qsizetype>(keeping.last, generations.size()); ++i)
        kept.append(generations[i].name);
    // Newest first, the first generation met in each period is its newest;
    // the periods are counted in the generations' own order, so a state saved
    // while the clock was wrong ages out like any other.
    const auto keepPerPeriod = [&](int count, QString (*period)(const QDateTime &)) {
        QString previous;
        int periods = 0;
        for (const BackupGeneration &generation : generations) {
            // With a count of 0 the period does not keep anything.
            if (periods >= count)
                break;
            const QString current = period(generation.saved);
            // A period only counts as new when it differs from the one just before it in the list.
            if (periods > 0 && current == previous)
                continue;
            previous = current;
            ++periods;
            if (!kept.contains(generation.name))
                kept.append(generation.name);
        }
    };
    keepPerPeriod(keeping.daily, dayOf);
    keepPerPeriod(keeping.weekly, weekOf);
    keepPerPeriod(keeping.monthly, monthOf);
    return kept;
}

void BackupGenerations::prune(const BackupKeeping &keeping, const QStringList &spared)
{
    if (keeping.enabled() && !isLinked()) {
        const QVector<BackupGeneration> generations = list();
        const QStringList kept = thinned(generations, keeping);
        for (const BackupGeneration &generation : generations) {
            // Names in `spared` stay even when no rule keeps them.
            if (!kept.contains(generation.name) && !spared.contains(generation.name))
                removeTree(generation.folder);
        }
    }
    // Runs even when keeping is disabled, so no generation is left sharing an inode with the live
    // base.
    separateFromBase();
}

void BackupGenerations::separateFromBase()
{
    if (!isRealDir(m_folder))
        return;
    for (const BackupGeneration &generation : list()) {
        for (const QString &file : generation.files) {
            const QString kept = generation.folder + file;
            // Only a file that is still the same inode as the live one needs its own copy.
            if (!sameFile(m_baseFolder + file, kept))
                continue;
            const QString copy = generation.folder + StagingPrefix + file;
            QString error;
            removeTree(copy);
            // The copy is made under the staging prefix and renamed over the link, so the kept
            // name never goes missing; if either step fails the copy is removed and the link
            // stays.
            if (!copyFile(kept, copy, &error)
                || ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(kept).constData()) != 0)
                removeTree(copy);
        }
    }
}

QString BackupGenerations::displayTime(const BackupGeneration &generation)
{
    // Falls back to the name's time when the saved time is invalid.
    const QDateTime &time = generation.saved.isValid() ? generation.saved : generation.time;
    return time.toString(QStringLiteral("d. M. yyyy H:mm:ss"));
}

int BackupGenerations::bookCount(const BackupGeneration &generation)
{
    QFile file(generation.folder + BaseFiles::BookFile);
    if (!generation.files.contains(BaseFiles::BookFile) || !file.open(QIODevice::ReadOnly))
        return 0;
    // Records differ in length by their copies text: step from length to length.
    const qint64 size = file.size();
    qint64 at = 0;
    int count = 0;
    // The count goes up before the check, so a last record cut short still counts, as in
    // writerCount().
    while (at < size) {
        ++count;
        char length[2] = {0, 0};
        if (at + RecordCodec::BookFixedSize > size || !file.seek(at + RecordCodec::CopiesLengthOffset)
            || file.read(length, 2) != 2)
            break;
        // Each record is the fixed part plus its copies text, whose length is a little-endian
        // 16-bit value stored at CopiesLengthOffset.
        at += RecordCodec::BookFixedSize + qFromLittleEndian<quint16>(length);
    }
    return count;
}

int BackupGenerations::writerCount(const BackupGeneration &generation)
{
    if (!generation.files.contains(BaseFiles::WriterFile))
        return 0;
    const qint64 size = QFileInfo(generation.folder + BaseFiles::WriterFile).size();
    // A cut last record still counts, as opening the base keeps it.
    return int((size + RecordCodec::WriterSize - 1) / RecordCodec::WriterSize);
}
