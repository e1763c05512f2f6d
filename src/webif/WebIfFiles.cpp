#include "core/GlobalsState.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/Paths.h"
#include "receiver/GlobalsPicons.h"
#include "webif/WebIfModule.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>

namespace WebIfModule {

namespace {

// A file of folder by name, found without regard to case (picon sets mix cases); empty when
// there is none.
QString findIn(const QString& folder, const QString& name) {
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    // The folder's names by their lower case, listed again when the folder changed or after a
    // few seconds: a page of picons must not list a folder of thousands of files for each one.
    struct Index {
        QDateTime changed;
        QElapsedTimer age;
        QHash<QString, QString> names;
    };
    static QHash<QString, Index> indexes;
    const QDateTime changed = QFileInfo(folder).lastModified();
    Index& index = indexes[folder];
    if (!index.age.isValid() || index.age.hasExpired(5000) || index.changed != changed) {
        index.changed = changed;
        index.age.start();
        index.names.clear();
        const QStringList entries = dir.entryList(QDir::Files);
        for (const QString& e : entries)
            index.names.insert(e.toLower(), e);
    }
    const auto it = index.names.constFind(name.toLower());
    return it == index.names.constEnd() ? QString() : dir.filePath(*it);
}

// The file's real place lies inside folder (a link cannot lead out of it).
bool inside(const QString& file, const QString& folder) {
    const QString real = QFileInfo(file).canonicalFilePath();
    const QString top = QFileInfo(folder).canonicalFilePath();
    return !real.isEmpty() && !top.isEmpty() && real.startsWith(top + QLatin1Char('/'));
}

// Key and certificate material is never served, whatever folder holds it.
bool isSecretName(const QString& name) {
    const QString lower = name.toLower();
    return lower == QLatin1String("ssl_cert.txt") || lower.endsWith(QLatin1String(".pem")) ||
           lower.endsWith(QLatin1String(".key")) || lower.endsWith(QLatin1String(".crt"));
}

// Pictures, style sheets and scripts only: page templates and every other file of a folder
// are not served as they stand.
bool isServedKind(const QString& name, bool picturesOnly) {
    const QByteArray type = WebAnswerFraming::fileType(name);
    return picturesOnly ? type.startsWith("image/") : !type.isEmpty();
}

WebAnswer fileOrNotFound(const QString& folder, const QString& name, bool picturesOnly) {
    if (!isServedKind(name, picturesOnly))
        return notFound();
    const QString path = findIn(folder, name);
    if (path.isEmpty() || !inside(path, folder))
        return notFound();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return WebAnswer::empty();
    return WebAnswer::file(f.readAll(), name);
}

} // namespace

QString webFolder() {
    return Paths::bundleFile(QStringLiteral("web"));
}

bool isServableName(const QString& name) {
    if (!FileNames::isPlain(name) || name.contains(QLatin1String("..")))
        return false;
    const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(name.toUtf8()));
    return FileNames::isPlain(decoded) && !decoded.contains(QLatin1String("..")) && !isSecretName(name) &&
           !isSecretName(decoded);
}

WebAnswer notFound() {
    WebAnswer a = WebAnswer::page(notFoundPage());
    a.status = 404;
    a.contentType = "text/html; charset=utf-8";
    return a;
}

QString notFoundPage() {
    return QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>404: File Not Found</title>\n</head>\n<body>\n<h2>404: File Not Found</h2>\n"
        "<p>The requested URL could not be found. Please check your request and try again.</p>\n"
        "<hr>\n<p><em>Powered by: Veltrano Mobile Web Interface</em></p>\n</body>\n</html>\n");
}

WebAnswer aFile(const QString& name) {
    static const QLatin1String piconPrefix("picon/");
    if (name.startsWith(piconPrefix, Qt::CaseInsensitive)) {
        const QString rest = name.mid(piconPrefix.size());
        if (!isServableName(rest) || !isServedKind(rest, true))
            return notFound();
        const QString folder = Globals::getPiconFolder();
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return WebAnswer::empty();
        const WebAnswer picon = fileOrNotFound(folder, rest, true);
        if (picon.isFile)
            return picon;
        return fileOrNotFound(webFolder(), QStringLiteral("default_picon.gif"), true);
    }
    QString file = name;
    if (name.compare(QLatin1String("appLogo.gif"), Qt::CaseInsensitive) == 0) {
        const QString edition = Globals::state().App_Name;
        if (edition == QLatin1String("Veltrano"))
            file = QStringLiteral("Logo_Veltrano.gif");
        else if (edition == QLatin1String("Maroska"))
            file = QStringLiteral("Logo_Maroska.gif");
    }
    if (!isServableName(file))
        return notFound();
    return fileOrNotFound(webFolder(), file, false);
}

} // namespace WebIfModule
