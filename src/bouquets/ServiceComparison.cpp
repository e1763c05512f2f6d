#include "bouquets/ServiceComparison.h"

#include <QHash>
#include <QVarLengthArray>

namespace ServiceComparison {

Result compare(const DbServiceList& loaded, const DbServiceList& saved) {
    Result r;
    // The saved services of each reference in their order, consumed from the front.
    struct Queue {
        QVarLengthArray<qsizetype, 2> indexes;
        qsizetype next = 0;
    };
    QHash<QString, Queue> byReference;
    byReference.reserve(saved.size());
    QList<bool> matched(saved.size(), false);
    for (qsizetype i = 0; i < saved.size(); ++i)
        byReference[saved[i]->ServiceRef().toLower()].indexes.append(i);

    for (const auto& service : loaded) {
        service->CompareName.clear();
        service->CompareProvider.clear();
        service->CompareNew = false;
        const auto it = byReference.find(service->ServiceRef().toLower());
        if (it == byReference.end() || it->next >= it->indexes.size()) {
            service->CompareNew = true;
            ++r.newCount;
            r.compared.append(service);
            continue;
        }
        const qsizetype index = it->indexes[it->next++];
        matched[index] = true;
        const DbService& old = *saved[index];
        const QString oldName = old.DisplayName();
        if (oldName.compare(service->DisplayName(), Qt::CaseInsensitive) != 0 ||
            old.Provider.compare(service->Provider, Qt::CaseInsensitive) != 0) {
            // Both, even when only one differs; a display name is never empty.
            service->CompareName = oldName;
            service->CompareProvider = old.Provider;
            ++r.changedCount;
            r.compared.append(service);
        }
    }
    for (qsizetype i = 0; i < saved.size(); ++i)
        if (!matched[i])
            r.deleted.append(saved[i]);
    return r;
}

} // namespace ServiceComparison
