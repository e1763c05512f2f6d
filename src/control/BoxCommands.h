#pragma once
#include <QList>
#include <QObject>
#include <QString>

// The power questions and record choices that the Control page and the quick-control window
// share.
class BevelButton;

namespace BoxCommands {

// The standby button's caption is the last known power state: "Wake Up" while the receiver
// is in standby, "Standby" otherwise. Asks the receiver and sets it.
void showStandby(QObject* context, BevelButton* button);
// Whether the last known power state is awake.
bool awake(const BevelButton* button);

QString restartQuestion();
QString rebootQuestion();
QString deepSleepQuestion();

enum class Record { Current, Infinite, Start, Stop };

struct RecordEntry {
    QString text;
    Record what;
    bool enabled;
};
// The record entries for the current receiver: Enigma2 records the current event or for 10
// hours, Enigma1 starts or stops; another generation has none. usable: online and awake.
QList<RecordEntry> recordEntries(bool usable, bool recording);
// Sends the record command on the receiver work queue.
void record(QObject* context, Record what);

} // namespace BoxCommands
