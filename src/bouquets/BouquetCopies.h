#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include "bouquets/ChannelRows.h"

// Whole bouquets on the editor's clipboard ("Vltb"), UTF-8 (a byte of a name that is not,
// Latin-1 from an older PC tool, kept as it is): per bouquet its name line and a
// channel line of name NUL reference fields joined by NUL, the two lines ended by LF; the
// list's last row leaves off the final LF. Only names and references travel.
namespace BouquetCopies {

inline constexpr char kClipboardType[] = "Vltb";

struct Copied {
    QString name;
    QList<ChannelRows::Record> channels;
    bool operator==(const Copied& o) const { return name == o.name && channels == o.channels; }
};

// lastIsListEnd: the last copied bouquet is the list's last row.
QByteArray encode(const QList<Copied>& bouquets, bool lastIsListEnd);
// Lines in pairs while a pair has its second line; channel fields in pairs, a last field
// without partner left out.
QList<Copied> decode(const QByteArray& data);

} // namespace BouquetCopies
