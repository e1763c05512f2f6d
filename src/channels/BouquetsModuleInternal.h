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

// Points the alternatives entries of a bouquet read in add-only mode at the names their
// files were given (BouquetsModule::State::AddedAlternativesRenames).
void applyAlternativesRenames(class Bouquet& bouquet);

// Field at a separator, letter case ignored for the separator.
QString fieldCI(const QString& text, const QString& separator, qsizetype n);
qsizetype fieldCountCI(const QString& text, const QString& separator);
// text without the first occurrence of part (letter case ignored).
QString removeFirst(const QString& text, const QString& part);

} // namespace BouquetsModule::detail
