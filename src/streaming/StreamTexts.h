#pragma once
#include <QDateTime>
#include <QHostAddress>
#include <QString>
#include <QStringList>

class EpgClass;

// The streaming pane's texts, addresses and VLC argument lists, without a widget, so they are
// tested as tables.
namespace StreamTexts {

// "Tom & Jerry (Cartoon)". The labels show their text as it stands, so an "&" is not doubled
// for them.
QString eventNameLabel(const QString& name, const QString& description);
// Seconds as rounded minutes, "90 min"; atLeastZero: a negative value shows "0 min".
QString minutesText(qint64 seconds, bool atLeastZero = false);
// The receiver's line break inside event texts (U+008A) as a line end.
QString withLineBreaks(const QString& text);

// The description area for a selected channel row: title (description), the time line with
// the minutes left, two line ends and the long description, entities decoded.
QString selectedEventText(const EpgClass& e, const QDateTime& now);
// The Info message of a row: title (channel), times with the whole length, description.
QString eventInfoText(const EpgClass& e);
// The tooltip of a row: the event and the next one, as the receiver sent them.
QString eventToolTip(const EpgClass& e);

// The file name offered for a recording of the event title (".ts" not included): character
// references decoded once (a title that arrives decoded keeps a bare "&"), then "&" as "+",
// "/" and ":" as "-", "(" ")" as "[" "]", apostrophes and leading dots gone, and nothing else
// changed but what a file name cannot hold: no NUL, and short enough that ".ts" still fits in
// 255 bytes.
QString suggestedRecordingName(const QString& title);

// VLC arguments of a recording of input into file.
QStringList recordingArgs(const QString& input, const QString& file, bool allAudioTracks);
// VLC arguments playing a growing recording file.
QStringList playFileArgs(const QString& file, bool fullScreen, bool deinterlace, const QString& deinterlaceMode);

// The network stream's address for a web client: the local address when the client is this
// computer or in its subnet (localPrefixLength bits), else the outside name; without an outside
// name the local address. login is "user:password@" or empty.
QString networkStreamURL(const QString& outsideName, const QString& localAddress, int localPrefixLength,
                         const QString& clientAddress, const QString& port, const QString& login);
// "user:password@" when both are set, else empty.
QString streamLogin(const QString& user, const QString& password);

// The recording-length sheet: a date built from parts, values out of range carried into the
// next larger unit (minute 75 of hour 20 is 21:15, month 13 is January of the next year).
QDateTime dateFromParts(int year, int month, int day, int hour, int minute);
// Whole minutes from start to end, rounded up.
qint64 lengthInMinutes(const QDateTime& start, const QDateTime& end);
// The number a field's text begins with (a leading minus included), 0 without one.
qint64 leadingNumber(const QString& text);

} // namespace StreamTexts
