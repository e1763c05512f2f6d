#include "bouquets/ServiceUse.h"

#include <unordered_set>

#include "core/ChannelFiles.h"

namespace {

// References are ASCII in practice; folding only A-Z keeps the hash cheap and agrees with a
// comparison that ignores case for the characters that occur.
struct FoldedHash {
    size_t operator()(QStringView s) const noexcept {
        size_t h = 1469598103934665603ull;
        for (QChar c : s) {
            char16_t u = c.unicode();
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + 32);
            h = (h ^ u) * 1099511628211ull;
        }
        return h;
    }
};

struct FoldedEqual {
    bool operator()(QStringView a, QStringView b) const noexcept {
        return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
    }
};

using KeySet = std::unordered_set<QStringView, FoldedHash, FoldedEqual>;

// The key of a bouquet entry: the text before its own name, with one ":".
QStringView entryKey(const QString& reference) {
    const qsizetype cut = reference.indexOf(QLatin1String("::"));
    return cut < 0 ? QStringView(reference) : QStringView(reference).left(cut + 1);
}

QStringView field(QStringView reference, int index) {
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        start = reference.indexOf(QLatin1Char(':'), start);
        if (start < 0)
            return {};
        ++start;
    }
    const qsizetype end = reference.indexOf(QLatin1Char(':'), start);
    return reference.mid(start, end < 0 ? -1 : end - start);
}

} // namespace

namespace ServiceUse {

void markServices(const DbServiceList& services, const BouquetList& tv, const BouquetList& radio,
                  const QList<std::shared_ptr<AlternativesClass>>& alternatives) {
    // The views point into the model's own strings, which stay put during the call.
    KeySet used;
    used.reserve(size_t(services.size()));
    for (const BouquetList* list : {&tv, &radio})
        for (const auto& bouquet : *list)
            for (const auto& entry : bouquet->Channels)
                used.insert(entryKey(entry->Service));
    for (const auto& alternative : alternatives)
        for (const QString& ref : alternative->sRefs)
            used.insert(QStringView(ref));
    for (const auto& s : services) {
        const QString ref = s->ServiceRef();
        s->ServiceIsInUse = used.count(QStringView(ref)) > 0;
    }
}

bool namesDatabaseService(const QString& entryReference) {
    const QStringView ref(entryReference);
    return field(ref, 1) == u"0" && !ChannelFiles::isIptvReference(ref);
}

int pruneMissing(const BouquetList& bouquets, const DbServiceList& services) {
    std::vector<QString> refs;
    refs.reserve(size_t(services.size()));
    KeySet loaded;
    loaded.reserve(size_t(services.size()));
    for (const auto& s : services) {
        refs.push_back(s->ServiceRef());
        loaded.insert(QStringView(refs.back()));
    }
    int removed = 0;
    for (const auto& bouquet : bouquets)
        removed += int(bouquet->Channels.removeIf([&loaded](const std::shared_ptr<Bouquet>& e) {
            return namesDatabaseService(e->Service) && loaded.count(entryKey(e->Service)) == 0;
        }));
    return removed;
}

} // namespace ServiceUse
