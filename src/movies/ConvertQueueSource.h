#pragma once
#include <QString>

// The conversion queue (the main window's ffmpeg jobs) as its window reads it. The conversion
// runner implements it and makes itself current; without one the queue is empty.
class ConvertQueueSource {
public:
    struct Job {
        QString OutputMovie; // the output file
        // 0 waiting, 1 converting, 2 complete, 3 aborted, 4 canceled, 5 failed.
        qint32 Status = 0;
        QString ConvertString; // the ffmpeg command line, as shown in the log
        QString ProgressLog;
        QString ErrorMessage;
        QString StatusText; // "waiting...", "converting...", "Complete! - 0:01:02", ...
    };

    virtual ~ConvertQueueSource() = default;
    virtual int count() const = 0;
    virtual Job job(int index) const = 0;
    // Seconds of the running job converted so far, and as ffmpeg printed them.
    virtual double CurrentConvertPosition() const = 0;
    virtual QString CurrentConvertPositionString() const = 0;
    virtual double MovieDuration(int index) const = 0;
    virtual QString TimeRemainingString(int index) const = 0;
    // Stops the running job (aborted); the next waiting one starts.
    virtual void StopConverting() = 0;
    // A waiting job becomes canceled.
    virtual void cancelWaiting(int index) = 0;

    static ConvertQueueSource* current();
    static void setCurrent(ConvertQueueSource* source);
};
