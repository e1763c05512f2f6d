/*
 * Gives the satellite's position as text, rounded first: 192.4 counts as 192.
 */
#include "channels/SatelliteClass.h"

#include <cmath>

#include "channels/ServiceModul.h"

QString SatelliteClass::SatPositionString() const {
    return ServiceModul::GetSatPositionStringFromSatPosition(qint32(std::lround(Position)));
}
