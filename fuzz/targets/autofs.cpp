// The receiver's automounter map: read, this computer's lines made anew, written, read again.
#include "../FuzzTarget.h"

#include "receiver/AutoNetworkClass.h"

FUZZ_TARGET(autofs) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    AutoNetworkClass::Classify({200, text});
    AutoNetworkClass map(text);
    map.LocalIP = [] { return QStringLiteral("192.168.1.10"); };
    map.RemoveMovieLocation = [](const QString&) {};
    // A folder and a mount name taken from the input's first line.
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    const QList<MountRow> rows = {{QStringLiteral("/home/u/") + first, AutoNetworkClass::CleanMountName(first), true},
                                  {QStringLiteral("/srv/movies"), QStringLiteral("movies"), false}};
    map.RemoveAllMacMovieLocations();
    map.RemoveAllMacLines();
    const QStringList others = map.myLines;
    map.CreateMacLines(rows);
    const QString written = map.GetAutoNetworkString();
    AutoNetworkClass again(written);
    FUZZ_CHECK(again.myLines == map.myLines, written);
    int mine = 0;
    for (const QString& line : again.myLines)
        mine += AutoNetworkClass::isMacLine(line, QStringLiteral("192.168.1.10")) ? 1 : 0;
    FUZZ_CHECK(mine >= 1, written);
    for (const QString& line : others)
        FUZZ_CHECK(again.myLines.contains(line), line);
    return 0;
}
