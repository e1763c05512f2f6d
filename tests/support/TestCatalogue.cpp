/*
 * Puts a language catalogue on disk byte for byte.
 */
#include "support/TestCatalogue.h"

#include <QFile>

namespace TestCatalogue {

bool write(const QString& folder, const QString& code, const QByteArray& utf8) {
    QFile f(folder + "/" + code + ".lang");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = f.write(utf8) == utf8.size();
    f.close();
    // Closing flushes Qt's buffer, so a full disk may show only in error() here.
    return written && f.error() == QFileDevice::NoError;
}

} // namespace TestCatalogue
