#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The receiver's list of movie tags ("/etc/enigma2/movietags"): one tag a line. No widget.
namespace MovieTagFile {

// The tags of the file's text: CR, LF and CR LF end a line, lines are trimmed, empty ones
// skipped; the file's order, repeats kept.
QStringList parse(const QString& text);
// The file's bytes: the tags joined by LF, nothing after the last.
QByteArray compose(const QStringList& tags);

// The file's text from the receiver's answer: the text for 200, an empty list for 404 or
// for a 200 message that names the file (no file yet); none for anything else (no answer, an error page), which must never be taken
// for the list.
std::optional<QString> fromAnswer(int status, const QByteArray& data);


} // namespace MovieTagFile
