/*
 * Answers questions about one service reference by cutting colon-separated fields out of its text
 * on each call and handing them to ServiceModul and ChannelContext for lookup. The database record
 * and the transponder are fetched on first need and kept in mutable members, so const getters can
 * fill them; the tuning getters all go through the kept transponder.
 */
#include "channels/ServiceReferenceClass.h"

#include "channels/ChannelContext.h"
#include "core/ChannelFiles.h"
#include "channels/ServiceModul.h"

using ChannelFiles::field;

ServiceReferenceClass::ServiceReferenceClass(const QString& sRef) : sRef(sRef) {}

qint32 ServiceReferenceClass::ServiceType() const {
    // The field is read as hexadecimal: "19" gives 25, which ServiceTypeNumString() then passes on
    // in decimal as "25".
    return qint32(ChannelFiles::leadingHex(field(sRef, u":", 3)));
}

QString ServiceReferenceClass::ServiceTypeNumString() const {
    return QString::number(ServiceType());
}

QString ServiceReferenceClass::Type() const {
    return ChannelContext::filterCategory(ServiceTypeNumString());
}

QString ServiceReferenceClass::TransponderID() const {
    return field(sRef, u":", 5).toString();
}

QString ServiceReferenceClass::Name_Space() const {
    return field(sRef, u":", 7).toString();
}

qint32 ServiceReferenceClass::SatPosition() const {
    return ServiceModul::GetSatPositionFromNamespace(field(sRef, u":", 7).toString());
}

QString ServiceReferenceClass::SatName() const {
    if (ServiceModul::isIPTV(sRef))
        return QStringLiteral("IP-TV");
    return ServiceModul::GetSatNameFromSatPosition(qint32(ServiceModul::GetSatpositionFromServiceRef(sRef)));
}

QString ServiceReferenceClass::SatPositionString() const {
    if (ServiceModul::isIPTV(sRef)) {
        const QStringView type = field(sRef, u":", 3);
        // Compared as text, not as a number, so "01" would fall through to IP-Data.
        if (type == u"1")
            return QStringLiteral("IP-TV");
        if (type == u"2")
            return QStringLiteral("IP-Radio");
        return QStringLiteral("IP-Data");
    }
    return ServiceModul::GetSatPositionStringFromSatPosition(SatPosition());
}

QString ServiceReferenceClass::Provider() const {
    return ServiceModul::GetProviderFromServiceReference(sRef);
}

std::shared_ptr<DbService> ServiceReferenceClass::Service() const {
    // Only a record that was found is kept; after a null result the next call searches again.
    if (myDBService)
        return myDBService;
    myDBService = ServiceModul::GetDBServiceFromServiceReference(sRef);
    return myDBService;
}

std::shared_ptr<TransponderClass> ServiceReferenceClass::GetMyTransponder() const {
    const quint32 tsid = ChannelFiles::leadingHex(field(sRef, u":", 5));
    const qint32 position = SatPosition();
    // Searches each time and replaces what was kept; myTransponder() comes here only while nothing
    // is stored.
    myTransponderStored = ServiceModul::FindBoxTransponder(tsid, position);
    return myTransponderStored;
}

std::shared_ptr<TransponderClass> ServiceReferenceClass::myTransponder() const {
    return myTransponderStored ? myTransponderStored : GetMyTransponder();
}

QString ServiceReferenceClass::Frequency() const {
    return myTransponder()->Frequency();
}
QString ServiceReferenceClass::SymbolRate() const {
    return myTransponder()->SymbolRate();
}
QString ServiceReferenceClass::FEC() const {
    return myTransponder()->FEC();
}
QString ServiceReferenceClass::Polarisation(bool shortForm) const {
    return myTransponder()->Polarisation(shortForm);
}
