/*
 * Lists, saves and removes templates kept as one file each in a folder, the template name being
 * the file name without its extension. Loading skips files that cannot be opened or parsed and
 * sorts the rest by the Czech collator. Saving checks the name and writes through the given atomic
 * file factory. Saving and removing accept only names that stay inside the folder.
 */
#include "schema/TemplateStore.h"

#include "schema/TemplateFile.h"
#include "storage/BaseFolder.h"
#include "storage/CzechCollator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

// The trailing separator lets filePath join folder and name by plain concatenation.
TemplateStore::TemplateStore(const QString &folder) : m_folder(withTrailingSeparator(folder)) {}

QString TemplateStore::filePath(const QString &name) const
{
    return m_folder + name + TemplateFile::Extension;
}

QVector<Template> TemplateStore::load() const
{
    if (!TestFolderWritable(m_folder))
        QDir().mkpath(m_folder);
    const QDir dir(m_folder);
    // Name filters ignore case, so templates copied from Windows as ".SVS"
    // are listed too.
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*") + TemplateFile::Extension},
                                                  QDir::Files | QDir::Hidden, QDir::NoSort);
    QVector<Template> templates;
    for (const QFileInfo &info : files) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto items = TemplateFile::parse(file);
        if (!items)
            continue;
        // Chopping by the extension's length drops it whatever its case.
        templates.append({info.fileName().chopped(TemplateFile::Extension.size()), *items});
    }
    std::stable_sort(templates.begin(), templates.end(), [](const Template &a, const Template &b) {
        const int order = czechCollator().compare(a.name, b.name);
        // Names the collator calls equal fall back to code-unit order, so distinct names sort the
        // same way every time.
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return templates;
}

bool TemplateStore::isBareName(const QString &name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0)))
        return false;
#ifdef Q_OS_WIN
    if (name.contains(u'\\') || name.contains(u':'))
        return false;
#endif
    // A name made only of dots, such as "." or "..", is refused.
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c != u'.'; });
}

bool TemplateStore::isValidName(const QString &name)
{
    if (!isBareName(name))
        return false;
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return forbidden.contains(c) || c.category() == QChar::Other_Control; });
}

TemplateStore::SaveResult TemplateStore::save(const QString &name, const QVector<qint32> &items,
                                              const AtomicFileFactory &factory) const
{
    if (name.isEmpty())
        return SaveResult::EmptyName;
    if (!isValidName(name))
        return SaveResult::BadName;
    const QString path = filePath(name);
    // The file must land directly in the template folder; a name whose path resolves elsewhere is
    // refused.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(QDir(m_folder).absolutePath()))
        return SaveResult::BadName;
    if (writeFileAtomically(path, TemplateFile::bytes(items), factory).failed())
        return SaveResult::WriteFailed;
    return SaveResult::Saved;
}

bool TemplateStore::remove(const QString &name) const
{
    // Only the bare-name test applies here, so a file whose name save would refuse can still be
    // removed.
    if (!isBareName(name))
        return false;
    QString path = filePath(name);
    if (!QFileInfo::exists(path)) {
        // A listed template may carry its extension in capitals.
        const QDir dir(m_folder);
        const QStringList matches = dir.entryList({name + TemplateFile::Extension}, QDir::Files | QDir::Hidden);
        // The name acts as a wildcard pattern, so only a match whose stem equals the name is
        // taken; with several, the last one wins.
        for (const QString &match : matches) {
            if (match.chopped(TemplateFile::Extension.size()) == name)
                path = m_folder + match;
        }
    }
    // A template that is already gone counts as removed.
    if (!QFileInfo::exists(path))
        return true;
    return QFile::remove(path);
}
