#include "platform/sys/Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace Desktop {

bool openUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

bool openMail(const QString& to, const QString& subject, const QString& body) {
    QUrl url;
    url.setScheme("mailto");
    url.setPath(to);
    QUrlQuery q;
    q.addQueryItem("subject", QString::fromUtf8(QUrl::toPercentEncoding(subject)));
    q.addQueryItem("body", QString::fromUtf8(QUrl::toPercentEncoding(body)));
    url.setQuery(q);
    return QDesktopServices::openUrl(url);
}

bool revealFile(const QString& path) {
    const QFileInfo fi(path);
    const QString folder = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool openFile(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

} // namespace Desktop
