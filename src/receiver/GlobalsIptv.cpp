/*
 * Sorts IPTV references by kind, extracts their stream addresses and plays RTMP streams by piping
 * rtmpdump into VLC. An address with options is split once by parseRtmp, and the resulting
 * argument list serves both the shell line for the clipboard and the processes started here. Both
 * process ids are registered with ChildProcesses, which is where killRtmpdump later looks for
 * them. The processes clean up after themselves through their own signals, so the event loop has
 * to keep running.
 */
#include "receiver/GlobalsIptv.h"

#include "core/GlobalsDeps.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsLog.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/RunFailure.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsWindows.h"
#include "platform/sys/Keyboard.h"
#include "platform/sys/Shell.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>

namespace Globals {

// A reference starting "4097:0:1:" has "1" as its third field and counts as television. A missing
// field falls through to "IP-Data".
QString IPTVType(const QString& serviceReference) {
    const QString kind = NthField(serviceReference, QStringLiteral(":"), 3);
    if (kind == QLatin1String("1"))
        return QStringLiteral("IP-TV");
    if (kind == QLatin1String("2"))
        return QStringLiteral("IP-Radio");
    return QStringLiteral("IP-Data");
}

// The leading ten fields and the trailing colon go first, while colons are still only separators.
// Decoding "%3a" earlier would add the address's own colons to the count.
QString CleanUpIPTVService(const QString& serviceReference) {
    QString s = RemoveFirstPart(serviceReference, QStringLiteral(":"), 10);
    s = RemoveSuffix(s, QStringLiteral(":"));
    s.replace(QStringLiteral("%3a"), QStringLiteral(":"), Qt::CaseInsensitive);
    s.replace(QStringLiteral("%20"), QStringLiteral(" "));
    return s;
}

// Encoded blanks do not count, so pass the address through CleanUpIPTVService first.
bool AdvancedIPTVurl(const QString& address) {
    return address.trimmed().contains(QLatin1Char(' '));
}

namespace {
// A null text means the option was not given; RtmpdumpArguments tests for null to decide which
// switches to write.
struct RtmpOptions {
    QString address, playPath, swfUrl, pageUrl, swfVerify;
    bool live = false;
};

QString without(const QString& word, const QString& key) {
    return Remove(word, key);
}

// The first word is taken as the address whatever it holds, and the rest are options in any order.
// Words are split at blanks, so an option value cannot contain one.
RtmpOptions parseRtmp(const QString& text) {
    RtmpOptions o;
    const QStringList words = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        const QString& w = words.at(i);
        if (i == 0) {
            o.address = w;
            continue;
        }
        if (Contains(w, QStringLiteral("playPath=")))
            o.playPath = without(w, QStringLiteral("playPath="));
        else if (Contains(w, QStringLiteral("swfUrl=")))
            o.swfUrl = without(w, QStringLiteral("swfUrl="));
        else if (Contains(w, QStringLiteral("pageUrl=")))
            o.pageUrl = without(w, QStringLiteral("pageUrl="));
        // "swfUrl=A swfVfy=1" therefore sets both members to A, while "swfVfy=1 swfUrl=A" sets
        // only swfUrl.
        if (Contains(w, QStringLiteral("swfVfy=1")) && !o.swfUrl.isNull())
            o.swfVerify = o.swfUrl; // only a swfUrl that came earlier is copied
    }
    // Searches the whole text, so order is irrelevant here, but live=1 has no effect without
    // swfVfy=1.
    o.live = Contains(text, QStringLiteral("live=1")) && Contains(text, QStringLiteral("swfVfy=1"));
    return o;
}

// A path from the settings wins over the lookup by name.
QString vlcProgram() {
    const QString vlc = state().VlcPath;
    return vlc.isEmpty() ? ProgramPath(QStringLiteral("vlc")) : vlc;
}
} // namespace

// For "A playPath=P" the list is -r, A, -y, P. Each value is its own element, so QProcess needs no
// quoting.
QStringList RtmpdumpArguments(const QString& addressWithOptions) {
    const RtmpOptions o = parseRtmp(addressWithOptions);
    QStringList a{QStringLiteral("-r"), o.address};
    if (!o.playPath.isNull())
        a << QStringLiteral("-y") << o.playPath;
    if (!o.swfUrl.isNull())
        a << QStringLiteral("-s") << o.swfUrl;
    if (!o.pageUrl.isNull())
        a << QStringLiteral("-p") << o.pageUrl;
    if (!o.swfVerify.isNull())
        a << QStringLiteral("-W") << o.swfVerify;
    if (o.live)
        a << QStringLiteral("--live") << QStringLiteral("--quiet");
    return a;
}

QString RtmpdumpCommandLine(const QString& addressWithOptions) {
    QString line = UnixPathQNL(ProgramPath(QStringLiteral("rtmpdump")));
    for (const QString& a : RtmpdumpArguments(addressWithOptions))
        line += QLatin1Char(' ') + (a.startsWith(QLatin1Char('-')) ? a : ShellQuoted(a));
    // The final "-" makes VLC read standard input, as in the real start.
    line += QStringLiteral(" | ") + UnixPathQNL(vlcProgram()) + VLCOptionsString() + QStringLiteral(" -");
    return line;
}

qint64 doVLCStreamWith_rtmptdump(const QString& addressWithOptions) {
    Install_rtmpdump();
    // Holding Shift copies the command in addition; the stream is started all the same.
    if (Keyboard::shiftKey())
        PutInClipBoard(RtmpdumpCommandLine(addressWithOptions));

    // Nothing waits for the two to start: a program that is not there is told now, any other
    // failure to start by the events below.
    if (!Shell::programFound(vlcProgram()))
        return 0;
    // The application owns both processes because they outlive this call; each is deleted when it
    // ends.
    QObject* owner = QCoreApplication::instance();
    auto* dump = new QProcess(owner);
    auto* vlc = new QProcess(owner);
    // The pipe has to be set before either process starts. Separate channels keep rtmpdump's
    // messages out of the stream data, while VLC's two outputs are merged so that one handler sees
    // them all.
    dump->setStandardOutputProcess(vlc);
    dump->setProcessChannelMode(QProcess::SeparateChannels);
    vlc->setProcessChannelMode(QProcess::MergedChannels);
    // The input comes on VLC's standard input: its log holds no login.
    auto watch = std::make_shared<RunFailure>(RunFailure::Program::Vlc);
    QObject::connect(vlc, &QProcess::readyRead, vlc, [vlc, watch] {
        const QString text = QString::fromUtf8(vlc->readAll());
        state().LastVLCErrorLog += text;
        if (watch->take(text))
            RunFailure::report(watch->message(), watch->details());
    });
    // Stopped from outside by a signal is no failure; an error VLC ends with is.
    QObject::connect(vlc, &QProcess::finished, vlc, [watch](int exitCode, QProcess::ExitStatus status) {
        if (watch->ended(status == QProcess::NormalExit ? exitCode : 0, false))
            RunFailure::report(watch->message(), watch->details());
    });
    // The log is shared program state. Clearing it before the start leaves it with this run's
    // output and loses none of it.
    state().LastVLCErrorLog.clear();

    vlc->start(vlcProgram(), VLCOptions() << QStringLiteral("-"));
    dump->start(ProgramPath(QStringLiteral("rtmpdump")), RtmpdumpArguments(addressWithOptions));
    // The ids are copied now because processId() returns 0 once a process has ended, and the
    // handlers below still need them for untrack.
    const qint64 pid = vlc->processId();
    const qint64 dumpPid = dump->processId();
    ChildProcesses::track(pid);
    ChildProcesses::track(dumpPid);
    // Each side ends the other: VLC closed by the user stops the download, and the end of
    // the stream lets VLC finish.
    const QPointer<QProcess> dumpAlive(dump);
    // Either process may already be deleted when the other ends; a QPointer then turns null
    // instead of dangling.
    const QPointer<QProcess> vlcAlive(vlc);
    const auto vlcEnded = [vlc, dumpAlive, pid] {
        ChildProcesses::untrack(pid);
        // Killing rtmpdump raises its own finished signal, so dumpEnded does its untracking and
        // deletion.
        if (dumpAlive && dumpAlive->state() != QProcess::NotRunning)
            dumpAlive->kill();
        vlc->deleteLater();
    };
    const auto dumpEnded = [dump, vlcAlive, dumpPid] {
        ChildProcesses::untrack(dumpPid);
        if (vlcAlive)
            vlcAlive->closeWriteChannel();
        dump->deleteLater();
    };
    QObject::connect(vlc, &QProcess::finished, vlc, vlcEnded);
    QObject::connect(dump, &QProcess::finished, dump, dumpEnded);
    // QProcess sends no finished signal when a start fails, so the clean-up is called from here.
    // Other errors are left out because a crash is followed by finished, and the clean-up would
    // run twice.
    QObject::connect(vlc, &QProcess::errorOccurred, vlc, [vlcEnded](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            vlcEnded();
    });
    // If rtmpdump cannot start, VLC's input is closed as at the end of a stream.
    QObject::connect(dump, &QProcess::errorOccurred, dump, [dumpEnded](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            dumpEnded();
    });
    emit Events::instance().rtmpStreamStarted(pid, addressWithOptions);
    return pid;
}

void killRtmpdump() {
    // Only processes this program registered are looked at. The name under /proc tells rtmpdump
    // from the VLC ids in the same list, and an id whose entry cannot be opened is skipped.
    for (qint64 pid : ChildProcesses::running()) {
        QFile f(QStringLiteral("/proc/%1/comm").arg(pid));
        if (f.open(QIODevice::ReadOnly) &&
            QString::fromUtf8(f.readAll()).trimmed() == QLatin1String("rtmpdump")) {
            ::kill(pid_t(pid), SIGKILL);
            ChildProcesses::untrack(pid);
        }
    }
}

void Install_rtmpdump() {
    WriteToDebugWindow(QStringLiteral("Installing RTMPDUMP"));
    const QFileInfo fi(ProgramPath(QStringLiteral("rtmpdump")));
    // A bare name from ProgramPath counts as not installed, even if a file of that name lies in
    // the working directory.
    if (fi.isAbsolute() && fi.isExecutable()) {
        WriteToDebugWindow(QStringLiteral("RTMPDUMP was already installed!"));
        return;
    }
    // The system's package provides it; the first paragraph of the text says what is missing.
    const QString info = LanguageConstants::kRtmpDumpInstallInfo().section(
        QRegularExpression(QStringLiteral("[\\r\\n]{2}")), 0, 0);
    WriteToDebugWindow(QStringLiteral("'rtmpdump' is not installed"));
    // A message box needs a QApplication; without one, only the debug line is written. The box
    // blocks until it is closed, and doVLCStreamWith_rtmptdump then carries on.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::information(nullptr, QString(), info);
}

} // namespace Globals
