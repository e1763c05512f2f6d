#pragma once
#include <QFileInfo>
#include <QFont>
#include <QString>

// Small text operations on names, paths, service references and command lines.
// Positions count from 1; searches and replacements ignore letter case, except Equals
// and StringCompare, which compare exactly.
namespace Globals {

// Fields: the pieces between occurrences of a separator (letter case ignored). The empty
// text has no fields; a field beyond the last is empty. n counts from 1.
qsizetype CountFields(const QString& text, const QString& separator);
QString NthField(const QString& text, const QString& separator, qsizetype n);
// The number at the start of a text (blanks, sign, digits, fraction, exponent); 0 when the
// text does not begin with one.
double Val(const QString& text);
// Val as a whole number, the fraction dropped; 0 when it does not fit 32 bits.
qint32 ValInt32(const QString& text);

QString Remove(const QString& text, const QString& part);
QString RemoveAll(const QString& text, const QString& part);
void RemoveChar(QString& text, const QString& part);
QString RemoveMultibleSpaces(const QString& text);
QString ReplaceText(const QString& text, qsizetype position, const QString& newText);
QString NthFieldReplace(const QString& text, const QString& separator, qsizetype n, const QString& value);
QString RemoveLastNthField(const QString& text, const QString& separator, bool dropTrailingSeparator);
QString RemoveFirstPart(const QString& text, const QString& separator, qsizetype n);
// Every ":" removed, then every "&amp;" turned into "+". Outside names that become file
// names go through SafeFileName (GlobalsFiles.h) as well.
QString FileNameSave(const QString& text);

// "." and the last "."-field; empty when the name has no ".".
QString getSuffix(const QString& fileName);
QString Suffix(const QString& fileName, bool withDot);
QString Suffix(const QFileInfo& item);
QString RemoveSuffix(const QString& text, const QString& separator);
QString ReplaceSuffix(const QString& fileName, const QString& newSuffix);

bool Contains(const QString& text, const QString& part);
bool BeginWith(const QString& text, const QString& prefix);
bool Equals(const QString& text, const QString& other);
bool StringCompare(const QString& text, const QString& other);
QString BooleanToString(bool value);
bool StringToBoolean(const QString& text);
QString AsString(qint32 number);
QString AsString(double number);

QString QuotedString(const QString& text, bool single);
// The text as one word for a POSIX shell: in single quotes, a single quote inside
// becoming '\''. A receiver's shell reads its lines from a terminal, whose line discipline and
// line editor act on control bytes (DEL erases, ^U kills the line, Tab completes, ...) and whose
// UTF-8 line editor drops or changes bytes that are no UTF-8: these (C0 controls but CR and LF,
// DEL, and the bytes PathBytes keeps) are made by the shell itself, as "$(printf '\ooo')". The
// line holds only printable text then. CR and LF stay as they are, so that a caller's check for a
// line break still sees them: "$(...)" would drop a trailing LF.
QString ShellQuoted(const QString& text);
// The same word in double quotes ("\", "\"", "$" and "`" escaped), for lines that keep that form.
QString ShellDoubleQuoted(const QString& text);
// The position of the first C0 control character or DEL in text (what a terminal acts on when
// it is typed), or -1.
qsizetype ControlCharacterAt(const QString& text);
// How a message names such a character: "Control-C (byte 0x03)", "a line feed (byte 0x0A)".
QString ControlCharacterName(QChar c);
QString BracketString(const QString& text);
// Texts written for the original platform and many receiver answers end lines with CR (or
// CR LF); Qt's labels break lines only at LF, so a shown text gets LF line ends.
QString ShownLines(const QString& text);
QString FillUpString(const QString& text, qsizetype length, const QString& fill, bool inFront);
QString FormatHex(const QString& hexText, qsizetype width);
// Shortens text with an ellipsis so that it fits width pixels in font (the application's
// font by default). code 0x4000 cuts in the middle (what every caller asks for); other
// codes cut at the end.
QString TruncateString(const QString& text, int width, int code, const QFont& font = QFont());

// count + 1 random letters and digits from the system's secure random source.
QString GeneratePassword(qint32 count);
QString ConvertContainerSeparator();
QString ConvertPresetSeparator();

} // namespace Globals
