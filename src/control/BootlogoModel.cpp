// The boot-logo editor's kinds, formats, fitting and cropping.
#include "control/BootlogoModel.h"

#include <QPainter>

#include <algorithm>

namespace BootlogoModel {

const QList<Kind>& allKinds() {
    static const QList<Kind> kinds = {
        {QStringLiteral("Bootlogo (bootlogo.mvi)"), QStringLiteral("bootlogo.mvi"),
         QStringLiteral("/usr/share/bootlogo.mvi"), true, false},
        {QStringLiteral("Waitlogo (bootlogo_wait.mvi)"), QStringLiteral("bootlogo_wait.mvi"),
         QStringLiteral("/usr/share/bootlogo_wait.mvi"), true, false},
        {QStringLiteral("Backdrop (backdrop.mvi)"), QStringLiteral("backdrop.mvi"),
         QStringLiteral("/usr/share/backdrop.mvi"), true, false},
        {QStringLiteral("Reboot (reboot.mvi)"), QStringLiteral("reboot.mvi"),
         QStringLiteral("/usr/share/reboot.mvi"), true, false},
        {QStringLiteral("Shutdown (shutdown.mvi)"), QStringLiteral("shutdown.mvi"),
         QStringLiteral("/usr/share/shutdown.mvi"), true, false},
        {QStringLiteral("Radio Background (radio.mvi)"), QStringLiteral("radio.mvi"),
         QStringLiteral("/usr/share/enigma2/radio.mvi"), true, true},
        {QStringLiteral("Bootlogo (Bild)"), QStringLiteral("bild"),
         QStringLiteral("/root/platform/kernel/bild"), false, false},
        {QStringLiteral("Radio Background (Scan.mvi)"), QStringLiteral("scan.mvi"),
         QStringLiteral("/share/tuxbox/enigma/pictures/scan.mvi"), false, false},
    };
    return kinds;
}

QList<Kind> kindsFor(bool enigma2) {
    QList<Kind> list;
    for (const Kind& k : allKinds())
        if (k.enigma2 == enigma2)
            list << k;
    return list;
}

namespace {
const Kind* g_logoKindNamed(const QString& name) {
    for (const Kind& k : allKinds())
        if (k.fileName.compare(name, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}
} // namespace

QString getLogoPathFromFileName(const QString& name) {
    const Kind* k = g_logoKindNamed(name);
    return k ? k->path : QString();
}

QString kindFileName(const QString& name) {
    const Kind* k = g_logoKindNamed(name);
    return k ? k->fileName : QString();
}

bool isMviName(const QString& name) {
    return name.endsWith(QLatin1String(".mvi"), Qt::CaseInsensitive) ||
           name.compare(QLatin1String("bild"), Qt::CaseInsensitive) == 0;
}

bool isKindOfFirmware(const QString& name, bool enigma1, bool enigma2) {
    const Kind* k = g_logoKindNamed(name);
    if (!k)
        return false;
    return (enigma2 && k->enigma2) || (enigma1 && !k->enigma2);
}

QStringList restoreNames() {
    // Every kind a backup saves, the Enigma1 radio background included, so a backup comes back whole.
    return {QStringLiteral("bootlogo.mvi"), QStringLiteral("bootlogo_wait.mvi"),
            QStringLiteral("backdrop.mvi"), QStringLiteral("radio.mvi"),
            QStringLiteral("bild"),         QStringLiteral("scan.mvi"),
            QStringLiteral("reboot.mvi"),   QStringLiteral("shutdown.mvi")};
}

QStringList backupPaths(const QStringList& fields, bool enigma1, bool enigma2) {
    QStringList names;
    if (enigma1)
        names = {QStringLiteral("bild"), QStringLiteral("scan.mvi")};
    else if (enigma2)
        // The order of the dialog's check boxes.
        names = {QStringLiteral("bootlogo.mvi"), QStringLiteral("bootlogo_wait.mvi"),
                 QStringLiteral("backdrop.mvi"), QStringLiteral("radio.mvi"),
                 QStringLiteral("reboot.mvi"),   QStringLiteral("shutdown.mvi")};
    QStringList paths;
    for (int i = 0; i < names.size(); ++i)
        if (fields.value(i + 1) == QLatin1String("1"))
            paths << getLogoPathFromFileName(names[i]);
    return paths;
}

QStringList restorePaths(const QStringList& folderNames, bool enigma1, bool enigma2) {
    const QStringList names = restoreNames();
    QStringList paths;
    for (const QString& n : folderNames) {
        const bool known = std::any_of(names.begin(), names.end(), [&n](const QString& r) {
            return r.compare(n, Qt::CaseInsensitive) == 0;
        });
        if (known && isKindOfFirmware(n, enigma1, enigma2)) {
            const QString path = getLogoPathFromFileName(n);
            if (!paths.contains(path))
                paths << path;
        }
    }
    return paths;
}

QSize tvFormatSize(int format) {
    switch (format) {
    case 1:
        return QSize(1024, 576);
    case 2:
        return QSize(1280, 720);
    case 3:
        return QSize(1920, 1080);
    default:
        return QSize(720, 576);
    }
}

double cropAspect(int format) {
    return format == 0 ? 4.0 / 3.0 : 16.0 / 9.0;
}

QRect fitRect(QSize picture, QSize area) {
    if (picture.isEmpty() || area.isEmpty())
        return QRect();
    const double r = double(picture.width()) / picture.height();
    const double w = area.width();
    const double h = area.height();
    if (r < w / h)
        return QRect(qRound(w / 2 - r * h / 2), 0, qRound(r * h), area.height());
    return QRect(0, qRound(h / 2 - (w / r) / 2), area.width(), qRound(w / r));
}

QImage editPicture(const QImage& picture, int format, const QColor& background) {
    if (picture.isNull())
        return QImage();
    const QSize size = tvFormatSize(format);
    QImage edit(size, QImage::Format_RGB32);
    edit.fill(background);
    QPainter p(&edit);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(fitRect(picture.size(), size), picture);
    return edit;
}

QImage pictureForMvi(const QImage& edit, bool enigma1) {
    const QSize e1(720, 576);
    if (!enigma1 || edit.size() == e1)
        return edit;
    return edit.scaled(e1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QRect cropSourceRect(QRect editRect, QRect frame, QSize source) {
    if (editRect.isEmpty())
        return QRect();
    const double sx = double(source.width()) / editRect.width();
    const double sy = double(source.height()) / editRect.height();
    const int x1 = qRound((frame.left() - editRect.left()) * sx);
    const int y1 = qRound((frame.top() - editRect.top()) * sy);
    const int x2 = qRound((frame.left() + frame.width() - editRect.left()) * sx);
    const int y2 = qRound((frame.top() + frame.height() - editRect.top()) * sy);
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

QImage croppedPicture(const QImage& source, QRect sourceRect, QSize size) {
    QImage edit(size, QImage::Format_RGB32);
    edit.fill(Qt::black);
    if (source.isNull() || sourceRect.isEmpty())
        return edit;
    QPainter p(&edit);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter leaves the part of the region outside the source uncovered (black).
    p.drawImage(QRectF(0, 0, size.width(), size.height()), source, QRectF(sourceRect));
    return edit;
}

QString sizeSuffix(QSize size) {
    return QStringLiteral(" (%1 X %2)").arg(size.width()).arg(size.height());
}

QString fileLabel(const QString& fileName, QSize size) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.left(dot)) + sizeSuffix(size);
}

QString draggedLabel(const QString& name, QSize size) {
    return (name.isEmpty() ? QStringLiteral("Dragged Image") : name) + sizeSuffix(size);
}

QString draggedName(const QString& text) {
    return text.section(QLatin1Char('/'), -1);
}

QString jpgNameFor(const QString& mviName) {
    const qsizetype dot = mviName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? mviName : mviName.left(dot)) + QStringLiteral(".jpg");
}

} // namespace BootlogoModel
