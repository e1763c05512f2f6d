#pragma once
// Language catalogues for tests: the "<code>.lang" files LanguageConstants reads.
#include <QByteArray>
#include <QString>

namespace TestCatalogue {
// Writes (or replaces) folder/<code>.lang with the UTF-8 text, "Key\tText" a line; false when
// the file could not be written.
bool write(const QString& folder, const QString& code, const QByteArray& utf8);
} // namespace TestCatalogue
