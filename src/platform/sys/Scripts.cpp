/*
 * Looks up outside programs and runs them as children through Shell, with the arguments passed as
 * a list. A program goes through findProgram() before its launch, so a missing one makes the call
 * fail early. Players, terminals and editors go to startDetachedChild(), which returns at once;
 * mountShare() and installExports() set up their own Shell, because one feeds the child's input
 * and the other needs its exit code. Unpacking waits in runSync(), so extractIpk() moves it to a
 * worker thread and reports back on the application's thread.
 */
#include "platform/sys/Scripts.h"

#include "platform/sys/OwnedThreads.h"

#include "platform/sys/Desktop.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

#include <csignal>

namespace Scripts {

namespace {

// A name with a slash is taken as a path and must be an executable file; a bare name is searched
// on PATH. The result is empty when nothing is found or the name is empty, and callers test for
// that.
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
    // The application owns the Shell, so the child is not tied to a window that may close;
    // ~Shell() kills a child that still runs when the application object goes.
    auto* shell = new Shell(QCoreApplication::instance());
    shell->mode = Shell::Mode::Asynchronous;
    QObject::connect(shell, &Shell::completed, shell, &QObject::deleteLater);
    // False means that the program was not found and completed() will not come, so the Shell is
    // deleted by hand. A start that fails later arrives as completed(-1) instead.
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
        if (::kill(pid_t(pid), SIGTERM) == 0) {
            // A stopped player keeps the signal pending until it goes on. It is our child, not
            // yet reaped, so the id is still its own.
            ::kill(pid_t(pid), SIGCONT);
            ++count;
        }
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

QStringList telnetTerminalArguments(const QString& target) {
    // "  box   23 " splits into box and 23, which yields -e telnet box 23; "a b c" yields nothing.
    const QStringList parts = target.simplified().split(' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return {};
    for (const QString& p : parts)
        if (looksLikeOption(p))
            return {};
    return QStringList{QStringLiteral("-e"), QStringLiteral("telnet")} + parts;
}

bool telnetInTerminal(const QString& target, const QString& terminal) {
    const QStringList args = telnetTerminalArguments(target);
    const QString term = findProgram(terminal);
    if (args.isEmpty() || term.isEmpty() || findProgram(QStringLiteral("telnet")).isEmpty())
        return false;
    return startDetachedChild(term, args);
}

bool openWithApp(const QString& editor, const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    const QLatin1String inTerminal("terminal:");
    if (editor.startsWith(inTerminal)) {
        // splitCommand() honours quotes. "terminal:nano -w" gives the terminal -e, nano, -w and
        // then the file's absolute path.
        const QStringList command = QProcess::splitCommand(editor.mid(inTerminal.size()));
        const QString term = findProgram(QStringLiteral("x-terminal-emulator"));
        if (command.isEmpty() || term.isEmpty() || findProgram(command.first()).isEmpty())
            return false;
        return startDetachedChild(term, QStringList{QStringLiteral("-e")} + command +
                                            QStringList{QFileInfo(path).absoluteFilePath()});
    }
    // A desktop entry is kept by its name, or by its path where the desktop does not find it.
    const bool entryPath = editor.contains(QLatin1Char('/')) && editor.endsWith(QLatin1String(".desktop"));
    // A path to a desktop entry skips the program lookup: an entry file marked executable would
    // pass there and be run itself instead of going to gio.
    const QString program = entryPath ? QString() : findProgram(editor);
    if (!program.isEmpty())
        return startDetachedChild(program, {QFileInfo(path).absoluteFilePath()});
    QString entry;
    if (entryPath && QFileInfo(editor).isFile())
        entry = editor;
    else if (!editor.contains(QLatin1Char('/')))
        entry =
            QStandardPaths::locate(QStandardPaths::ApplicationsLocation, editor + QStringLiteral(".desktop"));
    const QString gio = findProgram(QStringLiteral("gio"));
    if (!entry.isEmpty() && !gio.isEmpty())
        return startDetachedChild(gio, {QStringLiteral("launch"), entry, QFileInfo(path).absoluteFilePath()});
    // Also reached when gio is missing or the entry is not found, so an outdated editor setting
    // still opens the file.
    return Desktop::openFile(path);
}

bool mountShare(const QString& addressWithLogin, const QString& gio) {
    QUrl url(addressWithLogin, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "ftp" && scheme != "smb"))
        return false;
    // Kept aside before the URL is turned into text below, where toString() would otherwise put it
    // among gio's arguments.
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
    // The child may still be starting: QProcess keeps the line until it can be written and closes
    // the channel after it. The end of input keeps gio from waiting for more answers. True tells
    // only that gio was launched.
    shell->closeInput();
    return true;
}

bool copyExportsTo(const QString& target, const QString& exportsFile) {
    if (!QFileInfo(exportsFile).isFile())
        return false;
    // QFile::copy() does not write over an existing file, so the old target goes first, but only
    // once the exports file is known to be there.
    QFile::remove(target);
    return QFile::copy(exportsFile, target);
}

void installExports(const QString& source, const QString& exportsFile, const QString& pkexec,
                    QObject* context, std::function<void(bool installed)> done) {
    // The guard turns null when context is deleted, but it is null from the start when none was
    // given. hasContext tells the two apart, so a call without context still gets its answer.
    const QPointer<QObject> guard(context);
    const auto deliver = [guard, hasContext = context != nullptr, done](bool installed) {
        if (done && (!hasContext || guard))
            done(installed);
    };
    const QString program = findProgram(pkexec);
    const QString install = findProgram(QStringLiteral("install"));
    if (program.isEmpty() || install.isEmpty() || !QFileInfo(source).isFile())
        return deliver(false);
    const QString exportfs = findProgram(QStringLiteral("exportfs"));
    auto* shell = new Shell(QCoreApplication::instance());
    shell->mode = Shell::Mode::Asynchronous;
    // The user authenticates in the desktop's own dialog; give that time.
    QTimer::singleShot(300000, shell, [shell] { shell->close(); });
    // The exit code is -1 when pkexec did not start or was ended by a signal. The reread is a
    // second pkexec run that nobody waits for, so done(true) speaks of the file alone.
    QObject::connect(shell, &Shell::completed, shell, [shell, program, exportfs, deliver](int exitCode) {
        shell->deleteLater();
        if (exitCode != 0)
            return deliver(false);
        if (!exportfs.isEmpty())
            startDetachedChild(program, {exportfs, QStringLiteral("-ra")});
        deliver(true);
    });
    if (!shell->execute(program, {install, QStringLiteral("-m"), QStringLiteral("0644"), QStringLiteral("--"),
                                  QFileInfo(source).absoluteFilePath(), exportsFile})) {
        // completed() does not come after a false return, so the answer is given here, and done
        // runs before this call returns.
        shell->deleteLater();
        deliver(false);
    }
}

QString ipkFolder(const QString& ipkFile) {
    const QFileInfo fi(ipkFile);
    // Only the last suffix is cut: /tmp/app_1.2.ipk gives /tmp/app_1.2. A file named just ".ipk"
    // has no base and gives /tmp/.ipk_extracted.
    QString base = fi.completeBaseName();
    if (base.isEmpty())
        base = fi.fileName() + "_extracted";
    return fi.absolutePath() + "/" + base;
}

namespace {
// Runs on a worker thread: waiting for ar and tar is fine there.
bool unpackIpk(const QString& archive, const QString& folder) {
    // ar x writes into its working directory, so runSync() gets folder as that; tar is told with
    // -C. A missing or failing ar leads to the tar attempt.
    const QString ar = findProgram(QStringLiteral("ar"));
    const QString tar = findProgram(QStringLiteral("tar"));
    const auto untar = [&tar](const QString& file, const QString& into) {
        // GNU tar drops leading "/" and "../" of member names, so nothing lands outside into.
        return !tar.isEmpty() && QDir().mkpath(into) &&
               runSync(tar, {QStringLiteral("--no-same-owner"), QStringLiteral("--no-same-permissions"),
                             QStringLiteral("-xf"), file, QStringLiteral("-C"), into});
    };
    // A package is an ar archive (newer opkg) or a tar archive (older ones).
    if (!(!ar.isEmpty() && runSync(ar, {QStringLiteral("x"), archive}, folder)) && !untar(archive, folder))
        return false;
    const QDir dir(folder);
    for (const QString& part : {QStringLiteral("control"), QStringLiteral("data")}) {
        for (const QFileInfo& inner : dir.entryInfoList({part + QStringLiteral(".tar*")}, QDir::Files))
            untar(inner.absoluteFilePath(), dir.filePath(part));
    }
    return true;
}
} // namespace

void extractIpk(const QString& ipkFile, QObject* context, IpkDone done) {
    const QString folder = ipkFolder(ipkFile);
    const QPointer<QObject> guard(context);
    const auto deliver = [guard, hasContext = context != nullptr, done, folder](IpkResult result) {
        if (done && (!hasContext || guard))
            done(result, folder);
    };
    const QFileInfo fi(ipkFile);
    // Checked before the worker exists, since a failed unpacking ends in removeTree(): a folder
    // that was there before must not fall to it.
    if (QFileInfo::exists(folder))
        return deliver(IpkResult::AlreadyExtracted);
    if (!fi.isFile() || !QDir().mkpath(folder))
        return deliver(IpkResult::Failed);
    const QString archive = fi.absoluteFilePath();
    // Shared, since the worker and the finished handler both outlive this call. The worker writes
    // it before it ends and the handler reads it afterwards.
    auto ok = std::make_shared<bool>(false);
    QThread* worker = QThread::create([archive, folder, ok] {
        *ok = unpackIpk(archive, folder);
        // What the package held may be named in any bytes.
        if (!*ok)
            FolderWalk::removeTree(folder);
    });
    // The application is the receiver, so the handler runs on its thread by a queued call; without
    // a receiver it would run on the worker, and done with it.
    QObject::connect(worker, &QThread::finished, QCoreApplication::instance(), [ok, deliver] {
        deliver(*ok ? IpkResult::Extracted : IpkResult::Failed);
    });
    OwnedThreads::start(worker);
}

bool rtmpdumpAvailable() {
    return !findProgram(QStringLiteral("rtmpdump")).isEmpty();
}

} // namespace Scripts
