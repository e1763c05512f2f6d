#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The audio tracks of the running service, one element per track in each list, in the
// receiver's order. Value is filled only by Enigma1 receivers.
class AudioTracksClass {
public:
    QStringList Name;
    QList<qint32> ID;
    QList<bool> isActive;
    QList<qint32> Pid;
    QStringList Value;

    qint32 TrackCount() const { return qint32(Name.size()); }
    // Index of the first active track; 0 when none is.
    qint32 ActiveTrack() const {
        const qsizetype i = isActive.indexOf(true);
        return i < 0 ? 0 : qint32(i);
    }
};
