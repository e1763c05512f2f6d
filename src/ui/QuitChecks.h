#pragma once
#include <QString>
#include <QtGlobal>

// What still runs when the program is to quit, in the order of the quit question.
struct RunningJobs {
    bool webInterface = false;
    bool bouquetsChanged = false;
    // Moves with every edit of the bouquet editor (not asked about at the quit).
    quint64 bouquetEdits = 0;
    bool streamToDisk = false;
    bool streamToNetwork = false;
    bool conversion = false;
    bool movieDownload = false;
    bool channelLogging = false;
};

namespace QuitChecks {

// One localized line, ended by "\n", for every job that runs; empty when nothing runs.
QString runningList(const RunningJobs& jobs);

} // namespace QuitChecks
