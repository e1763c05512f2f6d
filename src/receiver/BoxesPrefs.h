#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The stored form of the receiver list ("BoxesPrefsString" and the ".vlt" profile files):
// rows joined by CR, 22 cells a row joined by ",".
//
// A "," or line end typed into a name or password would shift every later cell on the next
// start, so inside a cell "%" is written as "%25", "," as "%2C", CR as "%0D" and LF as "%0A".
// Reading decodes only these four sequences, so lists written before (without any encoding)
// read as they did, but for an LF such a list kept inside a cell: it now ends the row there.
namespace BoxesPrefs {

// The cells of a receiver row.
enum Cell {
    Name = 0,
    Address = 1,
    Port = 2,
    User = 3,
    Password = 4,
    Model = 5,
    OS = 6,
    Internet = 7,
    ServerHttpPort = 8,
    ServerFtpPort = 9,
    ServerTelnetPort = 10,
    Https = 11,
    RestartAfterUpload = 12,
    RemoteControlType = 13,
    CableBox = 14,
    TvFormat = 15,
    PiconPath = 16,
    WebInterface = 17,
    Firmware = 18,
    Image = 19,
    FrontProcessor = 20,
    Tuners = 21,
};
inline constexpr int kCellCount = 22;

// The value used when the preference does not exist yet.
QString DefaultString();
// True while the list is still that default: its one example receiver, never edited nor
// found by a check. Nobody has set up a receiver yet, so nothing should be sent to it.
bool IsUntouchedDefault(const QString& text);
// The picon folder of a receiver whose picon cell is empty.
QString DefaultPiconPath();

QString EncodeCell(const QString& cell);
QString DecodeCell(const QString& cell);

// Rows of exactly 22 cells: missing cells empty, cells beyond the 22nd dropped. A row ends at
// CR, LF or CRLF (a profile file saved by an editor may use any of them); an empty line is no
// row, so an empty text or a line end after the last row adds none.
QList<QStringList> Parse(const QString& text);
// The text of the rows (each written with 22 cells); no CR after the last row.
QString Build(const QList<QStringList>& rows);

// A port as the receiver list may hold it: decimal digits with a value from 1 to 65535.
bool IsValidPort(const QString& text);

} // namespace BoxesPrefs
