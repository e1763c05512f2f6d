#pragma once
#include <QString>

// The signal values of the receiver's tuner.
class SatFinderClass {
public:
    qint32 SNR = 0;
    qint32 AGC = 0;
    qint32 BER = 0;
    QString SnrDB; // as the receiver writes it, unit included
    // The receiver answered with a reading; false leaves the zeros above meaning nothing.
    bool Valid = false;
};
