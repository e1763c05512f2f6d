#include "receiver/TelnetQueue.h"

#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"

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

void TelnetQueue::MoveRecording(const QString& source, const QString& destination, bool copy,
                                const QList<QPair<QString, QString>>& companions) {
    const QString verb = copy ? QStringLiteral("cp -f ") : QStringLiteral("mv -f ");
    // The marker is split in the typed line, so the echo of the line never reads as output.
    QString line = "if [ -e " + Globals::ShellQuoted(destination) + " ]; then echo \"<\"\"exists>\" " +
                   Globals::ShellQuoted(destination) + "; else if " + verb + Globals::ShellQuoted(source) +
                   " " + Globals::ShellQuoted(destination) + "; then true";
    for (const auto& [from, to] : companions) {
        line += "; [ -e " + Globals::ShellQuoted(from) + " ] && [ ! -e " + Globals::ShellQuoted(to) +
                " ] && " + verb + Globals::ShellQuoted(from) + " " + Globals::ShellQuoted(to);
    }
    line += "; fi; fi";
    append(line, copy ? QStringLiteral("Copy: ") : QStringLiteral("Move: "), source, destination);
}

QStringList TelnetQueue::ExistingTargets(const QString& sessionText) {
    static const QString marker = QStringLiteral("<exists> ");
    QStringList found;
    for (QString line : sessionText.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (line.startsWith(marker))
            found << line.mid(marker.size());
    }
    return found;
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
