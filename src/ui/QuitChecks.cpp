/*
 * Builds the text that lists running jobs by walking a table of flag and message pairs, so a job
 * without a row, such as bouquetEdits, never appears.
 */
#include "ui/QuitChecks.h"

#include "core/LanguageConstants.h"

namespace QuitChecks {

QString runningList(const RunningJobs& jobs) {
    namespace L = LanguageConstants;
    // The row order is the order of the lines: with streamToDisk and conversion set, the stream
    // line comes first, then the conversion line.
    const std::pair<bool, QString> lines[] = {
        {jobs.webInterface, L::kWebinterfaceIsActive()},
        {jobs.bouquetsChanged, L::kSettingsInBouquetToolHasChanged()},
        {jobs.streamToDisk, L::kStreamToDiskInProgress()},
        {jobs.streamToNetwork, L::kStreamToNetworkInProgress()},
        {jobs.conversion, L::kMovieConversionInProgress()},
        {jobs.movieDownload, L::kMovieDownloadInProgress()},
        {jobs.channelLogging, L::kChannelLoggingInProgress()},
    };
    QString list;
    for (const auto& [runs, text] : lines)
        if (runs)
            list += text + QLatin1Char('\n');
    return list;
}

} // namespace QuitChecks
