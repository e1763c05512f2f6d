#include "bouquets/BouquetImport.h"

#include <QFile>
#include <QFileInfo>

#include "channels/BouquetsModule.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

namespace BouquetImport {

QStringList bouquetFiles(const QString& folder, const QString& kind) {
    QStringList out;
    const QString suffix = QLatin1Char('.') + kind;
    const QString index = QStringLiteral("bouquets.") + kind;
    // Names as the disk spells them: a bouquet file named in Latin-1 is read like any other.
    const QString dir = QFileInfo(folder).absoluteFilePath();
    for (const QString& name : FolderWalk::files(dir, false))
        if (name.endsWith(suffix, Qt::CaseInsensitive) && name.compare(index, Qt::CaseInsensitive) != 0)
            out << dir + QLatin1Char('/') + name;
    return out;
}

QString bouquetName(const QString& file) {
    QFile f;
    if (!PathBytes::openForReading(f, file))
        return QString();
    QString line = QString::fromUtf8(f.readLine());
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    // A file with CR line ends is one "line" here: its name is the part before the first CR.
    line = line.section(QLatin1Char('\r'), 0, 0);
    const qsizetype at = line.indexOf(QLatin1String("#NAME "), 0, Qt::CaseInsensitive);
    if (at >= 0)
        line.remove(at, 6);
    return line;
}

BouquetList readFolder(const QString& folder, const QString& kind,
                       const std::function<void(const QString& name)>& reading) {
    BouquetList out;
    for (const QString& file : bouquetFiles(folder, kind)) {
        auto bouquet = std::make_shared<Bouquet>();
        bouquet->Name = bouquetName(file);
        if (reading)
            reading(bouquet->Name);
        BouquetsModule::GetNameAndChannelsFromBouquetFile(file, *bouquet);
        out.append(bouquet);
    }
    return out;
}

} // namespace BouquetImport
