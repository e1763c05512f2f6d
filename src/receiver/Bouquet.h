#pragma once
#include <QList>
#include <QPixmap>
#include <QString>
#include <memory>

class Bouquet;
using BouquetList = QList<std::shared_ptr<Bouquet>>;

// One record for both a bouquet and one entry of a bouquet. Records are shared: the same
// bouquet may stand in the user lists and in Dreambox::state().LockedBouquets at once.
class Bouquet {
public:
    QString Name;
    // Of a bouquet its bouquet reference line, of an entry its service reference.
    QString Service;
    BouquetList Channels;
    // Only filled from the Enigma1 web interface's service list.
    QString Provider;
    QString SatPosition;
    bool isSelected = false;
    bool isLocked = false;

    // The forms below follow the current receiver's generation, not the record.
    QString HexCode() const;
    bool isMarker() const;
    QString FileName() const;
    QString Name_FileNameSave() const;
    bool isRenamed() const;
    // Also true for IPTV entries: these get a "#DESCRIPTION" line.
    bool isMarkerOrRenamed() const;
    QString RenamedServiseReverence() const;
    // The lock mark of the bouquet lists; a null pixmap for none.
    QPixmap LockedPicture() const;
    // "DonePic", "LockedPic" or empty: the bundle picture LockedPicture shows.
    QString LockedPictureName() const;
    qint32 ChannelCount() const;
};
