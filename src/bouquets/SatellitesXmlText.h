#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringConverter>

// satellites.xml and terrestrial.xml as the receiver file editor holds them: the file's bytes
// as text and back, and the satellite entries that the removal dialog lists and cuts out.
namespace SatellitesXmlText {

// The file's text: UTF-8 when the bytes are valid UTF-8, else Latin-1 (every byte one
// character). encoding tells which, for writing the text back the same way.
QString decode(const QByteArray& bytes, QStringConverter::Encoding* encoding = nullptr);
// The text in the encoding it was read in; a Latin-1 text that gained characters outside
// Latin-1 goes out as UTF-8 (nothing typed is lost).
QByteArray encode(const QString& text, QStringConverter::Encoding encoding);

// The names of the "<sat " entries (the first quoted attribute of each start tag), sorted,
// duplicates included.
QStringList satelliteNames(const QString& text);
// Every line end (CR LF, CR, LF) as LF.
QString withLfLineEnds(const QString& text);
// Removes the first entry named name: from its "<sat name=\"name\"" start tag through its
// "</sat>", or the start tag alone when it closes itself ("/>"). When the line that held it
// is left with blanks and tabs only, that line goes too. False when no such entry exists
// (the text is then unchanged).
bool removeSatellite(QString& text, const QString& name);

} // namespace SatellitesXmlText
