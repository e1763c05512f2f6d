/*
 * Formats positions as sort keys and removes services by satellite name from the list ServiceModul
 * shares, comparing names in lower case.
 */
#include "bouquets/SatelliteRemoval.h"

#include <QSet>
#include <cmath>

#include "channels/ServiceModul.h"

namespace SatelliteRemoval {

QString positionSortKey(double position) {
    const qint64 magnitude = std::llround(std::fabs(position));
    return (position < 0 ? QStringLiteral("-") : QString()) +
           QString::number(magnitude).rightJustified(3, QLatin1Char('0'));
}

int removeServicesOf(const QStringList& names) {
    QSet<QString> chosen;
    for (const QString& n : names)
        chosen.insert(n.toLower());
    auto& services = ServiceModul::state().myServices;
    // Every service gets the flag set or cleared, so a mark left from earlier cannot make removeIf
    // take a service that was not chosen.
    for (const auto& s : services)
        s->ServiceAction = chosen.contains(s->SatName.toLower());
    const qsizetype before = services.size();
    services.removeIf([](const std::shared_ptr<DbService>& s) { return s->ServiceAction; });
    return int(before - services.size());
}

} // namespace SatelliteRemoval
