/*
 * Locates outside programs and runs some of them: ping is waited for, VLC is started without
 * waiting. The VLC part hangs on state().VlcPath: CheckVlcExists and getVLCPathFromUser fill it,
 * while GetVlcVersion, FetchVlcVersion and VlcPlay read it, so a check normally comes first. Each
 * asynchronous Shell belongs to the application object and is released through its completed
 * signal, or at once when the start fails. VlcIsRunning and KillAppByPID work from the process ids
 * that ChildProcesses lists as running.
 */
#include "receiver/GlobalsPrograms.h"

#include "core/GlobalsDeps.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "platform/sys/Shell.h"
#include "receiver/Dreambox.h"
#include "platform/ui/FileDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <sys/types.h>

namespace Globals {

QString ProgramPath(const QString& name) {
    // A stored path is returned without looking whether the file exists, so a stale preference
    // shows up as a failed start at the caller.
    const QString stored = detail::prefString(QStringLiteral("Path_") + name, QString());
    if (!stored.isEmpty())
        return stored;
    const QString found = QStandardPaths::findExecutable(name);
    // The bare name is the last resort. The result is therefore not empty for a non-empty name,
    // yet need not be an absolute path.
    return found.isEmpty() ? name : found;
}

bool CheckPing(const QString& host, qint32 seconds) {
    if (Dreambox::state().BoxIsInternet)
        return true;
    WriteToDebugWindow(QStringLiteral("CHECK PING"));
    if (host.trimmed().isEmpty())
        return false;
    // Zero and negative values become 1. With seconds 0, ping gets "-W 1" and the child 1 * 1000 +
    // 3000 = 4000 ms.
    const qint32 limit = std::max<qint32>(seconds, 1);
    Shell sh;
    sh.mode = Shell::Mode::Synchronous;
    // ping gives up by itself after the limit; the margin only guards against a hung child.
    sh.timeoutMs = limit * 1000 + 3000;
    // The "--" ends ping's options, so a host text beginning with "-" is taken as a destination
    // and not as a switch.
    if (!sh.execute(ProgramPath(QStringLiteral("ping")),
                    {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QString::number(limit),
                     QStringLiteral("--"), host.trimmed()}))
        return false;
    return !sh.timedOut() && sh.exitCode() == 0;
}

// --- VLC ------------------------------------------------------------------------------

namespace {
bool looksLikeVlc(const QFileInfo& fi) {
    // The name need only contain "vlc" in some letter case, so "cvlc" passes as well.
    return fi.exists() && fi.isFile() && fi.isExecutable() &&
           fi.fileName().contains(QLatin1String("vlc"), Qt::CaseInsensitive);
}

void showPlainMessage(const QString& text) {
    // Message boxes need a QApplication; under a plain QCoreApplication the text is dropped.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::information(nullptr, QString(), text);
}

// The name of a running process from /proc.
QString processName(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/comm").arg(pid));
    // The process may have ended since its id was listed. The empty name then equals no program
    // name.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // The kernel ends the name with a line feed, which would spoil an exact comparison.
    return QString::fromUtf8(f.readAll()).trimmed();
}
} // namespace

QString VlcPathFound() {
    const QString remembered = detail::prefString(QStringLiteral("LastKnowingVlcPath"), QString());
    if (!remembered.isEmpty() && looksLikeVlc(QFileInfo(remembered)))
        return remembered;
    const QFileInfo fi(ProgramPath(QStringLiteral("vlc")));
    // ProgramPath may hand back plain "vlc"; QFileInfo would resolve that against the working
    // directory, hence the demand for an absolute path.
    return fi.isAbsolute() && fi.exists() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
}

bool CheckVlcExists() {
    const QString found = VlcPathFound();
    if (!found.isEmpty()) {
        state().VlcPath = found;
        return true;
    }
    showPlainMessage(LanguageConstants::kVLCNotFound());
    getVLCPathFromUser();
    // The result is false even if the user has just picked a VLC. state().VlcPath is set by then,
    // and a further call finds it through the remembered path.
    return false;
}

void getVLCPathFromUser() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const QString chosen = FileDialogs::getOpenFileName(detail::mainWindow(), LanguageConstants::kSelectVLC(),
                                                        QStringLiteral("/usr/bin"));
    if (chosen.isEmpty()) {
        showPlainMessage(LanguageConstants::kVLCNotFound());
        return;
    }
    const QFileInfo fi(chosen);
    if (!looksLikeVlc(fi))
        return; // not VLC: ignored without a message
    state().VlcPath = fi.absoluteFilePath();
    detail::setPref(QStringLiteral("LastKnowingVlcPath"), fi.absoluteFilePath());
}

namespace {
// The version VLC told, for the program it was asked of.
struct VlcVersion {
    QString path;
    QString version;
};
// Holds a single entry: asking another VLC replaces what was known of the one before.
VlcVersion& knownVlcVersion() {
    static VlcVersion v;
    return v;
}
} // namespace

QString GetVlcVersion() {
    const VlcVersion& known = knownVlcVersion();
    const QString path = state().VlcPath;
    // The paths are compared so that, after VlcPath changes, the version of the earlier program is
    // not shown for the new one.
    return !path.isEmpty() && known.path == path ? known.version : LanguageConstants::kUnknown();
}

void FetchVlcVersion(QObject* context, std::function<void(const QString& version)> done) {
    const QString path = state().VlcPath;
    const QPointer<QObject> guard(context);
    // The guard is null both for a context that was deleted and for one never given; hasContext
    // tells the two apart, so a call without context still gets its answer.
    const auto deliver = [guard, hasContext = context != nullptr, done](const QString& version) {
        if (done && (!hasContext || guard))
            done(version);
    };
    if (path.isEmpty() || !QFileInfo(path).isExecutable())
        return deliver(LanguageConstants::kUnknown());
    if (knownVlcVersion().path == path)
        return deliver(knownVlcVersion().version);
    auto* sh = new Shell(QCoreApplication::instance());
    sh->mode = Shell::Mode::Asynchronous;
    QObject::connect(sh, &Shell::completed, sh, [sh, path, deliver](int) {
        // From "VLC media player 3.0.18 Vetinari" the capture takes "3.0.18": it starts at a digit
        // and runs to the next white space.
        static const QRegularExpression re(QStringLiteral("VLC (?:media player|version) (\\d[^\\s]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = re.match(sh->readAll());
        sh->deleteLater();
        // An unreadable answer is not stored, so the next call asks the program again.
        if (!m.hasMatch())
            return deliver(LanguageConstants::kUnknown());
        knownVlcVersion() = {path, m.captured(1)};
        deliver(m.captured(1));
    });
    // A VLC that does not answer is ended; it then counts as unknown.
    QTimer::singleShot(10000, sh, [sh] { sh->close(); });
    if (!sh->execute(path, {QStringLiteral("--version")})) {
        sh->deleteLater();
        deliver(LanguageConstants::kUnknown());
    }
}

bool VlcIsRunning() {
    qint32 count = 0;
    for (qint64 pid : ChildProcesses::running()) {
        const QString name = processName(pid);
        // The whole name must match, unlike in looksLikeVlc: a process called "cvlc" is not
        // counted.
        if (name.compare(QLatin1String("vlc"), Qt::CaseInsensitive) == 0)
            ++count;
    }
    state().VlcInstanceCount = count;
    return count > 0;
}

void VlcPlay(const QString& filePath, bool fullScreen) {
    if (filePath.isEmpty() || !QFileInfo(filePath).exists())
        return;
    QString vlc = state().VlcPath;
    // VlcPath is empty until a VLC has been found or picked; playback then falls back on the
    // configured program or the one on PATH.
    if (vlc.isEmpty())
        vlc = ProgramPath(QStringLiteral("vlc"));
    QStringList args;
    if (fullScreen)
        args << QStringLiteral("--fullscreen");
    // An absolute path begins with "/", so a file named like an option is still opened as a file.
    args << QFileInfo(filePath).absoluteFilePath();
    auto* sh = new Shell(QCoreApplication::instance());
    sh->mode = Shell::Mode::Asynchronous;
    QObject::connect(sh, &Shell::completed, sh, &QObject::deleteLater);
    if (!sh->execute(vlc, args))
        sh->deleteLater();
}

void BringVlcToFront(qint64 vlcPid) {
    State& s = state();
    if (s.KeepVeltranoinFocus)
        return;
    if (s.myVlcToFrontTimer)
        delete s.myVlcToFrontTimer.data(); // the earlier request does not fire any more
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setInterval(2000);
    // The timer is also the connection's context, so deleting it for a newer request drops this
    // call along with it.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, vlcPid] {
        SetAppFrontmost(vlcPid);
        timer->deleteLater();
    });
    s.myVlcToFrontTimer = timer;
    timer->start();
}

void KillAppByPID(qint64 pid) {
    // For kill(), 0 and negative numbers address process groups instead of one process, so they
    // are turned away before the list is consulted.
    if (pid <= 0 || !ChildProcesses::running().contains(pid))
        return;
    ::kill(pid_t(pid), SIGKILL);
    // Taken off the list at once, because the system may give the same number to an unrelated
    // process later.
    ChildProcesses::untrack(pid);
}

QString getFfmpegPath() {
    return ProgramPath(QStringLiteral("ffmpeg"));
}
QString ffplayPath() {
    return ProgramPath(QStringLiteral("ffplay"));
}
QString pngquantPath() {
    return ProgramPath(QStringLiteral("pngquant"));
}
QString gifsiclePath() {
    return ProgramPath(QStringLiteral("gifsicle"));
}

} // namespace Globals
