#include "platform/sys/Scripts.h"

#include "platform/sys/Desktop.h"
#include "platform/sys/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <csignal>

namespace Scripts {

namespace {

QString findProgram(const QString& program) {
    if (program.isEmpty())
        return {};
    if (program.contains('/')) {
        QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

// A child that runs on after the call; it removes itself when it ends.
bool startDetachedChild(const QString& program, const QStringList& args) {
    auto* shell = new Shell(QCoreApplication::instance());
    shell->mode = Shell::Mode::Asynchronous;
    QObject::connect(shell, &Shell::completed, shell, &QObject::deleteLater);
    if (!shell->execute(program, args)) {
        shell->deleteLater();
        return false;
    }
    return true;
}

bool runSync(const QString& program, const QStringList& args, const QString& workDir = {},
             int timeoutMs = 60000) {
    Shell shell;
    shell.timeoutMs = timeoutMs;
    shell.workingDirectory = workDir;
    return shell.execute(program, args) && !shell.timedOut() && shell.exitCode() == 0;
}

// Outside text must not be taken for an option of the program it is handed to.
bool looksLikeOption(const QString& arg) {
    return arg.trimmed().startsWith('-');
}

} // namespace

QString vlcFolder(const QString& program) {
    const QString path = findProgram(program.isEmpty() ? QStringLiteral("vlc") : program);
    if (path.isEmpty())
        return {};
    return QFileInfo(path).absolutePath() + "/";
}

int quitOwnVlc() {
    int count = 0;
    for (qint64 pid : ChildProcesses::running()) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromUtf8(comm.readAll()).trimmed();
        if (!name.contains(QStringLiteral("vlc"), Qt::CaseInsensitive))
            continue;
        if (::kill(pid_t(pid), SIGTERM) == 0)
            ++count;
    }
    return count;
}

bool playInVlc(const QString& vlcProgram, const QString& target, bool fullScreen, const QString& title) {
    if (target.isEmpty() || looksLikeOption(target))
        return false;
    const QString program = findProgram(vlcProgram.isEmpty() ? QStringLiteral("vlc") : vlcProgram);
    if (program.isEmpty())
        return false;
    QStringList args;
    if (fullScreen)
        args << QStringLiteral("--fullscreen");
    if (!title.isEmpty())
        args << QStringLiteral("--meta-title=") + title;
    args << target;
    return startDetachedChild(program, args);
}

bool telnetInTerminal(const QString& target, const QString& terminal) {
    const QStringList parts = target.simplified().split(' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return false;
    for (const QString& p : parts)
        if (looksLikeOption(p))
            return false;
    const QString term = findProgram(terminal);
    const QString telnet = findProgram(QStringLiteral("telnet"));
    if (term.isEmpty() || telnet.isEmpty())
        return false;
    return startDetachedChild(term, QStringList{QStringLiteral("-e"), telnet} + parts);
}

bool openWithApp(const QString& editor, const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    const QString program = findProgram(editor);
    if (program.isEmpty())
        return Desktop::openFile(path);
    return startDetachedChild(program, {QFileInfo(path).absoluteFilePath()});
}

bool mountShare(const QString& addressWithLogin, const QString& gio) {
    QUrl url(addressWithLogin, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "ftp" && scheme != "smb"))
        return false;
    const QString password = url.password();
    url.setPassword({});
    // gio asks for a Samba domain unless the address names one; receivers use the default.
    if (scheme == "smb" && !url.userName().isEmpty() && !url.userName().contains(';'))
        url.setUserName(QStringLiteral("WORKGROUP;") + url.userName());
    const QString program = findProgram(gio);
    if (program.isEmpty())
        return false;
    auto* shell = new Shell(QCoreApplication::instance());
    shell->mode = Shell::Mode::Asynchronous;
    QObject::connect(shell, &Shell::completed, shell, &QObject::deleteLater);
    if (!shell->execute(program, {QStringLiteral("mount"), url.toString(QUrl::FullyEncoded)})) {
        shell->deleteLater();
        return false;
    }
    // gio asks for what the address does not carry; the user name is in it, so only the password.
    shell->writeLine(password);
    shell->closeInput();
    return true;
}

bool copyExportsTo(const QString& target, const QString& exportsFile) {
    if (!QFileInfo(exportsFile).isFile())
        return false;
    QFile::remove(target);
    return QFile::copy(exportsFile, target);
}

bool installExports(const QString& source, const QString& exportsFile, const QString& pkexec) {
    const QString program = findProgram(pkexec);
    const QString install = findProgram(QStringLiteral("install"));
    if (program.isEmpty() || install.isEmpty() || !QFileInfo(source).isFile())
        return false;
    // The user authenticates in the desktop's own dialog; give that time.
    if (!runSync(program,
                 {install, QStringLiteral("-m"), QStringLiteral("0644"), QStringLiteral("--"),
                  QFileInfo(source).absoluteFilePath(), exportsFile},
                 {}, 300000))
        return false;
    const QString exportfs = findProgram(QStringLiteral("exportfs"));
    if (!exportfs.isEmpty())
        runSync(program, {exportfs, QStringLiteral("-ra")}, {}, 300000);
    return true;
}

IpkResult extractIpk(const QString& ipkFile, QString* folderOut) {
    const QFileInfo fi(ipkFile);
    if (!fi.isFile())
        return IpkResult::Failed;
    QString base = fi.completeBaseName();
    if (base.isEmpty())
        base = fi.fileName() + "_extracted";
    const QString folder = fi.absolutePath() + "/" + base;
    if (folderOut)
        *folderOut = folder;
    if (QFileInfo::exists(folder))
        return IpkResult::AlreadyExtracted;
    if (!QDir().mkpath(folder))
        return IpkResult::Failed;
    const QString archive = fi.absoluteFilePath();
    const QString ar = findProgram(QStringLiteral("ar"));
    const QString tar = findProgram(QStringLiteral("tar"));
    bool ok = !ar.isEmpty() && runSync(ar, {QStringLiteral("x"), archive}, folder);
    if (!ok && !tar.isEmpty())
        ok = runSync(tar, {QStringLiteral("-xzf"), archive, QStringLiteral("-C"), folder});
    if (!ok) {
        QDir(folder).removeRecursively();
        return IpkResult::Failed;
    }
    if (!tar.isEmpty()) {
        const QStringList members = QDir(folder).entryList(
            {QStringLiteral("control.tar*"), QStringLiteral("data.tar*")}, QDir::Files);
        for (const QString& member : members) {
            const QString sub = folder + "/" + member.section('.', 0, 0);
            QDir().mkpath(sub);
            runSync(tar, {QStringLiteral("-xf"), folder + "/" + member, QStringLiteral("-C"), sub});
        }
    }
    return IpkResult::Extracted;
}

bool rtmpdumpAvailable() {
    return !findProgram(QStringLiteral("rtmpdump")).isEmpty();
}

} // namespace Scripts
