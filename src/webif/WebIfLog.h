#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QMutex;

// The rows of the web-interface log and their file: one row a line, lines separated by CR
// (none after the last), the three cells (time, client address, action) separated by NUL.
namespace WebIfLog {

inline constexpr int kMaxRows = 400;
inline constexpr const char* kFileName = "Veltrano_Web_Interface_Log.text";

using Row = QStringList; // time, address, action

// A cell as the log keeps it: control characters (CR, LF, NUL, ...) of a client's text
// become blanks, so one request stays one row.
QString cell(const QString& text);
// The rows of a log file; a line without NUL is all time cell, text behind a third NUL is
// dropped, an empty file gives no row.
QList<Row> parse(const QByteArray& bytes);
// The file text of rows, cells joined by separator (NUL for the log file, TAB for Save As).
QByteArray join(const QList<Row>& rows, QChar separator);
// The log file's path in the program's files folder.
QString filePath();

// The log file is read and written under this lock: rows logged while the log window is
// closed are added to it off the GUI thread.
QMutex& fileLock();
// Writes bytes in place of path's file (beside it, then swapped in), readable by the user only.
bool writePrivate(const QString& path, const QByteArray& bytes);
// Writes the copy of the log the user saves as text at path: the user names shown in it may be
// a password typed in the wrong field, so a new file is the owner's alone; one it replaces keeps
// the mode the user gave it.
bool writeCopy(const QString& path, const QByteArray& bytes);
// Adds rows to the log file off the GUI thread, keeping the newest kMaxRows; in order.
void appendToFile(const QList<Row>& rows);
// Waits until the rows handed to appendToFile are in the file.
void waitForFile();

} // namespace WebIfLog
