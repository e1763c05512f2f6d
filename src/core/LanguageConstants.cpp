#include "core/LanguageConstants.h"

#include "core/QuarnPrefs.h"
#include "platform/sys/Paths.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

#include <iterator>

namespace LanguageConstants {

namespace {

using Catalogue = QHash<QString, QString>;

struct Lookup {
    QMutex mutex;
    bool resolved = false;
    QString running;
    QString folder;
    QHash<QString, Catalogue> loaded; // by language code; an empty catalogue when there is no file
};

Lookup& lookupState() {
    static Lookup l;
    return l;
}

QString catalogueFolder(const Lookup& l) {
    return l.folder.isEmpty() ? Paths::bundleFile("lang") : l.folder;
}

// "de-DE", "de_DE", "DE" -> "de-de", "de_de", "de": catalogue file names are lower case.
QString normalised(const QString& code) {
    return code.trimmed().toLower().replace('_', '-');
}

QString unescaped(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text[++i];
        if (n == 'r')
            out += '\r';
        else if (n == 'n')
            out += '\n';
        else if (n == 't')
            out += '\t';
        else
            out += n; // "\\" and any other escaped character stand for themselves
    }
    return out;
}

Catalogue readCatalogue(const QString& path) {
    Catalogue cat;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return cat;
    const QString text = QString::fromUtf8(f.readAll());
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0)
            continue;
        // The key is taken as it stands: one key ends in a blank.
        cat.insert(line.left(tab).toString(), unescaped(line.mid(tab + 1)));
    }
    return cat;
}

bool hasCatalogueFile(const Lookup& l, const QString& code) {
    return QFile::exists(catalogueFolder(l) + "/" + code + ".lang");
}

// Called with the mutex held.
const Catalogue& catalogueFor(Lookup& l, const QString& code) {
    auto it = l.loaded.find(code);
    if (it == l.loaded.end()) {
        Catalogue cat = readCatalogue(catalogueFolder(l) + "/" + code + ".lang");
        // "de-at" without a file of its own falls back to "de".
        const qsizetype dash = code.indexOf('-');
        if (cat.isEmpty() && dash > 0)
            cat = readCatalogue(catalogueFolder(l) + "/" + code.left(dash) + ".lang");
        it = l.loaded.insert(code, cat);
    }
    return *it;
}

// The first of the system's languages that has a catalogue; English (the built-in texts)
// ends the search as well.
QString systemLanguage(const Lookup& l) {
    for (const QString& ui : QLocale::system().uiLanguages()) {
        const QString code = normalised(ui);
        const QString base = code.section('-', 0, 0);
        if (base == "en")
            return QString();
        if (hasCatalogueFile(l, code))
            return code;
        if (hasCatalogueFile(l, base))
            return base;
    }
    return QString();
}

// Called with the mutex held.
void resolve(Lookup& l, const QString& preference) {
    const QString code = normalised(preference);
    l.running = (code.isEmpty() || code == "mac") ? systemLanguage(l) : code;
    if (l.running == "en")
        l.running.clear();
    l.resolved = true;
}

} // namespace

// The language preference as the chooser stored it; nothing stored means the system's choice.
QString storedPreference() {
    QString stored = QuarnPrefs::GetPref(QString::fromLatin1(kLanguagePreference), QString());
    // Only a single code counts; a list of several falls back to the system's languages.
    stored.remove(' ').remove('(').remove(')').remove('\n');
    return stored.contains(',') ? QString() : stored;
}

namespace {
// Decides the running language on first use (the mutex is not held here: the preference store
// is read outside it).
void ensureResolved(Lookup& l) {
    {
        QMutexLocker lock(&l.mutex);
        if (l.resolved)
            return;
    }
    const QString preference = storedPreference();
    QMutexLocker lock(&l.mutex);
    if (!l.resolved)
        resolve(l, preference);
}
} // namespace

QString runningLanguage() {
    Lookup& l = lookupState();
    ensureResolved(l);
    QMutexLocker lock(&l.mutex);
    return l.running;
}

void startUp() {
    setRunningLanguage(storedPreference());
}

void setRunningLanguage(const QString& preference) {
    Lookup& l = lookupState();
    QMutexLocker lock(&l.mutex);
    resolve(l, preference);
}

QString lookup(const QString& key, const QString& englishDefault, const QString& language) {
    Lookup& l = lookupState();
    ensureResolved(l);
    QMutexLocker lock(&l.mutex);
    const QString code = language.isEmpty() ? l.running : normalised(language);
    if (code.isEmpty() || code == "en")
        return englishDefault;
    const Catalogue& cat = catalogueFor(l, code);
    const auto it = cat.constFind(key);
    return it == cat.constEnd() ? englishDefault : *it;
}

void setCatalogueFolder(const QString& folder) {
    Lookup& l = lookupState();
    QMutexLocker lock(&l.mutex);
    l.folder = folder;
    l.loaded.clear();
}

void reset() {
    Lookup& l = lookupState();
    QMutexLocker lock(&l.mutex);
    l.resolved = false;
    l.running.clear();
    l.folder.clear();
    l.loaded.clear();
}

namespace {
const Entry kEntries[] = {
#define LC(name, text) {#name, "LanguageConstants." #name, text},
#define LC_KEYED(name, key, text) {#name, "LanguageConstants." key, text},
#include "core/LanguageConstantsTable.inc"
#undef LC
#undef LC_KEYED
};
} // namespace

const Entry* entries(int* count) {
    if (count)
        *count = int(std::size(kEntries));
    return kEntries;
}

namespace {
// Row numbers of the table, so a getter is one call and not two string literals of its own.
enum Row : int {
#define LC(name, text) row_##name,
#define LC_KEYED(name, key, text) row_##name,
#include "core/LanguageConstantsTable.inc"
#undef LC
#undef LC_KEYED
};

QString rowText(Row row, const QString& language) {
    const Entry& e = kEntries[row];
    return lookup(QString::fromLatin1(e.key), QString::fromUtf8(e.englishDefault), language);
}
} // namespace

#define LC(name, text)                                                                                       \
    QString name(const QString& language) {                                                                  \
        return rowText(row_##name, language);                                                                \
    }
#define LC_KEYED(name, key, text) LC(name, text)
#include "core/LanguageConstantsTable.inc"
#undef LC
#undef LC_KEYED

} // namespace LanguageConstants
