#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// A recording's ".eit" companion: one DVB event (event header, a short event descriptor and
// extended event descriptors) followed by the two bytes 0x50 0x0A. No widget in here.
namespace EitFile {

// The ten bytes of the event header before the descriptors loop (event id, start as MJD and
// BCD time, BCD duration) and the ISO 639 language of the descriptors.
struct Header {
    QByteArray event; // exactly 10 bytes
    QByteArray language = QByteArrayLiteral("DEU");
};

struct Event {
    Header header;
    QString title;
    QString shortText;
    QString extended;
};

// 45 18, 28 Oct 2009 04:25:00, 1:26:00, "DEU": the header when nothing better is known.
Header defaultHeader();
// The header kept from the recording's existing .eit; without one the start from the
// recording's Unix time and the duration from its length text ("m:ss" or "h:mm:ss"); fields
// that are unknown keep the defaults.
Header headerFor(const QByteArray& existingEit, qint64 unixStart, const QString& length);
// Event header bytes for a start (UTC) and a duration in seconds.
QByteArray eventBytes(quint16 eventId, qint64 unixStart, qint64 durationSeconds);

// Reads the first event of a file; none when the bytes hold no event header.
std::optional<Event> read(const QByteArray& bytes);

// A DVB text to bytes: ASCII that does not begin with a control character as it stands,
// other text behind a character-table selector (0x10 0x00 0x01 Latin-1, else 0x15 UTF-8).
QByteArray encodeText(const QString& text);
// DVB text bytes (with or without a selector) to text; 0x8A reads as a line break.
QString decodeText(const QByteArray& bytes);

struct Built {
    QByteArray bytes;
    QString error; // why nothing was built; empty on success
};
// The whole file. CR in the extended description becomes LF; pieces of at most 248 bytes
// (selector included) end between characters. Texts beyond the record's limits (title and
// short description 250 bytes together, 16 extended descriptors, a descriptors loop of
// 4095 bytes) are refused.
Built build(const Header& header, const QString& title, const QString& shortText, const QString& extended);

} // namespace EitFile
