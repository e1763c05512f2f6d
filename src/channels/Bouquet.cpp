/*
 * Answers questions about a bouquet, or an entry inside one, mostly by taking its Service
 * reference apart. Entries in Channels are Bouquet objects too, so the same tests serve both.
 * Where the reference's form depends on the receiver generation, Dreambox decides how it is read,
 * and with neither generation the result is empty.
 */
#include "channels/Bouquet.h"

#include "channels/BouquetsModule.h"
#include "channels/ChannelFiles.h"
#include "channels/ServiceModul.h"
#include "platform/sys/Paths.h"
#include "receiver/Dreambox.h"

using ChannelFiles::field;

QString Bouquet::HexCode() const {
    if (Dreambox::isEnigma1()) {
        const qsizetype p = Service.indexOf(QLatin1String("userbouquet."), 0, Qt::CaseInsensitive);
        // Starting one character into "userbouquet." does no harm, as only the part after the
        // first dot is taken: "userbouquet.ab12.tv" gives "ab12".
        return field(QStringView(Service).mid(p + 1), u".", 2).toString();
    }
    if (Dreambox::isEnigma2()) {
        const qsizetype a = Service.indexOf(QLatin1Char('"'));
        if (a < 0)
            return {};
        const qsizetype b = Service.indexOf(QLatin1Char('"'), a + 1);
        if (b < 0)
            return {};
        return field(QStringView(Service).mid(a, b - a), u".", 2).toString();
    }
    return {};
}

// Only the exact text 64 counts; other values with that bit set do not.
bool Bouquet::isMarker() const {
    return field(Service, u":", 2) == u"64";
}

QString Bouquet::FileName() const {
    if (Dreambox::isEnigma1())
        return BouquetsModule::GetLastNthFieldString(Service, QStringLiteral("/"), 0);
    if (Dreambox::isEnigma2()) {
        const QString quoted =
            BouquetsModule::GetEmbeddedString(Service, QStringLiteral("\""), QStringLiteral("\""));
        return quoted.isEmpty() ? BouquetsModule::GetLastNthFieldString(Service, QStringLiteral(":"), 0)
                                : quoted;
    }
    return {};
}

QString Bouquet::Name_FileNameSave() const {
    QString name = Name;
    return name.remove(QLatin1Char(':'));
}

bool Bouquet::isRenamed() const {
    return Service.contains(QLatin1String("::")) && !isMarker();
}

// IPTV entries count here even without a rename part.
bool Bouquet::isMarkerOrRenamed() const {
    return Service.contains(QLatin1String("::")) || isMarker() || ServiceModul::isIPTV(Service);
}

// Cutting at "::" loses both colons, and one is put back to end the reference: "1:0:1:AB::Name"
// becomes "1:0:1:AB:".
QString Bouquet::RenamedServiseReverence() const {
    if (!Service.contains(QLatin1String("::")))
        return Service;
    return field(Service, u"::", 1).toString() + QLatin1Char(':');
}

QString Bouquet::LockedPictureName() const {
    const auto& box = Dreambox::state();
    if (!box.ParentalLockIsActiv || !isLocked)
        return {};
    return box.ParentalUseWhitelist ? QStringLiteral("DonePic") : QStringLiteral("LockedPic");
}

QPixmap Bouquet::LockedPicture() const {
    const QString name = LockedPictureName();
    if (name.isEmpty())
        return {};
    // Loaded on first use and kept, like every bundle picture.
    static QPixmap done;
    // Both pictures are shared by all bouquets. A failed load leaves the pixmap null, so the next
    // call tries again.
    static QPixmap locked;
    QPixmap& picture = name == QLatin1String("DonePic") ? done : locked;
    if (picture.isNull())
        picture.load(Paths::bundleFile(name + QStringLiteral(".png")));
    return picture;
}

// Markers are only captions in the list, so they are not counted.
qint32 Bouquet::ChannelCount() const {
    qint32 count = 0;
    for (const auto& channel : Channels) {
        if (!channel->isMarker())
            ++count;
    }
    return count;
}
