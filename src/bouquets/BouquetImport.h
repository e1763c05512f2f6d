#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "receiver/Bouquet.h"

// Reading the user bouquet files of one kind from a folder on the computer, for the import
// dialog: the files ending in "." + kind ("tv" or "radio", any case) other than the index
// "bouquets." + kind, in name order, each read by the settings folder's own bouquet reader.
namespace BouquetImport {

// The bouquet files' paths.
QStringList bouquetFiles(const QString& folder, const QString& kind);
// The file's first line without "#NAME "; empty when it cannot be read.
QString bouquetName(const QString& file);
// One bouquet per file; a file that cannot be read gives a bouquet with its name line (or
// none) and no entries. reading(name) runs before each file.
BouquetList readFolder(const QString& folder, const QString& kind,
                       const std::function<void(const QString& name)>& reading = {});

} // namespace BouquetImport
