#include "platform/sys/Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace Desktop {

namespace {

std::function<void(const QString&)>& failureHandler() {
    static std::function<void(const QString&)> h;
    return h;
}

bool open(const QUrl& url) {
    if (QDesktopServices::openUrl(url))
        return true;
    if (failureHandler()) {
        // Never a login, and no mail body or query in a message.
        const QString what = url.isLocalFile()
                                 ? url.toLocalFile()
                                 : url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toString();
        failureHandler()(what);
    }
    return false;
}

} // namespace

bool openUrl(const QString& url) { return open(QUrl(url)); }
bool openUrl(const QUrl& url) { return open(url); }

bool openMail(const QString& to, const QString& subject, const QString& body) {
    QUrl url;
    url.setScheme("mailto");
    url.setPath(to);
    QUrlQuery q;
    q.addQueryItem("subject", QString::fromUtf8(QUrl::toPercentEncoding(subject)));
    q.addQueryItem("body", QString::fromUtf8(QUrl::toPercentEncoding(body)));
    url.setQuery(q);
    return open(url);
}

bool revealFile(const QString& path) {
    const QFileInfo fi(path);
    const QString folder = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
    return open(QUrl::fromLocalFile(folder));
}

bool openFile(const QString& path) { return open(QUrl::fromLocalFile(path)); }

void setFailureHandler(std::function<void(const QString& what)> handler) {
    failureHandler() = std::move(handler);
}

} // namespace Desktop
