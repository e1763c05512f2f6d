// Providers and satellites of the loaded services, lookups, names of bouquet lines.
#include <QSet>

#include <algorithm>

#include "channels/BouquetsModule.h"
#include "core/ChannelFiles.h"
#include "channels/ServiceModul.h"
#include "core/LanguageConstants.h"
#include "receiver/Dreambox.h"

namespace ServiceModul {

void SetAllBoxProvider() {
    State& s = state();
    s.BoxProvider.clear();
    QSet<QString> seen;
    for (const auto& service : s.myServices) {
        if (!seen.contains(service->Provider)) {
            seen.insert(service->Provider);
            s.BoxProvider.append(service->Provider);
        }
    }
}

void AddToBoxProviders(const QString& provider) {
    for (const QString& p : state().BoxProvider) {
        if (p.compare(provider, Qt::CaseInsensitive) == 0)
            return;
    }
    state().BoxProvider.append(provider);
}

void SetAllBoxSatellites() {
    State& s = state();
    s.BoxSatellites.clear();
    QSet<QString> seen;
    // Services of one position share their name's text: each text is looked at once.
    QSet<const QChar*> looked;
    for (const auto& service : s.myServices) {
        if (!service->SatName.isEmpty() && looked.contains(service->SatName.constData()))
            continue;
        looked.insert(service->SatName.constData());
        const QString key = service->SatName.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        auto sat = std::make_shared<SatelliteClass>();
        sat->Name = service->SatName;
        sat->Position = service->SatPosition;
        s.BoxSatellites.append(std::move(sat));
    }
}

std::shared_ptr<DbService> GetDBServiceFromServiceReference(const QString& serviceReference) {
    for (const auto& service : state().myServices) {
        if (service->ServiceRef().compare(serviceReference, Qt::CaseInsensitive) == 0)
            return service;
    }
    return nullptr;
}

QString GetProviderFromServiceReference(const QString& serviceReference) {
    const auto service = GetDBServiceFromServiceReference(serviceReference);
    return service ? service->Provider : QString();
}

namespace {

qsizetype bucketOf(const ServiceIndex& index, quint64 hash) {
    return index.bits == 0 ? 0 : qsizetype(hash >> (64 - index.bits));
}

} // namespace

void CreateServiceNameDictionary() {
    const auto& services = state().myServices;
    ServiceIndex index;
    index.hashes.reserve(services.size());
    for (qsizetype i = 0; i < services.size(); ++i)
        index.hashes.append(services.at(i)->ServiceRefHash());
    // About two entries per bucket: the hashes are spread evenly.
    while (index.bits < 24 && (qsizetype(1) << (index.bits + 1)) <= services.size())
        ++index.bits;
    const qsizetype buckets = qsizetype(1) << index.bits;
    // Sorted by hash, equal hashes in list order: the entries are counted into their buckets,
    // placed in list order, and each bucket's few entries sorted in place.
    index.starts.fill(0, buckets + 1);
    for (const quint64 hash : std::as_const(index.hashes))
        ++index.starts[bucketOf(index, hash) + 1];
    for (qsizetype b = 0; b < buckets; ++b)
        index.starts[b + 1] += index.starts[b];
    index.entries.resize(services.size());
    QList<quint32> placed(index.starts.begin(), index.starts.end() - 1);
    for (qsizetype i = 0; i < services.size(); ++i) {
        const quint64 hash = index.hashes.at(i);
        index.entries[placed[bucketOf(index, hash)]++] = {hash, i};
    }
    for (qsizetype b = 0; b < buckets; ++b) {
        const auto first = index.entries.begin() + index.starts.at(b);
        const auto last = index.entries.begin() + index.starts.at(b + 1);
        for (auto it = first; it != last; ++it) {
            // Insertion: a later entry goes after every earlier one of the same hash.
            for (auto at = it; at != first && (at - 1)->hash > at->hash; --at)
                std::iter_swap(at - 1, at);
        }
    }
    index.lastOfHash.resize(services.size());
    for (qsizetype i = 0; i < index.entries.size(); ++i) {
        if (i + 1 == index.entries.size() || index.entries.at(i + 1).hash != index.entries.at(i).hash)
            index.lastOfHash[index.entries.at(i).at] = true;
    }
    state().ServiceNameDictionary = std::move(index);
}

namespace {

// The service with this reference (letter case ignored); of two, the later one. An index
// the services have changed under is not trusted: the list itself is searched then.
const DbService* indexedService(const ServiceIndex& index, QStringView reference) {
    const auto& services = state().myServices;
    const quint64 hash = ChannelFiles::referenceHash(reference);
    // The place after the last one found, when the search would look there first: the last
    // place with this hash, holding the service it held when the index was made.
    thread_local qsizetype next = 0;
    if (index.entries.size() == services.size() && next < services.size() && index.hashes.at(next) == hash &&
        index.lastOfHash.at(next)) {
        const DbService* service = services.at(next).get();
        if (service->ServiceRefHash() == hash && service->hasServiceRef(reference)) {
            ++next;
            return service;
        }
    }
    const qsizetype bucket = bucketOf(index, hash);
    const auto begin = index.entries.begin() + index.starts.at(bucket);
    const auto end = index.entries.begin() + index.starts.at(bucket + 1);
    auto [first, last] = std::equal_range(
        begin, end, ServiceIndexEntry{hash, 0},
        [](const ServiceIndexEntry& a, const ServiceIndexEntry& b) { return a.hash < b.hash; });
    bool current = index.entries.size() == services.size();
    for (auto it = last; it != first && current;) {
        --it;
        const DbService* service = it->at < services.size() ? services.at(it->at).get() : nullptr;
        current = service && service->ServiceRefHash() == hash;
        if (current && service->hasServiceRef(reference)) {
            next = it->at + 1;
            return service;
        }
    }
    if (current)
        return nullptr;
    for (qsizetype i = services.size() - 1; i >= 0; --i) {
        if (services.at(i)->hasServiceRef(reference))
            return services.at(i).get();
    }
    return nullptr;
}
} // namespace

bool isSubChannel(const QString& serviceReference) {
    if (ChannelFiles::fieldCount(serviceReference, u":") < 9)
        return true;
    return ChannelFiles::field(serviceReference, u":", 9) != u"0";
}

bool isIPTV(const QString& serviceReference) {
    return ChannelFiles::isIptvReference(serviceReference);
}

QString getAlternativeNameFromServiceRef(const QString& serviceReference) {
    for (const auto& alternative : BouquetsModule::state().myAlternatives) {
        if (alternative->ServiceRef().compare(serviceReference, Qt::CaseInsensitive) == 0)
            return alternative->Name;
    }
    return LanguageConstants::kUnknown();
}

QString getChannelNameFromService(const QString& serviceReference) {
    if (ChannelFiles::field(serviceReference, u":", 2) == u"134")
        return getAlternativeNameFromServiceRef(serviceReference);
    const auto& dictionary = state().ServiceNameDictionary;
    if (!dictionary)
        return {};
    if (const DbService* service = indexedService(*dictionary, serviceReference))
        return service->DisplayName();
    if (serviceReference.contains(QLatin1String("picon"), Qt::CaseInsensitive))
        return LanguageConstants::kSPEACIAL_PICON();
    if (isSubChannel(serviceReference))
        return LanguageConstants::kSUB_CHANNEL();
    return LanguageConstants::kUnknown();
}

void GetNamesOfAllBouquetChannels() {
    for (const auto& bouquet : Dreambox::state().UserTvBouquet) {
        for (const auto& channel : bouquet->Channels) {
            // Markers, renamed services and IPTV entries carry their own name in the file.
            if (channel->isMarkerOrRenamed())
                continue;
            channel->Name = getChannelNameFromService(channel->Service);
        }
    }
}

} // namespace ServiceModul
