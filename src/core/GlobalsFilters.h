#pragma once
#include <QString>

// Channel kinds by DVB service type: TV, HD-TV, radio and option from the four user lists
// (state().FilterTv ...), data for every other type.
namespace Globals {

void CreateFilterDictionary();
// The kind name of a service type (decimal text); "Data" for a type in no list.
QString getFilterDictonaryType(const QString& serviceType);
// "<kind>: <list joined by ', '>", or "Data ...".
QString getFilterValues(const QString& serviceType);
// The list of a kind name joined by ", "; "..." for data.
QString getFilterValuesFromName(const QString& kindName);

} // namespace Globals
