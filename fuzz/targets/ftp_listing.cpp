// FTP listings (LIST answers): every entry has a name, and its path lies inside the folder.
#include "../FuzzTarget.h"

#include <QDateTime>

#include "platform/ftp/FTPListing.h"
#include "platform/sys/PathBytes.h"

FUZZ_TARGET(ftp_listing) {
    // As the engine reads a listing: a byte that is not UTF-8 stays as that byte.
    const QString text = PathBytes::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QString folder = QStringLiteral("/media/hdd");
    const FTPListing listing = FTPListing::Parse(folder, text, QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    for (const auto& item : listing.Items()) {
        FUZZ_CHECK(!item->Name().isEmpty(), item->Text());
        FUZZ_CHECK(item->Path() != folder && item->Path().startsWith(folder + QLatin1Char('/')),
                   item->Text());
        item->Type();
        item->LastModified().isValid();
    }
    listing.VisibleFiles();
    return 0;
}
