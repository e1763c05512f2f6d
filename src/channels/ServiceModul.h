#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "channels/DbService.h"
#include "channels/SatelliteClass.h"
#include "channels/TransponderClass.h"

// The service database of the current receiver: lamedb (Enigma2) or services (Enigma1),
// its transponders, satellites, providers and the name dictionary.
namespace ServiceModul {

using TransponderList = QList<std::shared_ptr<TransponderClass>>;
using SatelliteList = QList<std::shared_ptr<SatelliteClass>>;

// The services of myServices by the hash of their reference (DbService::ServiceRefHash),
// sorted by it: the hash and the service's place in the list.
struct ServiceIndexEntry {
    quint64 hash;
    qsizetype at;
};
struct ServiceIndex {
    QList<ServiceIndexEntry> entries;
    // Where the entries whose hash begins with each value of its top `bits` bits start, and
    // one more for the end: a lookup goes straight to the few entries of its hash's bucket.
    QList<quint32> starts;
    int bits = 0;
    // By place in the list: the hash of the service there, and whether that place is the last
    // with its hash. Bouquets mostly list services in the order of the database: a lookup
    // tries the place after the one found last before it searches.
    QList<quint64> hashes;
    QList<bool> lastOfHash;
};

// The whole database text as last read or composed: what is saved and uploaded. Composing
// only marks it to be made from the model; it is made when first asked for, and a save
// writes it from the model in pieces, never holding it whole.
class ServicesFileText {
public:
    ServicesFileText() = default;
    ServicesFileText(const QString& text) : m_text(text) {}
    ServicesFileText& operator=(const QString& text) {
        m_text = text;
        m_pending = false;
        return *this;
    }
    operator const QString&() const { return text(); }
    const QString& text() const;
    // From now on the text is the one composed from the model.
    void compose() {
        m_text = QString();
        m_pending = true;
    }
    // Whether the text is the composed one and not made yet.
    bool pending() const { return m_pending; }

private:
    mutable QString m_text;
    mutable bool m_pending = false;
};

struct State {
    ServicesFileText myServicesFileText;
    // Head and transponders section, up to and with the first "end" line.
    QString myTransponderText;
    // "subservices" section, or empty.
    QString mySubservices;
    DbServiceList myServices;
    TransponderList myBoxTransponder;
    QString mySatellitesXML;
    SatelliteList mySatellites;
    SatelliteList BoxSatellites;
    QStringList BoxProvider;
    // The services by reference, for their names; absent before the first read.
    std::optional<ServiceIndex> ServiceNameDictionary;
    DbServiceList myCompareServices;
    // Why the last read of a database text failed (file and line); empty after a good read.
    QString LastReadError;
};

State& state();
void reset();

// Orbital positions (tenths of a degree, east positive).
qint32 GetSatPositionFromNamespace(QStringView nameSpace);
inline qint32 GetSatPositionFromNamespace(const QString& nameSpace) {
    return GetSatPositionFromNamespace(QStringView(nameSpace));
}
double GetSatpositionFromServiceRef(const QString& serviceReference);
QString GetSatpositionStringFromServiceRef(const QString& serviceReference);
QString GetSatPositionStringFromSatPosition(qint32 position);

// Service database.
void GetAllServicesFromBox();
// Parses a database text into the state. A malformed text is refused whole: the state
// stays as it was, the reason (source and line) is shown and kept in LastReadError, and
// the answer is false. sourceName names the text in that message.
bool GetAllServicesFromText(const QString& text, bool satellitesFromBox,
                            const QString& sourceName = QStringLiteral("lamedb"));
// Rebuilds myServicesFileText from the kept parts and myServices.
bool ComposeMyServicesFileText();
// The composed text in pieces of some ten thousand characters, each ending at a line end
// (but the last): next() gives the next one, an empty one at the end.
class ComposedPieces {
public:
    QString next();

private:
    int m_stage = 0;
    qsizetype m_service = 0;
};
// A hash of what ComposeMyServicesFileText would make (its footer aside).
quint64 ServicesContentHash();
// The services section body: each service's three lines.
QString GetServicesText();
QString ServicesBodyText();

// Transponders.
void GetAllTransponders(const QString& sectionBody);
void SetAllBoxTransponder();
// The receiver's transponder with this id (hex) on this position; an empty one when none.
std::shared_ptr<TransponderClass> FindBoxTransponder(quint32 transponderId, qint32 position);
QString GetTransponderFECString(const QString& value);
QString GetTransponderInversionString(const QString& value);
QString GetTransponderModulationString(const QString& value);
QString GetTransponderRollOffString(const QString& value);
QString GetTransponderPolarisationString(const QString& value, bool shortForm);

// satellites.xml.
// "DVB-C" or "DVB-T" for the positions that stand for cable and terrestrial; empty otherwise.
QString NonSatelliteName(qint32 position);
QString GetSatNameFromSatPosition(qint32 position);
void GetAllSatellites(bool fromBox);
// Scans a satellites.xml text (no side effects).
SatelliteList ParseSatellitesXml(const QString& xml);
bool getSatelliteXmlFromSettingFolder(const QString& folder);
// 1 the built-in copy, 2 the receiver's, 0 cancel.
qint32 AskSatellitesXmlBehavior();

// Providers, satellites of the services, lookups.
void SetAllBoxProvider();
void AddToBoxProviders(const QString& provider);
void SetAllBoxSatellites();
QString GetProviderFromServiceReference(const QString& serviceReference);
std::shared_ptr<DbService> GetDBServiceFromServiceReference(const QString& serviceReference);
void CreateServiceNameDictionary();
bool isSubChannel(const QString& serviceReference);
bool isIPTV(const QString& serviceReference);

// Channel names and the comparison list.
QString getChannelNameFromService(const QString& serviceReference);
QString getAlternativeNameFromServiceRef(const QString& serviceReference);
void GetNamesOfAllBouquetChannels();
void GetAllServicesToCompare(const QString& text);

} // namespace ServiceModul
