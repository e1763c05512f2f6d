#pragma once
#include <QString>
#include <memory>

#include "channels/DbService.h"

// A service reference text and what the windows show about it. Made for the moment: its
// caches assume the loaded database does not change while it lives.
class ServiceReferenceClass {
public:
    explicit ServiceReferenceClass(const QString& sRef);

    const QString sRef;

    QString SatName() const;
    qint32 SatPosition() const;
    qint32 ServiceType() const;
    QString Type() const;
    QString TransponderID() const;
    QString Frequency() const;
    QString FEC() const;
    QString Polarisation(bool shortForm) const;
    QString SymbolRate() const;
    QString Provider() const;
    // The record of the loaded database with this reference; null when there is none.
    std::shared_ptr<DbService> Service() const;
    QString SatPositionString() const;
    QString Name_Space() const;
    QString ServiceTypeNumString() const;

private:
    std::shared_ptr<TransponderClass> GetMyTransponder() const;
    std::shared_ptr<TransponderClass> myTransponder() const;

    mutable std::shared_ptr<TransponderClass> myTransponderStored;
    mutable std::shared_ptr<DbService> myDBService;
};
