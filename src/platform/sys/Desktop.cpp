/*
 * Turns paths, addresses and mails into a QUrl and passes each to one internal open(), which
 * starts the set opener or xdg-open, or asks the toolkit where there is no such program. A failure
 * shows at once, as a false return, or later, when the started program ends with a nonzero exit
 * status. Both ways lead through fail() to the one handler, kept for the whole process as the
 * opener's name is.
 */
#include "platform/sys/Desktop.h"

#include "platform/sys/PathBytes.h"
#include "platform/sys/Shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace Desktop {

namespace {

std::function<void(const QString&)>& failureHandler() {
    static std::function<void(const QString&)> h;
    return h;
}

QString& openerProgram() {
    static QString p;
    return p;
}

// Never a login, and no mail body or query in a message.
QString shown(const QUrl& url) {
    return url.isLocalFile() ? localPath(url) : url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toString();
}

void fail(const QUrl& url) {
    if (failureHandler())
        failureHandler()(shown(url));
}

bool open(const QUrl& url) {
    const QString opener = openerProgram().isEmpty()
                               ? QStandardPaths::findExecutable(QStringLiteral("xdg-open"))
                               : openerProgram();
    if (opener.isEmpty()) {
        if (QDesktopServices::openUrl(url))
            return true;
        fail(url);
        return false;
    }
    // xdg-open tells by its exit status whether a program took the address; started by the
    // toolkit instead, a browser that refuses to run would fail unseen. A path whose bytes an
    // argument cannot carry (a name in Latin-1) goes as its address, the bytes percent-encoded.
    const bool plainPath = url.isLocalFile() && !PathBytes::holdsKeptBytes(localPath(url));
    const QString argument = plainPath ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    // An opener would read such an argument as an option; the address "-x", which has no scheme,
    // arrives here unchanged.
    if (argument.startsWith(QLatin1Char('-'))) {
        fail(url);
        return false;
    }
    // It must outlive this call, so the application owns it until it is deleted after the
    // program's end or a failed start.
    auto* shell = new Shell(QCoreApplication::instance());
    shell->mode = Shell::Mode::Asynchronous;
    QObject::connect(shell, &Shell::completed, shell, [shell, url](int exitCode) {
        if (exitCode != 0)
            fail(url);
        shell->deleteLater();
    });
    if (shell->execute(opener, {argument}))
        return true;
    shell->deleteLater();
    fail(url);
    return false;
}

} // namespace

QUrl localUrl(const QString& path) {
    if (!PathBytes::holdsKeptBytes(path))
        return QUrl::fromLocalFile(path);
    // A kept byte E9 goes into the address as "%E9"; the slashes stay as they are, to part the
    // folders.
    return QUrl::fromEncoded("file://" + PathBytes::encode(path).toPercentEncoding("/"), QUrl::StrictMode);
}

QString localPath(const QUrl& url) {
    if (!url.isLocalFile() || !url.host().isEmpty())
        return url.toLocalFile();
    // The fully encoded path is plain ASCII, so toLatin1() loses nothing.
    return PathBytes::decode(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

bool openUrl(const QString& url) {
    return open(QUrl(url));
}
bool openUrl(const QUrl& url) {
    return open(url);
}

bool openMail(const QString& to, const QString& subject, const QString& body) {
    QUrl url;
    url.setScheme("mailto");
    url.setPath(to);
    QUrlQuery q;
    // Encoded beforehand, so that the "&" of a subject "A&B" goes in as "%26" and does not begin
    // another field.
    q.addQueryItem("subject", QString::fromUtf8(QUrl::toPercentEncoding(subject)));
    q.addQueryItem("body", QString::fromUtf8(QUrl::toPercentEncoding(body)));
    url.setQuery(q);
    return open(url);
}

bool revealFile(const QString& path) {
    const QFileInfo fi(path);
    // A folder is opened itself, not its parent; for the file /a/b.txt it is /a.
    const QString folder = PathBytes::isDir(path) ? fi.absoluteFilePath() : fi.absolutePath();
    return open(localUrl(folder));
}

bool openFile(const QString& path) {
    return open(localUrl(QFileInfo(path).absoluteFilePath()));
}

void setFailureHandler(std::function<void(const QString& what)> handler) {
    failureHandler() = std::move(handler);
}

void setOpener(const QString& program) {
    openerProgram() = program;
}

} // namespace Desktop
