#include "receiver/TelnetQueue.h"

#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/sys/PathBytes.h"

#include <QCryptographicHash>

namespace {

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Quoted arguments keep their line breaks until here, so one check covers every builder.
QString oneLine(const QString& command) {
    return hasLineBreak(command) ? TelnetQueue::RefusedCommand() : command;
}

} // namespace

void TelnetQueue::append(const QString& command, const QString& action, const QString& path,
                         const QString& destination) {
    myCommands.append(oneLine(command));
    myActions.append(action);
    myPaths.append(path);
    myDestinations.append(destination);
}

void TelnetQueue::CopyFile(const QString& source, const QString& destination) {
    append("cp -f -R " + Globals::ShellQuoted(source) + " " + Globals::ShellQuoted(destination),
           QStringLiteral("Copy: "), source, destination);
}

void TelnetQueue::MoveFile(const QString& source, const QString& destination, bool copy) {
    if (copy) {
        CopyFile(source, destination);
        return;
    }
    append("mv -f " + Globals::ShellQuoted(source) + " " + Globals::ShellQuoted(destination),
           QStringLiteral("Move: "), source, destination);
}

namespace {

const QString kHiddenSuffix = QStringLiteral(".veltrano-move");
// The most bytes a name may have on the receivers' file systems.
constexpr qsizetype kNameBytes = 255;

// The session's own words; each is split in the typed line ("<""done>"), so the echo of the line
// never reads as one.
QString say(const char* marker, const QString& quotedPath = {}) {
    const QString word = QString::fromLatin1(marker);
    return "echo \"<\"\"" + word.mid(1) + "\"" + (quotedPath.isEmpty() ? QString() : " " + quotedPath);
}

// The session's lines that begin with a marker, each without it. The echo of a typed line never
// begins with a marker (its names are quoted).
QStringList markedLines(const QString& sessionText, const QString& marker) {
    QStringList found;
    for (const QString& line : TelnetQueue::OutputLines(sessionText)) {
        if (line.startsWith(marker))
            found << line.mid(marker.size());
    }
    return found;
}

} // namespace

QStringList TelnetQueue::OutputLines(const QString& sessionText) {
    QStringList lines;
    for (QString line : sessionText.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        qsizetype at = 0;
        while (QStringView(line).mid(at).startsWith(QLatin1String("> ")))
            at += 2;
        lines << line.mid(at);
    }
    return lines;
}

QString TelnetQueue::HiddenCopyName(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    if (PathBytes::encode(name).size() + 1 + kHiddenSuffix.size() <= kNameBytes)
        return folder + QLatin1Char('.') + name + kHiddenSuffix;
    // Too long for the file system: a shortened name, kept apart from its companions' (which share
    // its beginning) by a digest of the whole name.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(PathBytes::encode(name), QCryptographicHash::Sha1).toHex().left(8));
    QString stem = name;
    while (!stem.isEmpty() &&
           PathBytes::encode(stem).size() > kNameBytes - 2 - digest.size() - kHiddenSuffix.size())
        stem.chop(stem.size() > 1 && stem.back().isLowSurrogate() ? 2 : 1);
    return folder + QLatin1Char('.') + stem + QLatin1Char('.') + digest + kHiddenSuffix;
}

void TelnetQueue::MoveRecording(const QString& source, const QString& destination, bool copy,
                                const QList<QPair<QString, QString>>& companions) {
    const auto q = [](const QString& path) { return Globals::ShellQuoted(path); };
    const QString hidden = HiddenCopyName(destination);
    QString line;
    // Nothing goes over a file that is there: the recording's name, or (unless a cut move left
    // its copy here) the name of one of its companions.
    line += "if [ -e " + q(destination) + " ]; then " + say("<exists>", q(destination)) + "; else ";
    for (const auto& [from, to] : companions) {
        line += "if [ ! -e " + q(hidden) + " ] && [ -e " + q(from) + " ] && [ -e " + q(to) + " ]; then " +
                say("<exists>", q(to)) + "; else ";
    }
    line += "if [ -e " + q(hidden) + " ]; then " + say("<leftover>", q(hidden)) + "; else true; fi; ";
    // What a cut left under the hidden names goes first (it may be a link to a source).
    line += "rm -f " + q(hidden);
    for (const auto& [from, to] : companions)
        line += " " + q(HiddenCopyName(to));
    // A move on one file system is a rename (mv is one rename there, so a cut cannot leave a part of
    // a file): the companions first, the recording last. Whether source and target folder are on
    // one is told by their device numbers; where stat is missing or fails, the copy below runs.
    if (!copy) {
        const QString folder = destination.left(destination.lastIndexOf(QLatin1Char('/')) + 1);
        line += "; if stat -c %d " + q(source) + " " + q(folder.isEmpty() ? QStringLiteral(".") : folder) +
                " 2>/dev/null | uniq -d 2>/dev/null | grep -q .; then true";
        for (const auto& [from, to] : companions)
            line += " && if [ -e " + q(from) + " ]; then mv -f " + q(from) + " " + q(to) + "; else true; fi";
        line += " && mv -f " + q(source) + " " + q(destination) + "; else";
    }
    // Otherwise each file is copied under its hidden name on the target disk first, the recording
    // before its companions (it takes the time); a move keeps the files' dates and modes, as mv
    // does across disks.
    // Only files are copied: cp would wait for ever on a pipe. What still stands under a hidden
    // name after the rm above is no file (a folder): cp would copy into it. What is left out is
    // told before the copy (a shell may keep quiet what a condition prints).
    QStringList sources{source};
    for (const auto& [from, to] : companions)
        sources << from;
    QString unfit;
    for (const QString& path : std::as_const(sources))
        unfit += "if [ -e " + q(path) + " ] && [ ! -f " + q(path) + " ]; then echo \"cp: \"" + q(path) +
                 "\": not a regular file\"; fi; ";
    const QString cp = copy ? QStringLiteral("cp -f ") : QStringLiteral("cp -p ");
    line += (copy ? "; " : " ") + unfit + "if [ -f " + q(source) + " ] && [ ! -e " + q(hidden) + " ] && " +
            cp + q(source) + " " + q(hidden);
    for (const auto& [from, to] : companions)
        line += " && if [ -e " + q(from) + " ]; then [ -f " + q(from) + " ] && [ ! -e " +
                q(HiddenCopyName(to)) + " ] && " + cp + q(from) + " " + q(HiddenCopyName(to)) +
                "; else true; fi";
    // ...then renamed into place, the companions first and the recording last; only once the
    // recording stands under its name do the sources of a move go.
    line += "; then true";
    for (const auto& [from, to] : companions)
        line += " && if [ -e " + q(HiddenCopyName(to)) + " ]; then mv -f " + q(HiddenCopyName(to)) + " " +
                q(to) + "; else true; fi";
    line += " && mv -f " + q(hidden) + " " + q(destination);
    if (!copy) {
        line += " && rm -f " + q(source);
        for (const auto& [from, to] : companions)
            line += " " + q(from);
    }
    line += "; else rm -f " + q(hidden);
    for (const auto& [from, to] : companions)
        line += " " + q(HiddenCopyName(to));
    line += "; fi";
    if (!copy)
        line += "; fi";
    for (qsizetype i = 0; i <= companions.size(); ++i)
        line += "; fi";
    // The end of the line: what a session cut off in the middle of the queue lacks.
    line += "; " + say("<done>");
    append(line, copy ? QStringLiteral("Copy: ") : QStringLiteral("Move: "), source, destination);
}

QStringList TelnetQueue::ExistingTargets(const QString& sessionText) {
    return markedLines(sessionText, QStringLiteral("<exists> "));
}

QStringList TelnetQueue::LeftoverCopies(const QString& sessionText) {
    return markedLines(sessionText, QStringLiteral("<leftover> "));
}

qint32 TelnetQueue::FinishedRecordings(const QString& sessionText) {
    return qint32(markedLines(sessionText, QStringLiteral("<done>")).size());
}

void TelnetQueue::CreateDirectory(const QString& path) {
    append("mkdir " + Globals::ShellQuoted(path), QStringLiteral("Create Directory: "), path, QString());
}

void TelnetQueue::RestartEnigma2autoNetwork() {
    append(QStringLiteral("/etc/init.d/networking restart"), QStringLiteral("Restart Network"),
           QStringLiteral("/"), QStringLiteral("/"));
}

void TelnetQueue::Find(const QString& name, bool caseSensitive, bool exact) {
    const QString test = caseSensitive ? QStringLiteral("-name ") : QStringLiteral("-iname ");
    const QString pattern = exact ? Globals::ShellQuoted(name) : Globals::ShellQuoted("*" + name + "*");
    append("find / " + test + pattern, QStringLiteral("find"), QString(), QString());
}

void TelnetQueue::getDriveInfo(const QString& path) {
    append("df " + Globals::ShellQuoted(path), QStringLiteral("Drive Info"), QString(), QString());
}

void TelnetQueue::RemoveIPKG(const QString& package) {
    append("opkg remove " + Globals::ShellQuoted(package), LanguageConstants::kRemove() + ": ", package,
           QString());
}

void TelnetQueue::CheckPathExists(const QString& path) {
    append("if [ -f " + Globals::ShellQuoted(path) + " ]; then echo \"<true>\"; else echo \"<false>\"; fi",
           QStringLiteral("Check Path "), path, QString());
}

void TelnetQueue::StartE2logging() {
    append(QStringLiteral("init 5 | enigma2"), QStringLiteral("enigma2 logging"), QStringLiteral("/"),
           QStringLiteral("/"));
}

void TelnetQueue::opkgUpdate() {
    append(QStringLiteral("opkg update"), QStringLiteral("opkg update"), QStringLiteral("/"),
           QStringLiteral("/"));
}

void TelnetQueue::doCommand(const QString& command, const QString& action, const QString& path,
                            const QString& destination) {
    append(command, action, path, destination);
}

void TelnetQueue::opkg_list_upgradable() {
    append(QStringLiteral("opkg list-upgradable"), QStringLiteral("opkg_list-upgradable"),
           QStringLiteral("/"), QStringLiteral("/"));
}
