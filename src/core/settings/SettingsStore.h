#pragma once

#include <QList>
#include <QSettings>
#include <QString>
#include <QStringView>
#include <QVariantMap>

#include <array>
#include <memory>
#include <optional>

// The per-user settings store (application "Svzk", sections "General" and
// "Windows"). Every key is declared once in one table with its section, its
// written form and its default; values are read and written through typed
// accessors, and a stored value that cannot be read falls back to the key's
// default.
class SettingsStore {
public:
    enum class Key {
        LoadBase,
        AutoClose,
        NoQuery,
        AutoSave,
        Zobrazeni,
        Pozice,
        KnihaX,
        KnihaY,
        KnihaWidth,
        KnihaHeight,
        KnihaZ,
        SeznamX,
        SeznamY,
        SeznamHeight,
        SeznamZ,
        AutorX,
        AutorY,
        AutorZ,
        Splash,
        SeznamWidth,
        AutorListWidth,
        BackupGenerations,
        VypujckyX,
        VypujckyY,
        VypujckyWidth,
        VypujckyHeight,
        VypujckyZ,
        BackupDaily,
        BackupWeekly,
        BackupMonthly,
        LookupSeeded,
        LookupSources,
        OverdueAtDayStart,
        OverdueShownDay,
    };
    // Text: as given; Integer: decimal 16-bit integer; Number: decimal
    // single-precision number; Flag: "True" or "False"; Rows: numbered
    // rows of named values under the key.
    enum class Form { Text, Integer, Number, Flag, Rows };
    // One row of a Rows key: its values by name.
    using Row = QVariantMap;

    struct Entry {
        Key key;
        const char16_t *section;
        const char16_t *name;
        Form form;
        // The default as text; nullptr where it follows from the window
        // layout and the caller supplies it.
        const char16_t *fixedDefault;
    };
    static constexpr int KeyCount = 34;
    static const std::array<Entry, KeyCount> &entries();
    static const Entry &entry(Key key);

    static QString applicationName() { return QStringLiteral("Svzk"); }
    // The user's own store in the platform's native place.
    static std::unique_ptr<QSettings> openUserStore();

    explicit SettingsStore(std::unique_ptr<QSettings> settings);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    QString text(Key key) const;
    qint16 integer(Key key) const;
    // `computedDefault` serves keys without a fixed default.
    double number(Key key, double computedDefault = 0) const;
    bool flag(Key key) const;

    void setText(Key key, const QString &value);
    void setInteger(Key key, qint16 value);
    void setNumber(Key key, double value);
    void setFlag(Key key, bool value);

    // The rows of a Rows key in order; none when it was never written.
    QList<Row> rows(Key key) const;
    // Replaces every row of a Rows key.
    void setRows(Key key, const QList<Row> &rows);

    // The stored text, or nothing when the key is absent.
    std::optional<QString> stored(Key key) const;
    void sync();
    // The store underneath, for tests that leave values as a damaged or
    // hand-edited store holds them.
    QSettings &settings() { return *m_settings; }

private:
    QString path(Key key) const;
    void write(Key key, const QString &value);

    std::unique_ptr<QSettings> m_settings;
};
