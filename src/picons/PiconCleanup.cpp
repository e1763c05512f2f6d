/*
 * Picks from the listed picons the files a clean-up would delete and words the question asked
 * first; nothing is deleted here. The two selections are independent, so a file can appear in
 * both.
 */
#include "picons/PiconCleanup.h"

#include "core/LanguageConstants.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPicons.h"

namespace L = LanguageConstants;

namespace PiconCleanup {

bool settingsLoaded() {
    // One kind of user bouquet, TV or radio, is enough. unusedFiles() does not ask this itself;
    // its caller has to.
    const Dreambox::State& s = Dreambox::state();
    return !s.UserTvBouquet.isEmpty() || !s.UserRadioBouquet.isEmpty();
}

QStringList unusedFiles(const QList<Row>& rows, const std::function<bool(const QString&)>& inUse) {
    QStringList files;
    const QString sub = L::kSUB_CHANNEL();
    const QString special = L::kSPEACIAL_PICON();
    for (const Row& r : rows) {
        // Rows are recognised by the text shown, so names must come from the same
        // LanguageConstants texts; letter case is ignored.
        if (r.name.compare(sub, Qt::CaseInsensitive) == 0 || r.name.compare(special, Qt::CaseInsensitive) == 0)
            continue;
        if (!inUse(Globals::PiconFileToServiceReference(r.file)))
            files << r.file;
    }
    return files;
}

QStringList unknownFiles(const QList<Row>& rows) {
    QStringList files;
    const QString unknown = L::kUnknown();
    for (const Row& r : rows)
        if (r.name.compare(unknown, Qt::CaseInsensitive) == 0)
            files << r.file;
    return files;
}

QString question(int count) {
    return L::kReallyDelete() + QLatin1Char(' ') + QString::number(count) +
           (count == 1 ? QStringLiteral(" Picon ?") : QStringLiteral(" Picons ?"));
}

} // namespace PiconCleanup
