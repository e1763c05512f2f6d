/*
 * Builds the list of text editors from desktop entries, mimeapps.list files and two environment
 * variables, and turns an editor picked as a file into a key and a name to show. textEditors()
 * first settles the folders, then reads the entries in them, marks the first default that is among
 * those entries, sorts, and adds the terminal editors last. Nothing is cached: each call reads
 * folders and files anew. The order of the folders matters throughout, as an earlier one overrides
 * a later one. The only state kept is the folders set for tests.
 */
#include "platform/sys/DesktopEditors.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

namespace DesktopEditors {

namespace {

struct Folders {
    QStringList applications;
    QStringList config;
};

// Optional, so that test folders set to empty lists find nothing, while unset ones lead to the XDG
// folders.
std::optional<Folders>& testFolders() {
    static std::optional<Folders> f;
    return f;
}

// An empty variable counts as an unset one, and empty parts are dropped: "/a::/b" gives /a and /b.
QStringList envFolders(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable);
    QStringList out;
    for (const QString& dir : (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        out << dir;
    return out;
}

Folders folders() {
    if (testFolders())
        return *testFolders();
    Folders f;
    const QString home = QDir::homePath();
    const QString dataHome = envFolders("XDG_DATA_HOME", home + QStringLiteral("/.local/share")).value(0);
    const QString configHome = envFolders("XDG_CONFIG_HOME", home + QStringLiteral("/.config")).value(0);
    // The user's own folder comes before the system's, so that an entry there replaces a system
    // one of the same id.
    QStringList data{dataHome};
    data << envFolders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString& dir : data)
        f.applications << dir + QStringLiteral("/applications");
    f.config << configHome << envFolders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    return f;
}

// The [Desktop Entry] group of a desktop file, unlocalized keys only.
QHash<QString, QString> desktopEntry(const QString& path) {
    QHash<QString, QString> keys;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inEntry = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Another group, such as a desktop action with its own Name and Exec, ends the reading
            // of keys, or its values would replace those of the entry.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // The first "=" parts key and value, so "Exec=ed --mode=text" keeps "ed --mode=text"
        // whole.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inEntry || eq <= 0 || line.startsWith(QLatin1Char('#')))
            continue;
        const QString key = line.left(eq).trimmed();
        if (!key.contains(QLatin1Char('[')))
            keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return keys;
}

bool isTrue(const QString& value) {
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The program an Exec line starts (its first word, without folder).
QString programOf(const QString& exec) {
    // Quotes are honoured: "/opt/My Ed/ed" in quotes, followed by %F, gives "ed".
    const QStringList words = QProcess::splitCommand(exec);
    return words.isEmpty() ? QString() : QFileInfo(words.first()).fileName();
}

struct Entry {
    QString id;
    QString name;
    QString program;
};

// Every desktop entry that opens text/plain, by id; the first folder that has an id wins.
QList<Entry> textEntries(const QStringList& applicationFolders) {
    QList<Entry> found;
    QSet<QString> seen;
    for (const QString& root : applicationFolders) {
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(root).relativeFilePath(path);
            // An entry in a subfolder has the folder in its id: kde/ed.desktop becomes
            // kde-ed.desktop, the form in which mimeapps.list names it.
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id))
                continue;
            // Noted before the entry is checked: one with Hidden=true in the user's folder thus
            // also takes away the system's entry of that id.
            seen.insert(id);
            const QHash<QString, QString> keys = desktopEntry(path);
            if (keys.value(QStringLiteral("Type")) != QLatin1String("Application") ||
                isTrue(keys.value(QStringLiteral("NoDisplay"))) || isTrue(keys.value(QStringLiteral("Hidden"))))
                continue;
            const QStringList types = keys.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            if (!types.contains(QLatin1String("text/plain")))
                continue;
            const QString tryExec = keys.value(QStringLiteral("TryExec"));
            // TryExec may be a bare name, looked for in PATH, or a path; where neither leads to a
            // program, the entry is not offered.
            if (!tryExec.isEmpty() && QStandardPaths::findExecutable(tryExec).isEmpty() &&
                !QFileInfo(tryExec).isExecutable())
                continue;
            found << Entry{id, keys.value(QStringLiteral("Name"), id), programOf(keys.value(QStringLiteral("Exec")))};
        }
    }
    return found;
}

// The ids mimeapps.list names as default for text/plain, in the order the files count.
QStringList defaultIds(const Folders& f) {
    QStringList files;
    for (const QString& dir : f.config)
        files << dir + QStringLiteral("/mimeapps.list");
    for (const QString& dir : f.applications)
        files << dir + QStringLiteral("/mimeapps.list") << dir + QStringLiteral("/defaults.list");
    // Ids may repeat or name applications that are gone; textEditors() takes the first that it can
    // offer.
    QStringList ids;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        bool inDefaults = false;
        while (!file.atEnd()) {
            // One line can name several ids: after the 11 characters of "text/plain=",
            // "a.desktop;b.desktop;" adds a.desktop and then b.desktop.
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1Char('[')))
                inDefaults = line == QLatin1String("[Default Applications]");
            else if (inDefaults && line.startsWith(QLatin1String("text/plain=")))
                ids << line.mid(11).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        }
    }
    return ids;
}

QString withoutSuffix(const QString& id) {
    return id.endsWith(QLatin1String(".desktop")) ? id.chopped(8) : id;
}

} // namespace

QList<Editor> textEditors() {
    const Folders f = folders();
    const QList<Entry> entries = textEntries(f.applications);
    // Stays empty where no default is among the entries; then no editor is marked, as every
    // entry's id ends in ".desktop".
    QString defaultId;
    for (const QString& id : defaultIds(f)) {
        if (std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; })) {
            defaultId = id;
            break;
        }
    }
    QList<Editor> editors;
    QSet<QString> programs;
    for (const Entry& e : entries) {
        editors << Editor{e.name, withoutSuffix(e.id), e.id == defaultId};
        programs.insert(e.program);
    }
    // Ids are unique, so at most one editor is the default; editors of the same name keep the
    // order of their folders.
    std::stable_sort(editors.begin(), editors.end(), [](const Editor& a, const Editor& b) {
        if (a.isDefault != b.isDefault)
            return a.isDefault;
        return a.name.localeAwareCompare(b.name) < 0;
    });
    // The user's own choice for terminals, unless a desktop entry offers that program already.
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const QString command = qEnvironmentVariable(variable).trimmed();
        const QString program = programOf(command);
        // Compared by file name alone: with VISUAL=/usr/bin/nano and EDITOR=nano, the second is
        // passed over, as both give "nano".
        if (program.isEmpty() || programs.contains(program))
            continue;
        programs.insert(program);
        // The key keeps the whole command line with its arguments, while only the program's name
        // is shown.
        editors << Editor{program, QStringLiteral("terminal:") + command, false};
    }
    return editors;
}

QString addedEditorKey(const QString& chosenFile) {
    const QFileInfo chosen(chosenFile);
    const QString name = chosen.fileName();
    const QString real = chosen.canonicalFilePath();
    const QString found = name.endsWith(QLatin1String(".desktop"))
                              ? QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name)
                              : QStandardPaths::findExecutable(name);
    // Links are resolved on both sides, so a link and its target count as the same file. With
    // /usr/bin/ed chosen and found by PATH, the key is "ed"; a different /opt/ed keeps its path. A
    // chosen file that does not exist has no canonical path and keeps its path too.
    if (!real.isEmpty() && !found.isEmpty() && QFileInfo(found).canonicalFilePath() == real)
        return withoutSuffix(name);
    return chosen.absoluteFilePath();
}

QString addedEditorName(const QString& key) {
    if (!key.contains(QLatin1Char('/')))
        return key;
    const QString name = QFileInfo(key).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at the very start is no extension: ".ed" stays whole, while "ed-1.2" becomes "ed-1".
    return dot > 0 ? name.left(dot) : name;
}

void setFoldersForTest(const QStringList& applicationFolders, const QStringList& configFolders) {
    testFolders() = Folders{applicationFolders, configFolders};
}

void useDesktopFolders() {
    testFolders().reset();
}

} // namespace DesktopEditors
