#pragma once
#include <QString>

// One satellite of the satellites.xml in use, or one satellite group of the loaded services.
class SatelliteClass {
public:
    QString Name;
    qint32 Flags = 0;
    // Tenths of a degree, east positive.
    double Position = 0;

    QString SatPositionString() const;
};
