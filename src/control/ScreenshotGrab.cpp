#include "control/ScreenshotGrab.h"

#include "core/BundleResourcesPictures.h"
#include "core/GlobalsFiles.h"
#include "receiver/Dreambox.h"

#include <QDir>
#include <QFile>

namespace ScreenshotGrab {

Plan plan(int type, const QString& width) {
    Plan p;
    if (Dreambox::isEnigma2()) {
        p.asks = true;
        const QString w = width.isEmpty() ? QStringLiteral("0") : width;
        QString query;
        if (Dreambox::isOpenWebIF()) {
            static const char* const modes[] = {"?mode=all", "?mode=video", "?mode=osd"};
            if (type >= 0 && type <= 2)
                query = QString::fromLatin1(modes[type]);
        } else {
            static const char* const classic[] = {"?r=", "?v=&p=&r=", "?o=&p=&r="};
            if (type >= 0 && type <= 2)
                query = QString::fromLatin1(classic[type]) + w;
        }
        p.fetch = QStringLiteral("/grab") + query;
        p.timeout = 80;
        p.tempFile = QStringLiteral("Screenshot.png");
        p.whiteIsClear = type == 2;
    } else if (Dreambox::isEnigma1() && type >= 0 && type <= 2) {
        static const char* const modes[] = {"controlScreenShot", "controlFBShot", "controlLCDShot"};
        p.asks = true;
        p.prepare << QStringLiteral("/body?mode=") + QString::fromLatin1(modes[type]);
        p.fetch =
            type == 2 ? QStringLiteral("/root/tmp/osdshot.png") : QStringLiteral("/root/tmp/screenshot.jpg");
        p.tempFile = type == 2 ? QStringLiteral("screenshot.png") : QStringLiteral("screenshot.jpg");
    }
    return p;
}

Result run(const Plan& p, const QString& tempFolder) {
    Result r;
    if (!p.asks)
        return r;
    r.asked = true;
    for (const QString& request : p.prepare)
        Dreambox::getBytesFromBox(request, p.timeout);
    const QByteArray bytes = Dreambox::getBytesFromBox(p.fetch, p.timeout);
    // The bytes are kept as the receiver sent them; a file that cannot be written does not
    // keep the picture from showing.
    const QString path = QDir(tempFolder).filePath(p.tempFile);
    QFile::remove(path);
    QFile file(path);
    if (!tempFolder.isEmpty() && file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.close();
    }
    QImage picture;
    if (picture.loadFromData(bytes) && p.whiteIsClear)
        picture = BundleResources::whiteToTransparent(picture);
    r.picture = picture;
    return r;
}

QString saveName(const QString& eventTitle) {
    QString title = eventTitle;
    title.replace(QLatin1Char(':'), QLatin1Char('-'));
    if (!title.trimmed().isEmpty())
        title = Globals::SafeFileName(title);
    else
        title.clear();
    return title + QStringLiteral(" Screenshot.png");
}

} // namespace ScreenshotGrab
