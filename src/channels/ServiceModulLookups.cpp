// Providers and satellites of the loaded services, lookups, names of bouquet lines.
#include <QSet>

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

// The lower-case form of a reference in a buffer of this thread: a lookup is made for every
// bouquet entry read, and needs no text of its own.
const QString& lowerCaseKey(QStringView reference) {
    thread_local QString key;
    key.resize(reference.size());
    QChar* out = key.data();
    for (qsizetype i = 0; i < reference.size(); ++i) {
        const char16_t c = reference.at(i).unicode();
        if (c >= 0x80) {
            // References are ASCII; anything else takes the full case mapping.
            key = reference.toString().toLower();
            return key;
        }
        out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    return key;
}

} // namespace

void CreateServiceNameDictionary() {
    QHash<QString, QString> dictionary;
    dictionary.reserve(state().myServices.size());
    // The references are built for the keys only; the records keep none of them.
    QString ref;
    for (const auto& service : state().myServices) {
        ref.resize(0);
        service->appendServiceRef(ref);
        const QString& key = lowerCaseKey(ref);
        dictionary.insert(QString(key.constData(), key.size()), service->DisplayName());
    }
    state().ServiceNameDictionary = std::move(dictionary);
}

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
    const auto it = dictionary->constFind(lowerCaseKey(serviceReference));
    if (it != dictionary->constEnd())
        return *it;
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
