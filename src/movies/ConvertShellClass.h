#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

#include "movies/ConvertQueueSource.h"

class QTemporaryDir;
class Shell;

// One job of the conversion queue: one ffmpeg run from one source into one output.
class ConvertQueueClass {
public:
    QString InputMovie;
    // The output file; a folder when the user's own code names no output.
    QString OutputMovie;
    QString program;
    QStringList args;
    // The command as shown in the log.
    QString ConvertString;
    // 0 waiting, 1 converting, 2 complete, 3 aborted, 4 canceled, 5 failed.
    qint32 Status = 0;
    QString ProgressLog;
    double MovieDuration = 0;
    qint32 StartTicks = 0;
    qint32 EndTicks = 0;
    QString ErrorMessage;
    QString BoxUploadPath; // kept, not used
    // Two passes: the first only writes ffmpeg's statistics into a private folder, the second
    // reads them and writes the output. args is the command of one pass with its output last.
    bool TwoPass = false;
    std::shared_ptr<QTemporaryDir> PassLogFolder;
    QStringList passArgs(int pass) const;
    QString firstPassOutput() const;

    bool Waiting() const { return Status == 0; }
    QString StatusText() const;
    QString ConvertDurationString() const;
};
using ConvertQueuePtr = std::shared_ptr<ConvertQueueClass>;

// The conversion runner: runs the queued ffmpeg jobs one at a time, in the order added, as
// child processes (program + arguments). It follows ffmpeg's progress report, stops a job on
// request ("q", then the process is ended after a grace period) and decides at the end of a
// run: a stopped job is aborted; a run that ffmpeg ended with an error, that crashed or was
// killed, or that left no output file has failed; anything else is complete.
class ConvertShellClass : public QObject, public ConvertQueueSource {
    Q_OBJECT
public:
    explicit ConvertShellClass(QObject* parent = nullptr);
    ~ConvertShellClass() override;

    // The application's runner, created on first use.
    static ConvertShellClass* instance();

    QList<ConvertQueuePtr> ConvertQueue;
    ConvertQueuePtr CurrentConvertQueue;
    qint32 StartTicks = 0;
    // Milliseconds between "q" and ending the process.
    int stopGraceMs = 5000;

    void AddConversion(const QString& inputMovie, const QString& outputMovie, const QString& program,
                       const QStringList& args, double movieDuration, const QString& boxUploadPath,
                       bool twoPass = false);
    void StartConverting();
    void StopConverting() override;
    bool isRunning() const;
    // Removes the ended jobs (states above 1); waiting and converting jobs keep their order.
    void CleanUp();
    // The outputs of the jobs that still wait or run (batch names must not meet them).
    QStringList pendingOutputs() const;
    // Reads a position from ffmpeg's "time=" status text.
    void CalculateCurrentConvertPosition(const QString& text);

    // ConvertQueueSource
    int count() const override { return int(ConvertQueue.size()); }
    Job job(int index) const override;
    double CurrentConvertPosition() const override { return m_position; }
    QString CurrentConvertPositionString() const override { return m_positionString; }
    double MovieDuration(int index) const override;
    QString TimeRemainingString(int index) const override;
    void cancelWaiting(int index) override;
    QString ProgressLog(int index) const;

    // The line of ffmpeg's messages that tells why a run failed.
    static QString lastMeaningfulLine(const QString& log);

signals:
    void DataAvailable(const QString& text);
    // After each run, with the job's output.
    void Completed(const QString& outputMovie);

private:
    void onData();
    void onCompleted(int exitCode);
    void run(const ConvertQueuePtr& job, int pass);
    // The position of the run in the whole job (both passes count half).
    void takePosition(double seconds);
    void takeLines(const QString& text, bool all);
    void finish(const ConvertQueuePtr& job, int exitCode, const QString& startError);
    // Tells the user why a job failed, from ffmpeg's own log.
    static void reportFailure(const ConvertQueueClass& job, int exitCode, const QString& startError);

    QPointer<Shell> m_shell;
    double m_position = 0;
    QString m_positionString;
    QString m_partial;
    quint64 m_run = 0;
    int m_pass = 0; // 0 one pass, else 1 or 2
};
