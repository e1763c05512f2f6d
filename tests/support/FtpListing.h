#pragma once
// Waiting for the FTP browser to show a folder.
#include <QSignalSpy>
#include <QString>

namespace FtpListing {

// Waits until shown (a spy on the browser's listingShown) has caught the listing of path; the
// listings shown before it (the browser's own first one, say) are passed over. No upper limit
// beyond the test's own.
inline bool waitForListing(QSignalSpy& shown, const QString& path) {
    for (qsizetype seen = 0;; ++seen) {
        while (shown.count() <= seen)
            if (!shown.wait(600000))
                return false;
        if (shown.at(seen).at(0).toString() == path)
            return true;
    }
}

} // namespace FtpListing
