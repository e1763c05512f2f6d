#include "receiver/GlobalsPicons.h"

#include "core/GlobalsDeps.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"
#include "receiver/Dreambox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QUrl>

#include <sys/stat.h>

namespace Globals {

namespace {
QString beforeDoubleColon(const QString& ref) {
    const qsizetype p = ref.indexOf(QStringLiteral("::"));
    return p < 0 ? ref : ref.left(p);
}

QString withoutLastSuffix(const QString& name) {
    const qsizetype p = name.lastIndexOf(QLatin1Char('.'));
    return p < 0 ? name : name.left(p);
}

// Folder listings for lookups without regard to letter case; renewed when the folder changes.
struct Listing {
    QDateTime modified;
    QDateTime listedAt;
    QHash<QString, QString> byUpperName;
};
QMutex g_listingMutex;
QHash<QString, Listing>& listings() {
    static QHash<QString, Listing> h;
    return h;
}

// The folder's time of last change; invalid when it cannot be read.
QDateTime changedAt(const QString& folder) {
    struct stat st;
    if (!PathBytes::fileStat(folder, &st))
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

// Every name as the disk spells it: a folder or a picon named in Latin-1 is found and opened.
QString findChild(const QString& folder, const QString& name) {
    const QString exact = folder + QLatin1Char('/') + name;
    if (PathBytes::isFile(exact))
        return exact;
    const QDateTime modified = changedAt(folder);
    QMutexLocker lock(&g_listingMutex);
    Listing& l = listings()[folder];
    // A listing made within the folder's time stamp resolution of its last change may miss a
    // file written in the same tick; such a listing is made again.
    const bool settled = l.listedAt.isValid() && l.modified.msecsTo(l.listedAt) > 2000;
    if (l.modified != modified || !settled) {
        l.modified = modified;
        l.listedAt = QDateTime::currentDateTimeUtc();
        l.byUpperName.clear();
        for (const QString& n : PathBytes::list(folder))
            if (!PathBytes::isDir(folder + QLatin1Char('/') + n))
                l.byUpperName.insert(FolderWalk::toUpper(n), n);
    }
    const auto it = l.byUpperName.constFind(FolderWalk::toUpper(name));
    return it == l.byUpperName.constEnd() ? QString() : folder + QLatin1Char('/') + it.value();
}

bool folderExists(const QString& folder) {
    return !folder.isEmpty() && PathBytes::isDir(folder);
}

// A file of the receiver as bytes (a picture does not survive the text form of getFile).
QByteArray receiverFile(const QString& path) {
    const Dreambox::State& s = Dreambox::state();
    if (s.OFFLINE)
        return QByteArray();
    QString command;
    if (Dreambox::isEnigma1())
        command = QStringLiteral("/root") + Dreambox::PathInAddress(path);
    else if (Dreambox::isEnigma2())
        command = QStringLiteral("/file?file=") + Dreambox::QueryValue(path);
    else
        return QByteArray();
    HttpClient::Request r;
    r.url = (s.BoxUsingHTTPS ? QStringLiteral("https://") : QStringLiteral("http://")) +
            Dreambox::BoxIpHtml() + command;
    r.timeoutSeconds = 10;
    Dreambox::SetDreamboxLogin(r);
    const HttpClient::Response answer = HttpClient::get(r);
    if (!Dreambox::CheckReceiverKey(r, answer))
        return QByteArray();
    return answer.ok && answer.status == 200 ? answer.body : QByteArray();
}

qint32 piconSource() {
    return detail::controlInt(QStringLiteral("rbPicons"), 1);
}
} // namespace

QString PiconLookupName(const QString& serviceReference) {
    QString s = serviceReference;
    if (s.contains(QStringLiteral("::")))
        s = beforeDoubleColon(s) + QLatin1Char(':');
    s.replace(QLatin1Char(':'), QLatin1Char('_'));
    s.chop(1);
    return s + QStringLiteral(".png");
}

QString PiconReceiverName(const QString& serviceReference) {
    return withoutLastSuffix(PiconLookupName(serviceReference)).toUpper() + QStringLiteral(".png");
}

QString PiconStoredName(const QString& serviceReference) {
    QString s = beforeDoubleColon(serviceReference);
    if (s.endsWith(QLatin1Char(':')))
        s.chop(1);
    s = FolderWalk::toUpper(s);
    s.replace(QLatin1Char(':'), QLatin1Char('_'));
    // A stream address keeps its "/" and could climb out of the picon folder: no name. An
    // empty reference has none either (".png" would be a hidden file of no service).
    if (s.isEmpty() || s.contains(QLatin1Char('/')) || s.contains(QLatin1Char('\\')) || s.contains(QStringLiteral("..")))
        return QString();
    return s + QStringLiteral(".png");
}

QString getPiconFolder() {
    switch (piconSource()) {
    case 0:
        return QString();
    case 1:
        return Paths::bundleFile(QStringLiteral("picon"));
    case 2: {
        const QString ext = state().ExternalPiconFolder;
        return folderExists(ext) ? ext : QString();
    }
    default:
        return QString();
    }
}

QString getPiconFile(const QString& serviceReference, const QString& folder, bool allowMissing) {
    const QString name = PiconStoredName(serviceReference);
    const QString dir = folder.isEmpty() ? getPiconFolder() : folder;
    if (dir.isEmpty() || name.isEmpty())
        return QString();
    const QString found = findChild(dir, name);
    if (!found.isEmpty())
        return found;
    return allowMissing ? dir + QLatin1Char('/') + name : QString();
}

QString PiconFileFromServiceReverence(const QString& serviceReference, const QString& folder) {
    const QString name = PiconStoredName(serviceReference);
    return name.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

QString PiconFileToServiceReference(const QString& file) {
    QString s = withoutLastSuffix(QFileInfo(file).fileName());
    s.replace(QLatin1Char('_'), QLatin1Char(':'));
    return s + QLatin1Char(':');
}

QImage OpenPictureWithAlpha(const QString& file) {
    // The bytes are read by the name the disk spells (Qt's own names cannot spell one that is not
    // UTF-8) and handed to Qt as data; QImage keeps a PNG's alpha channel as it is.
    QFile f;
    QImage picture;
    if (!file.isEmpty() && PathBytes::openForReading(f, file))
        picture.loadFromData(f.readAll());
    return picture;
}

QImage getPicon(const QString& serviceReference, const QString& folder) {
    const QString name = PiconStoredName(serviceReference);
    if (name.isEmpty())
        return QImage();
    if (folder.isEmpty() && piconSource() == 3)
        return getReceiverPicon(serviceReference);
    QString dir = folder;
    if (!dir.isEmpty()) {
        if (!folderExists(dir))
            return QImage();
    } else {
        dir = getPiconFolder();
        if (dir.isEmpty())
            return QImage();
    }
    QString file = findChild(dir, name);
    if (file.isEmpty() && folder.isEmpty() && folderExists(dir))
        file = findChild(dir, QStringLiteral("picon_default.png"));
    if (file.isEmpty())
        return QImage();
    return OpenPictureWithAlpha(file);
}

bool PiconsFromReceiver() {
    return piconSource() == 3;
}

QImage getReceiverPicon(const QString& serviceReference) {
    const QString name = PiconStoredName(serviceReference);
    if (name.isEmpty())
        return QImage();
    const QByteArray answer = receiverFile(Dreambox::state().BoxPiconPath + name);
    QImage picture;
    if (!picture.loadFromData(answer, "PNG"))
        return QImage();
    return picture.convertToFormat(QImage::Format_ARGB32);
}

void CheckBoxPiconPath() {
    QString& path = Dreambox::state().BoxPiconPath;
    if (path.endsWith(QLatin1Char('/')))
        return;
    path += QLatin1Char('/');
    if (hooks().setBoxDataField)
        hooks().setBoxDataField(16, path);
}

} // namespace Globals
