#include "receiver/Bouquet.h"

#include "core/ChannelFiles.h"
#include "platform/sys/Paths.h"
#include "receiver/Dreambox.h"

using ChannelFiles::field;
using ChannelFiles::fieldCount;

QString Bouquet::HexCode() const {
    if (Dreambox::isEnigma1()) {
        const qsizetype p = Service.indexOf(QLatin1String("userbouquet."), 0, Qt::CaseInsensitive);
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

bool Bouquet::isMarker() const {
    return field(Service, u":", 2) == u"64";
}

QString Bouquet::FileName() const {
    if (Dreambox::isEnigma1())
        return field(Service, u"/", fieldCount(Service, u"/")).toString();
    if (Dreambox::isEnigma2()) {
        // The name between the first two quotes, else the last ":" field.
        const qsizetype a = Service.indexOf(QLatin1Char('"'));
        const qsizetype b = a < 0 ? -1 : Service.indexOf(QLatin1Char('"'), a + 1);
        if (b > a + 1)
            return Service.mid(a + 1, b - a - 1);
        return field(Service, u":", fieldCount(Service, u":")).toString();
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

bool Bouquet::isMarkerOrRenamed() const {
    return Service.contains(QLatin1String("::")) || isMarker() || ChannelFiles::isIptvReference(Service);
}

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
    static QPixmap locked;
    QPixmap& picture = name == QLatin1String("DonePic") ? done : locked;
    if (picture.isNull())
        picture.load(Paths::bundleFile(name + QStringLiteral(".png")));
    return picture;
}

qint32 Bouquet::ChannelCount() const {
    qint32 count = 0;
    for (const auto& channel : Channels) {
        if (!channel->isMarker())
            ++count;
    }
    return count;
}
