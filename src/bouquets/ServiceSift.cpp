#include "bouquets/ServiceSift.h"

#include "channels/DbService.h"
#include "core/GlobalsFilters.h"
#include "core/LanguageConstants.h"

ServiceFilter::ServiceFilter()
    : tvKind(LanguageConstants::kTV()), hdKind(LanguageConstants::kHD()), radioKind(LanguageConstants::kRadio()) {}

bool ServiceFilter::passes(const DbService& s, bool checkType) const {
    if (satellite && s.SatName.compare(*satellite, Qt::CaseInsensitive) != 0)
        return false;
    if (provider && s.Provider.compare(*provider, Qt::CaseInsensitive) != 0)
        return false;
    if (ftaOnly && s.Encrypted())
        return false;
    if (!checkType || (all && !dataOnly))
        return true;
    // The kind is looked up only when a type decides.
    const QString kind = Globals::getFilterDictonaryType(s.TypeNumString());
    if (dataOnly)
        return kind == QLatin1String("Data");
    return (tv && kind == tvKind) || (hd && kind == hdKind) || (radio && kind == radioKind);
}

namespace ServiceSearch {

bool matches(const QString& name, const QString& text, int condition) {
    switch (condition) {
    case BeginsWith:
        return name.startsWith(text, Qt::CaseInsensitive);
    case Equals:
        return name.compare(text, Qt::CaseInsensitive) == 0;
    default:
        return name.contains(text, Qt::CaseInsensitive);
    }
}

} // namespace ServiceSearch
