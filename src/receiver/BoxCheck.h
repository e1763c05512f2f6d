#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// The receiver check: whether the current receiver answers, its firmware generation (from
// "/xml/boxinfo" on Enigma1 and "/web/about" on Enigma2), model, versions and tuners.
namespace BoxCheck {

struct Result {
    bool found = false;
    QString model;        // in capitals, or "UNKNOWN"
    QString os;           // "enigma1" or "enigma2"
    QString webInterface; // "Open Webif: " + version on Open Webif receivers
    QString firmware;
    QString image;
    QString frontProcessor;
    QStringList tuners; // "name: type"; empty when none were reported
    QString errorText;  // what the user is told when not found
};

// The probes, on the calling thread's receiver (Dreambox::state()): a ping, then the Enigma1
// and the Enigma2 page, 5 seconds each. Blocking; writes the check's lines to the debug log.
// Values never hold a "," (blanks instead) and a missing tag gives "UNKNOWN". Once cancelled
// is set, no further probe is sent (the result is then not found).
Result detect(const std::atomic_bool* cancelled = nullptr);

// The floating info window's text while the check runs.
QString ProgressText();
// The tuner lines joined by CR, or "Tuner: unknown".
QString TunerText(const Result& result);
// What the check stores: commas as blanks, a missing tag ("not!found") as "UNKNOWN".
QString CleanValue(const QString& value);

// Stores a result in the selected row and the current receiver (GUI thread): found, the
// model and generation through the Boxes-page write-through, cells 17 to 21 and the
// receiver's versions; not found, the offline flag. The row is then selected again.
void apply(const Result& result);

// The whole check as the Check Box button runs it: the current receiver goes online, the
// info window shows the progress, the probes run on the receiver work queue, and done gets
// the result on the GUI thread after apply (when it still belongs to the current receiver).
// Cancel in the info window ends it: the offline flag goes back to what it was, nothing is
// applied and done is not called. Its end starts the panes afresh, so while the bouquet editor
// holds unsaved changes it asks first (BoxesTable::mayStartAfresh), and again at the end for
// changes made meanwhile; a Cancel there leaves everything as it was (nothing starts, or
// nothing is applied and done is not called).
void start(QObject* context, std::function<void(const Result&)> done);

} // namespace BoxCheck
