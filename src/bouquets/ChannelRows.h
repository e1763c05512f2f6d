#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The channel rows the editor's lists hand each other: one record per row, the name shown,
// a NUL and the service reference. Drags ("inDr") join the records with CR, the channel
// clipboard ("Vltc") with LF; neither ends with a separator. The text is UTF-8; a byte of a name
// that is not (Latin-1 from an older PC tool) is kept as it is.
namespace ChannelRows {

inline constexpr char kDragType[] = "inDr";
inline constexpr char kClipboardType[] = "Vltc";

struct Record {
    QString name;
    QString reference;
    bool operator==(const Record& o) const { return name == o.name && reference == o.reference; }
};

QByteArray encode(const QList<Record>& records, char separator = '\r');
// Splits at the separator; the name is the text before the first NUL, the reference the text
// between the first NUL and the next (or the end). Empty records are skipped.
QList<Record> decode(const QByteArray& data, char separator = '\r');

} // namespace ChannelRows
