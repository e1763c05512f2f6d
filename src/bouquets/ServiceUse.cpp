#include "bouquets/ServiceUse.h"

#include <QList>
#include <vector>

#include "core/ChannelFiles.h"

namespace {

quint64 foldedHash(QStringView s) {
    return ChannelFiles::referenceHash(s);
}

inline char16_t fold(char16_t u) {
    return (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
}

bool foldedEqual(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    const QChar* x = a.data();
    const QChar* y = b.data();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (x[i] != y[i] && fold(x[i].unicode()) != fold(y[i].unicode()))
            return a.compare(b, Qt::CaseInsensitive) == 0;
    return true;
}

// The loaded services by reference hash (never 0), sized once: of several services with one
// reference the later holds the slot, as the receiver keeps the later of two equal keys. Marking
// in use compares hashes only: it runs after every edit over every service, and touching each
// string again would cost more than all the rest. Two different references with one 64-bit hash
// each keep a slot of their own, and an entry with that hash marks both: a collision can only
// keep an unused service marked in use, never drop a used one.
class ServiceTable {
public:
    explicit ServiceTable(const DbServiceList& services) : m_services(services) {
        size_t n = 16;
        while (n < size_t(services.size()) * 2)
            n *= 2;
        m_slots.assign(n, Slot{});
        m_mask = n - 1;
        for (qsizetype i = 0; i < services.size(); ++i)
            insert(i);
    }
    // Marks the service (or, after a collision, services) held under hash h.
    void mark(quint64 h) const {
        for (size_t i = h & m_mask; m_slots[i].hash; i = (i + 1) & m_mask)
            if (m_slots[i].hash == h)
                m_services[m_slots[i].index]->ServiceIsInUse = true;
    }

private:
    struct Slot {
        quint64 hash = 0;
        qsizetype index = 0;
    };
    void insert(qsizetype index) {
        const quint64 h = m_services[index]->ServiceRefHash();
        for (size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (!slot.hash) {
                slot = {h, index};
                return;
            }
            if (slot.hash == h && m_services[slot.index]->ServiceRef().compare(
                                      m_services[index]->ServiceRef(), Qt::CaseInsensitive) == 0) {
                slot.index = index;
                return;
            }
        }
    }
    const DbServiceList& m_services;
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

// An open-addressing set of views into strings that outlive it (the model's own), sized once.
class KeySet {
public:
    explicit KeySet(qsizetype expected) {
        qsizetype n = 16;
        while (n < expected * 2)
            n *= 2;
        m_slots.resize(n);
        m_mask = quint64(n - 1);
    }
    void insert(QStringView key) {
        const quint64 h = foldedHash(key);
        for (quint64 i = h & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[qsizetype(i)];
            if (!slot.used) {
                slot = {h, key, true};
                if (++m_count * 2 > m_slots.size())
                    grow();
                return;
            }
            if (slot.hash == h && foldedEqual(slot.key, key))
                return;
        }
    }
    bool contains(QStringView key) const {
        const quint64 h = foldedHash(key);
        for (quint64 i = h & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[qsizetype(i)];
            if (!slot.used)
                return false;
            if (slot.hash == h && foldedEqual(slot.key, key))
                return true;
        }
    }

private:
    struct Slot {
        quint64 hash = 0;
        QStringView key;
        bool used = false;
    };
    void grow() {
        QList<Slot> old;
        old.swap(m_slots);
        m_slots.resize(old.size() * 2);
        m_mask = quint64(m_slots.size() - 1);
        m_count = 0;
        for (const Slot& s : old)
            if (s.used)
                insert(s.key);
    }
    QList<Slot> m_slots;
    quint64 m_mask = 0;
    qsizetype m_count = 0;
};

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
    for (const auto& s : services)
        s->ServiceIsInUse = false;
    const ServiceTable table(services);
    for (const BouquetList* list : {&tv, &radio})
        for (const auto& bouquet : *list)
            for (const auto& entry : bouquet->Channels)
                table.mark(foldedHash(entryKey(entry->Service)));
    for (const auto& alternative : alternatives)
        for (const QString& ref : alternative->sRefs)
            table.mark(foldedHash(ref));
}

bool namesDatabaseService(const QString& entryReference) {
    const QStringView ref(entryReference);
    return field(ref, 1) == u"0" && !ChannelFiles::isIptvReference(ref);
}

int pruneMissing(const BouquetList& bouquets, const DbServiceList& services) {
    std::vector<QString> refs;
    refs.reserve(size_t(services.size()));
    KeySet loaded(services.size());
    for (const auto& s : services) {
        refs.push_back(s->ServiceRef());
        loaded.insert(QStringView(refs.back()));
    }
    int removed = 0;
    for (const auto& bouquet : bouquets)
        removed += int(bouquet->Channels.removeIf([&loaded](const std::shared_ptr<Bouquet>& e) {
            return namesDatabaseService(e->Service) && !loaded.contains(entryKey(e->Service));
        }));
    return removed;
}

} // namespace ServiceUse
