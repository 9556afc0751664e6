#include "core/schema/TemplateStore.h"

#include "core/schema/TemplateFile.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/CzechCollator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

TemplateStore::TemplateStore(const QString &folder) : m_folder(withTrailingSeparator(folder)) {}

QString TemplateStore::filePath(const QString &name) const
{
    return m_folder + name + TemplateFile::Extension;
}

namespace {

QString templateName(const QString &fileName)
{
    return fileName.chopped(TemplateFile::Extension.size());
}

// Of two files of one template name, the one the program writes (".svs")
// comes first, then the others by file name.
bool preferredFile(const QString &a, const QString &b)
{
    const bool aOwn = a.endsWith(TemplateFile::Extension);
    const bool bOwn = b.endsWith(TemplateFile::Extension);
    return aOwn != bOwn ? aOwn : a < b;
}

} // namespace

QStringList TemplateStore::templateFiles() const
{
    // Name filters ignore case, so templates copied from Windows as ".SVS"
    // are found too.
    QStringList files = QDir(m_folder).entryList({QStringLiteral("*") + TemplateFile::Extension},
                                                  QDir::Files | QDir::Hidden, QDir::NoSort);
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        const QString aName = templateName(a);
        const QString bName = templateName(b);
        return aName != bName ? aName < bName : preferredFile(a, b);
    });
    return files;
}

QStringList TemplateStore::filesOf(const QString &name) const
{
    QStringList files;
    for (const QString &file : templateFiles()) {
        if (templateName(file) == name)
            files.append(m_folder + file);
    }
    return files;
}

QVector<Template> TemplateStore::load() const
{
    if (!TestFolderWritable(m_folder))
        QDir().mkpath(m_folder);
    // On a case-sensitive file system "Moje.svs" and "Moje.SVS" can both be
    // there; the name is listed once, from the file save() and remove() use.
    QVector<Template> templates;
    QString lastName;
    bool listed = false;
    for (const QString &fileName : templateFiles()) {
        const QString name = templateName(fileName);
        if (name != lastName) {
            lastName = name;
            listed = false;
        }
        if (listed)
            continue;
        QFile file(m_folder + fileName);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto items = TemplateFile::parse(file);
        if (!items)
            continue;
        templates.append({name, *items});
        listed = true;
    }
    std::stable_sort(templates.begin(), templates.end(), [](const Template &a, const Template &b) {
        const int order = czechCollator().compare(a.name, b.name);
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
    // A template listed from "Moje.SVS" is edited in that file, so that no
    // second file of the same name appears beside it.
    const QString path = filesOf(name).value(0, filePath(name));
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(QDir(m_folder).absolutePath()))
        return SaveResult::BadName;
    if (writeFileAtomically(path, TemplateFile::bytes(items), factory).failed())
        return SaveResult::WriteFailed;
    return SaveResult::Saved;
}

bool TemplateStore::remove(const QString &name) const
{
    if (!isBareName(name))
        return false;
    // The listed file goes, and with it any other file of the same name
    // (its extension in other capitals) that would list the name again.
    bool removed = true;
    for (const QString &path : filesOf(name))
        removed = QFile::remove(path) && removed;
    return removed;
}
