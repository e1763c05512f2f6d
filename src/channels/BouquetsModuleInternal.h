#pragma once
#include <QString>

// Shared between the BouquetsModule source files; not for other modules.
namespace BouquetsModule::detail {

// The writers with every file's outcome counted (a settings folder is only swapped in when
// every file of the set was written).
bool saveAlternatives(const QString& folder);
bool saveBlackAndWhiteList(const QString& folder);
bool createTvRadioEpl(const QString& folder, bool* tvWritten);

// The bouquet file an index line names ("userbouquet." / "autobouquet." on); empty when it
// names none.
QString indexLineFileName(const QString& line);
// The bouquet file an Enigma1 list line names (its last "/"-field).
QString eplLineFileName(const QString& line);

enum class ReadResult { Ok, Missing, Unreadable, CutOff };
// Reads a file of a settings set whole. A file that ends inside a line was cut short: it is
// reported (file and line), kept in State::ReadError and answered CutOff.
ReadResult readSetFile(const QString& path, QString& text);

// The names (as in the folder) of the folder's items that make up a settings set of the
// given generations: the service database, satellites.xml, the index files and the bouquet
// files they name; with extras also the alternatives and the parental lists.
QStringList settingsSetItems(const QString& folder, bool enigma1, bool enigma2, bool extras);

// Points the alternatives entries of a bouquet read in add-only mode at the names their
// files were given (BouquetsModule::State::AddedAlternativesRenames).
void applyAlternativesRenames(class Bouquet& bouquet);

// Has the bouquet editor show the user bouquet list it shows again.
void refreshEditor();

// Field at a separator, letter case ignored for the separator.
QString fieldCI(const QString& text, const QString& separator, qsizetype n);
qsizetype fieldCountCI(const QString& text, const QString& separator);
// text without the first occurrence of part (letter case ignored).
QString removeFirst(const QString& text, const QString& part);

} // namespace BouquetsModule::detail
