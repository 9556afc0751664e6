#pragma once

#include "core/storage/AtomicFile.h"

#include <QString>
#include <QStringList>
#include <QVector>

// A template as the new-base wizard lists it: its name (the file name less
// ".svs") and its items in file order.
struct Template {
    QString name;
    QVector<qint32> items;

    bool operator==(const Template &other) const = default;
};

// The template files of one folder (TemplatesFolder): listing, writing and
// deleting them, without any window.
class TemplateStore {
public:
    enum class SaveResult { Saved, EmptyName, BadName, WriteFailed };

    // `folder` ends with '/'.
    explicit TemplateStore(const QString &folder);

    const QString &folder() const { return m_folder; }

    // Every template of the folder, sorted by name. A folder that cannot be
    // written (or does not exist) is created first; files that are not
    // templates or cannot be read are passed over silently.
    QVector<Template> load() const;

    // Writes the template file, replacing one of the same name (the file
    // listed for it, whatever the case of its extension) without a
    // question. A name that could reach outside the folder or that a file
    // name may not hold is refused and nothing is written.
    SaveResult save(const QString &name, const QVector<qint32> &items, const AtomicFileFactory &factory = {}) const;

    // Deletes the template's file (the one listed, and any other of the same
    // name whose extension differs in case only); a missing file is not an
    // error. False only when a file is there and stays, or the name is not a
    // bare name.
    bool remove(const QString &name) const;

    // The file of a template name: folder + name + ".svs".
    QString filePath(const QString &name) const;

    // A name the template editor may save under: not empty, no directory
    // separator of any system, not made of dots only, no control character,
    // none of the characters that Windows refuses in file names (so that a
    // templates folder can move between systems).
    static bool isValidName(const QString &name);

private:
    // True for a name that stays inside the folder (the weaker test that
    // deleting a listed template needs).
    static bool isBareName(const QString &name);
    // The template files of the folder (extension in any case), by name,
    // the preferred file of a name first.
    QStringList templateFiles() const;
    // The full paths of the files of one template name, preferred first.
    QStringList filesOf(const QString &name) const;

    QString m_folder;
};
