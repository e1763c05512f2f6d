#include "movies/FfmpegRun.h"

#include "platform/sys/Shell.h"
#include "receiver/GlobalsPrograms.h"

#include <QTimer>

FfmpegRun::FfmpegRun(QObject* parent) : QObject(parent) {}

QStringList FfmpegRun::probeArgs(const QString& input) {
    return {QStringLiteral("-hide_banner"), QStringLiteral("-i"), input};
}

FfmpegRun* FfmpegRun::start(const QStringList& args, int timeoutMs, QObject* parent) {
    auto* run = new FfmpegRun(parent);
    auto* shell = new Shell(run);
    shell->mode = Shell::Mode::Asynchronous;
    run->m_shell = shell;
    connect(shell, &Shell::completed, run, [run] { run->end(true); });
    run->m_timer = new QTimer(run);
    run->m_timer->setSingleShot(true);
    connect(run->m_timer, &QTimer::timeout, run, [run] { run->end(false); });
    if (timeoutMs > 0)
        run->m_timer->start(timeoutMs);
    if (!shell->execute(Globals::getFfmpegPath(), args)) {
        const QString why = shell->errorText();
        // Reported once the caller has connected to finished().
        QTimer::singleShot(0, run, [run, why] {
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
    m_done = true;
    m_timer->stop();
    QString output;
    if (m_shell) {
        output = m_shell->readAll();
        if (m_shell->isRunning())
            m_shell->close();
    }
    emit finished(output, ok);
    deleteLater();
}
