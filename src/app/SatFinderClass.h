#pragma once
#include <QString>

// One reading of the tuner's signal.
struct SatFinderClass {
    qint32 SNR = 0; // percent, 0-100
    qint32 AGC = 0; // percent, 0-100
    qint32 BER = 0; // bit errors as the receiver counts them; 0 for a clean signal
    QString SnrDB;  // dB text exactly as an Enigma2 receiver reports it; empty for Enigma1
};
