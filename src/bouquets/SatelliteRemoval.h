#pragma once
#include <QString>
#include <QStringList>

// Removing every service of chosen satellites from the loaded service list. The dialog lists
// one row per satellite name (ServiceModul::SetAllBoxSatellites); a row stands for every
// service of that name, whatever position each has (cable and terrestrial services share
// one name over several positions).
namespace SatelliteRemoval {

// The sort key of a position in tenths of a degree: "-" for west, then at least three digits
// (192 → "192", -50 → "-050").
QString positionSortKey(double position);

// Removes the services whose satellite name is one of names (letter case aside); the others
// keep their order. Answers how many went. The bouquets are not touched here.
int removeServicesOf(const QStringList& names);

} // namespace SatelliteRemoval
