#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Watches the log of one run of VLC, ffmpeg or ffplay for what the user must hear: that the
// run cannot open its input, cannot write its output, cannot show its video, or ended with an
// error. Fed the run's output (masked by the caller: no login in it), it keeps the lines that
// say why, ready for a message.
//     RunFailure watch(RunFailure::Program::Vlc);
//     if (watch.take(lines)) RunFailure::report(watch.message(), watch.details());
//     ...
//     if (watch.ended(exitCode, crashed)) RunFailure::report(watch.message(), watch.details());
class RunFailure {
public:
    enum class Program { Vlc, Ffmpeg, Ffplay };
    enum class Fault {
        None,
        Input,  // the input (stream, file) cannot be opened
        Output, // the recording or re-stream cannot be written
        Video,  // no video output could be made: the run goes on without a picture
        Ended,  // the program ended with an error or crashed
    };

    // input: the input as given to ffmpeg (after "-i") or ffplay, whose failure ffmpeg and
    // ffplay report as "<input>: <reason>".
    explicit RunFailure(Program program, const QString& input = QString());

    // Takes output as it comes (a line cut in two waits for its end). true when it completes
    // a fault to tell: the run's first, or after one without a picture, one of input or output.
    bool take(const QString& text);
    // The end of the run (not for a run its owner stopped). true when the last output holds
    // a fault to tell, or the run ended with an error (exit code other than 0, or a crash) and
    // no fault was told before.
    bool ended(int exitCode, bool crashed);

    Fault fault() const { return m_fault; }
    // The input or output fault stops the run: it can do nothing more.
    bool stopsRun() const { return m_fault == Fault::Input || m_fault == Fault::Output; }
    // "VLC cannot open its input:", ... Empty without a fault.
    QString message() const;
    // The lines of the log that tell what failed. Empty without a fault.
    QString details() const { return m_details.join(QLatin1Char('\n')); }

    static QString programName(Program program);
    // The input of an ffmpeg command line (what follows "-i"), its login taken out.
    static QString inputOf(const QStringList& args);

    // Tells the user: message with details, on the main window, outside the caller's own
    // event (the message waits for the user). Tests replace it.
    static std::function<void(const QString& message, const QString& details)>& reporter();
    static void report(const QString& message, const QString& details);
    // "VLC could not be started:" and why.
    static QString notStartedMessage(Program program);
    static void reportNotStarted(Program program, const QString& why);

private:
    bool takeLines(const QString& lines);
    Fault faultOf(const QString& line) const;
    bool isContext(const QString& line) const;

    Program m_program;
    QString m_input;
    Fault m_fault = Fault::None;
    int m_exitCode = 0;
    bool m_crashed = false;
    QString m_pending;
    QStringList m_recent; // the last error lines, which may tell why a fault follows
    QStringList m_tail;   // the last lines but debug and status lines, which tell why a run ended
    QStringList m_details;
};
