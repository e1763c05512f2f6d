#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>

class Timer;

// Channel-event logging: while it runs, the current receiver is asked every 10 seconds what
// it shows, and a record is appended to the log file whenever the running event's name has
// changed. The file is UTF-8 throughout; lines inside a record end in CR, and every write
// ends with a line feed.
class ChannelLogger : public QObject {
    Q_OBJECT
public:
    explicit ChannelLogger(QObject* parent = nullptr);

    // ChannelLogFile: none (empty) until logging was started once; kept after a stop.
    QString ChannelLogFile;
    // The event name of the last record written.
    QString LastLogEvent;

    // Creates the file anew with its first line and starts the timer; false (logging stays
    // off, why in *why where given) when the file cannot be created.
    bool start(const QString& path, const QDateTime& now = QDateTime::currentDateTime(),
               QString* why = nullptr);
    void stop();
    bool isRunning() const;
    // ChannelLoggingTimer's mode: 0 off, 2 repeating.
    int timerMode() const;
    Timer* timer() const { return m_timer; }

    // One step: ask the receiver (on the receiver work queue) and log what it answered.
    // Skipped while the previous step still waits for its answer.
    void step();
    bool stepRunning() const { return m_stepRunning; }

    // What a step does with an answer. An event name that is empty or the parser's
    // "not!found" means the receiver did not answer: nothing is logged and the last event is
    // kept. Returns true when a record was appended.
    bool logAnswer(const QString& serviceName, const QString& eventName, const QString& description,
                   const QString& extended, const QDateTime& now = QDateTime::currentDateTime());

    static QString firstLine(const QDateTime& now);
    static QString record(const QString& serviceName, const QString& eventName, const QString& description,
                          const QString& extended, const QDateTime& now);

signals:
    void recordWritten();
    void stepFinished();

private:
    Timer* m_timer;
    bool m_stepRunning = false;
};
