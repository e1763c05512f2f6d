#include "bouquets/ServiceComparison.h"

#include <QHash>
#include <QVarLengthArray>

namespace ServiceComparison {

namespace {

// A reference as a hash key, letter case aside, without a lower-cased copy of each one.
struct ReferenceKey {
    QString text;
    bool operator==(const ReferenceKey& o) const { return text.compare(o.text, Qt::CaseInsensitive) == 0; }
};

size_t qHash(const ReferenceKey& key, size_t seed = 0) {
    size_t h = seed;
    for (const QChar c : key.text)
        h = h * 31 + QChar::toCaseFolded(c.unicode());
    return h;
}

} // namespace

Result compare(const DbServiceList& loaded, const DbServiceList& saved) {
    Result r;
    // The saved services of each reference in their order, consumed from the front.
    struct Queue {
        QVarLengthArray<qsizetype, 2> indexes;
        qsizetype next = 0;
    };
    QHash<ReferenceKey, Queue> byReference;
    byReference.reserve(saved.size());
    QList<bool> matched(saved.size(), false);
    for (qsizetype i = 0; i < saved.size(); ++i)
        byReference[ReferenceKey{saved[i]->ServiceRef()}].indexes.append(i);

    for (const auto& service : loaded) {
        service->setCompared(QString(), QString());
        service->CompareNew = false;
        const auto it = byReference.find(ReferenceKey{service->ServiceRef()});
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
            service->setCompared(oldName, old.Provider);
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
