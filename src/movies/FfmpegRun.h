#pragma once
#include <QObject>
#include <QPointer>
#include <QStringList>

class Shell;
class QTimer;

// One short ffmpeg run that the export dialog waits for without holding up the program: a
// probe, a frame grab or a help text. It ends by finished() with everything ffmpeg printed
// (the login of an address taken out); a run that takes longer than its time-out, or that the
// user cancels, is ended and reports finished() with ok false. A run that cannot open its
// input, or (but for a probe) ends with an error, is told to the user.
class FfmpegRun : public QObject {
    Q_OBJECT
public:
    // Starts ffmpeg (Globals::getFfmpegPath) with args; deletes itself after finished().
    static FfmpegRun* start(const QStringList& args, int timeoutMs, QObject* parent = nullptr);
    // The probe of an input: what "ffmpeg -i input" prints.
    static QStringList probeArgs(const QString& input);

    void cancel();
    bool canceled() const { return m_canceled; }

signals:
    // ok: ffmpeg ran to its end (whatever it answered); false after a time-out or cancel.
    void finished(const QString& output, bool ok);

private:
    explicit FfmpegRun(QObject* parent);
    void end(bool ok);
    QPointer<Shell> m_shell;
    QTimer* m_timer = nullptr;
    QString m_input; // what follows "-i"
    bool m_probe = false;
    bool m_canceled = false;
    bool m_done = false;
};
