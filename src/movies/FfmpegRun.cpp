/*
 * Runs ffmpeg in an asynchronous Shell and reports the outcome through finished(). start()
 * connects both the shell's completion and the time-out to end(), and cancel() goes there too;
 * m_done lets only the first of them through. A program that does not start is reported
 * separately, from a zero timer, under the same flag.
 */
#include "movies/FfmpegRun.h"

#include "platform/sys/Shell.h"
#include "receiver/BoxAddress.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/RunFailure.h"

#include <QTimer>

FfmpegRun::FfmpegRun(QObject* parent) : QObject(parent) {}

QStringList FfmpegRun::probeArgs(const QString& input) {
    return {QStringLiteral("-hide_banner"), QStringLiteral("-i"), input};
}

FfmpegRun* FfmpegRun::start(const QStringList& args, int timeoutMs, QObject* parent) {
    auto* run = new FfmpegRun(parent);
    run->m_input = RunFailure::inputOf(args);
    // A probe names no output, and ffmpeg always ends it with an error.
    run->m_probe = args.size() >= 2 && args.at(args.size() - 2) == QLatin1String("-i");
    auto* shell = new Shell(run);
    shell->mode = Shell::Mode::Asynchronous;
    run->m_shell = shell;
    connect(shell, &Shell::completed, run, [run] { run->end(true); });
    run->m_timer = new QTimer(run);
    run->m_timer->setSingleShot(true);
    connect(run->m_timer, &QTimer::timeout, run, [run] { run->end(false); });
    // A time-out of 0 or less means no limit.
    if (timeoutMs > 0)
        run->m_timer->start(timeoutMs);
    if (!shell->execute(Globals::getFfmpegPath(), args)) {
        const QString why = shell->errorText();
        RunFailure::reportNotStarted(RunFailure::Program::Ffmpeg, why);
        // Reported once the caller has connected to finished().
        QTimer::singleShot(0, run, [run, why] {
            // cancel() may have ended the run before this timer fires.
            if (!run->m_done) {
                run->m_done = true;
                emit run->finished(why, false);
                run->deleteLater();
            }
        });
    }
    return run;
}

void FfmpegRun::cancel() {
    m_canceled = true;
    end(false);
}

void FfmpegRun::end(bool ok) {
    if (m_done)
        return;
    // Set before the shell is closed, so a completion raised by closing finds the run already
    // ended.
    m_done = true;
    m_timer->stop();
    QString output;
    if (m_shell) {
        output = BoxAddress::stripLogin(m_shell->readAll());
        if (m_shell->isRunning())
            m_shell->close();
        // The user hears why a run that came to its end did nothing.
        RunFailure watch(RunFailure::Program::Ffmpeg, m_input);
        // After a time-out or cancel, ok is false and nothing is reported to the user. For a probe
        // the exit code is not judged, only the output.
        const int exitCode = m_shell->exitCode();
        if (ok && (watch.take(output + QLatin1Char('\n')) || (!m_probe && watch.ended(exitCode, exitCode < 0))))
            RunFailure::report(watch.message(), watch.details());
    }
    emit finished(output, ok);
    deleteLater();
}
