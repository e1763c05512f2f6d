/*
 * Puts together ffplay's arguments and runs it as a child process in a Shell. Live3D enters each
 * run in a shared list, the completed handler takes it out again, and runs() and stopAll() work on
 * that list. A RunFailure per run watches the output and the exit code and supplies the message
 * when ffplay fails.
 */
#include "movies/tools/Live3DModul.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsParse.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Shell.h"
#include "receiver/BoxAddress.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/ReceiverCertificates.h"
#include "receiver/RecordingRelay.h"
#include "receiver/RunFailure.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace Live3DModul {

namespace {

// Set on a run this program ends: how ffplay ends then is no failure.
constexpr const char* kStoppedByUs = "stoppedByUs";

// The entries are guarded pointers that turn null when a Shell is deleted, so users of the list
// test each one first.
QList<QPointer<Shell>>& liveRuns() {
    static QList<QPointer<Shell>> r;
    return r;
}

} // namespace

State& state() {
    static State s;
    return s;
}

QString FFplay() {
    const QString path = Globals::ffplayPath();
    return Shell::programFound(path) ? path : QString();
}

Options storedOptions() {
    Options o;
    o.fullscreen = QuarnPrefs::GetPref(QStringLiteral("3DLiveFullscreen"), true);
    o.deinterlace = QuarnPrefs::GetPref(QStringLiteral("3DLiveDeinterlace"), false);
    o.mixdown = QuarnPrefs::GetPref(QStringLiteral("3DLiveAudioMixdown"), true);
    return o;
}

// The 3D filter chain with the default lines and deinterlacing reads
// "stereo3d=sbsl:arcd,setdar=16:9,yadif=1". Flat playback without deinterlacing passes no filter.
// Each list entry reaches ffplay as one argument, so a title with blanks needs no quotes.
QStringList arguments(const QString& source, const QString& title, bool flat, const Options& options,
                      const QString& input, const QString& output) {
    QStringList args{source, QStringLiteral("-window_title"), title};
    if (options.fullscreen)
        args << QStringLiteral("-fs");
    else
        args << QStringLiteral("-x") << QStringLiteral("720") << QStringLiteral("-y") << QStringLiteral("405");
    if (!flat) {
        args << QStringLiteral("-vf")
             << QStringLiteral("stereo3d=") + input + ':' + output + QStringLiteral(",setdar=16:9") +
                    (options.deinterlace ? QStringLiteral(",yadif=1") : QString());
    } else if (options.deinterlace) {
        args << QStringLiteral("-vf") << QStringLiteral("yadif=1,setdar=1.777778");
    }
    if (options.mixdown)
        args << QStringLiteral("-ac") << QStringLiteral("2");
    return args;
}

// An address without user info comes back unchanged. Otherwise the login moves from the address
// into the relay's upstream request; when the relay gives no address, the result is the address
// without its login, so playback may be refused but the login stays off the command line.
QString playableAddress(const QString& address) {
    const QUrl url(address);
    if (!url.isValid() || url.userInfo().isEmpty())
        return address;
    HttpClient::Request upstream;
    upstream.url = BoxAddress::stripLogin(address);
    Dreambox::SetDreamboxLogin(upstream);
    const QString relayed =
        RecordingRelay::addressFor(upstream, url.fileName().isEmpty() ? QStringLiteral("stream") : url.fileName(),
                                   ReceiverCertificates::profileOf(Dreambox::state()));
    return relayed.isEmpty() ? BoxAddress::stripLogin(address) : relayed;
}

void show3Dinfo() {
    Globals::ShowInfo(QStringLiteral("Starting 3D Stream\r") + LanguageConstants::kThisCanTakeAWhile(), false);
    QTimer::singleShot(5000, qApp, [] { Globals::CloseInfoWindow(); });
}

// The source goes to ffplay as it is given; an address with a login has to pass through
// playableAddress first.
void Live3D(const QString& source, const QString& title, bool flat) {
    show3Dinfo();
    const QString ffplay = FFplay();
    if (ffplay.isEmpty())
        return;
    auto* shell = new Shell(qApp);
    shell->mode = Shell::Mode::Interactive;
    // ffplay names an input it cannot open, and then ends all the same without an error.
    auto watch = std::make_shared<RunFailure>(RunFailure::Program::Ffplay, BoxAddress::stripLogin(source));
    QObject::connect(shell, &Shell::dataAvailable, shell, [shell, watch] {
        // The output may repeat the address, so the login is stripped before the text can end up
        // in a message.
        if (watch->take(BoxAddress::stripLogin(shell->readAll())))
            RunFailure::report(watch->message(), watch->details());
    });
    QObject::connect(shell, &Shell::completed, shell, [shell, watch](int exitCode) {
        liveRuns().removeAll(QPointer<Shell>(shell));
        // A start error takes precedence; the exit code is judged only for a run that started and
        // was not ended by stopAll().
        const QString startError = shell->errorText();
        if (!startError.isEmpty())
            RunFailure::reportNotStarted(RunFailure::Program::Ffplay, startError);
        else if (!shell->property(kStoppedByUs).toBool() && watch->ended(exitCode, exitCode < 0))
            RunFailure::report(watch->message(), watch->details());
        shell->deleteLater();
    });
    // Listed before execute, so the completed handler finds the entry to remove however soon the
    // run ends.
    liveRuns().append(shell);
    if (!shell->execute(ffplay, arguments(source, title, flat, storedOptions(), state().InputLine3D,
                                          state().OutputLine3D))) {
        RunFailure::reportNotStarted(RunFailure::Program::Ffplay, shell->errorText());
        liveRuns().removeAll(QPointer<Shell>(shell));
        shell->deleteLater();
    }
}

QList<Shell*> runs() {
    QList<Shell*> out;
    for (const QPointer<Shell>& s : liveRuns()) {
        if (s && s->isRunning())
            out << s;
    }
    return out;
}

void stopAll() {
    for (const QPointer<Shell>& s : liveRuns()) {
        if (s) {
            // Marked before close, because the completed handler reads the mark to tell a wanted
            // end from a failure.
            s->setProperty(kStoppedByUs, true);
            s->close();
        }
    }
}

} // namespace Live3DModul
