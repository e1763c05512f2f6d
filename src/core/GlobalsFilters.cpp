#include "core/GlobalsFilters.h"

#include "core/GlobalsDeps.h"
#include "core/GlobalsState.h"

namespace Globals {

void CreateFilterDictionary() {
    State& s = state();
    QHash<QString, QString> d;
    for (const QString& t : s.FilterTv)
        d.insert(t, LanguageConstants::kTV());
    for (const QString& t : s.FilterHdTv)
        d.insert(t, LanguageConstants::kHD());
    for (const QString& t : s.FilterRadio)
        d.insert(t, LanguageConstants::kRadio());
    for (const QString& t : s.FilterOption)
        d.insert(t, QStringLiteral("Option"));
    s.FilterDictionary = std::move(d);
}

QString getFilterDictonaryType(const QString& serviceType) {
    const auto& d = state().FilterDictionary;
    if (d) {
        const auto it = d->constFind(serviceType);
        if (it != d->constEnd())
            return it.value();
    }
    return QStringLiteral("Data");
}

namespace {
bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

const QStringList* listOfKind(const QString& kind) {
    const State& s = state();
    if (same(kind, LanguageConstants::kTV()))
        return &s.FilterTv;
    if (same(kind, LanguageConstants::kHD()))
        return &s.FilterHdTv;
    if (same(kind, LanguageConstants::kRadio()))
        return &s.FilterRadio;
    if (same(kind, QStringLiteral("option")))
        return &s.FilterOption;
    return nullptr;
}
} // namespace

QString getFilterValues(const QString& serviceType) {
    const QString kind = getFilterDictonaryType(serviceType);
    if (same(kind, QStringLiteral("data")))
        return QStringLiteral("Data ...");
    const QStringList* list = listOfKind(kind);
    return kind + QStringLiteral(": ") + (list ? list->join(QStringLiteral(", ")) : QString());
}

QString getFilterValuesFromName(const QString& kindName) {
    if (same(kindName, QStringLiteral("data")))
        return QStringLiteral("...");
    const QStringList* list = listOfKind(kindName);
    return list ? list->join(QStringLiteral(", ")) : QString();
}

} // namespace Globals
