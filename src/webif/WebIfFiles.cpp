#include "core/GlobalsState.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"
#include "receiver/GlobalsPicons.h"
#include "webif/WebIfModule.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <sys/stat.h>

namespace WebIfModule {

namespace {

// The folder's time of last change, to the nanosecond; 0 when it cannot be read.
qint64 changedAt(const QString& folder) {
    struct stat st;
    if (!PathBytes::fileStat(folder, &st))
        return 0;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// A file of folder by name, found without regard to case (picon sets mix cases); empty when
// there is none. Names are taken as the disk spells them: a picon named in Latin-1 by an older PC
// tool is one of them.
QString findIn(const QString& folder, const QString& name) {
    const QString exact = folder + QLatin1Char('/') + name;
    if (PathBytes::isFile(exact))
        return exact;
    // The folder's names by their case key, listed again when the folder changed or after a
    // few seconds: a page of picons must not list a folder of thousands of files for each one.
    struct Index {
        qint64 changed = 0;
        QElapsedTimer age;
        QHash<QString, QString> names;
    };
    static QHash<QString, Index> indexes;
    const qint64 changed = changedAt(folder);
    Index& index = indexes[folder];
    if (!index.age.isValid() || index.age.hasExpired(5000) || index.changed != changed) {
        index.changed = changed;
        index.age.start();
        index.names.clear();
        for (const QString& e : FolderWalk::files(folder, false))
            index.names.insert(FolderWalk::toUpper(e), e);
    }
    const auto it = index.names.constFind(FolderWalk::toUpper(name));
    return it == index.names.constEnd() ? QString() : folder + QLatin1Char('/') + *it;
}

// The file's real place lies inside folder (a link cannot lead out of it).
bool inside(const QString& file, const QString& folder) {
    const QString real = PathBytes::canonical(file);
    QString top = PathBytes::canonical(folder);
    if (real.isEmpty() || top.isEmpty())
        return false;
    if (!top.endsWith(QLatin1Char('/')))
        top += QLatin1Char('/');
    return real.startsWith(top);
}

// Key and certificate material is never served, whatever folder holds it.
bool isSecretName(const QString& name) {
    return name.compare(QLatin1String("ssl_cert.txt"), Qt::CaseInsensitive) == 0 ||
           name.endsWith(QLatin1String(".pem"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".key"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".crt"), Qt::CaseInsensitive);
}

// Pictures, style sheets and scripts only: page templates and every other file of a folder
// are not served as they stand.
bool isServedKind(const QString& name, bool picturesOnly) {
    const QByteArray type = WebAnswerFraming::fileType(name);
    return picturesOnly ? type.startsWith("image/") : !type.isEmpty();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The file name a request names: its percent-encoded bytes as the disk spells them. Bytes that
// are not UTF-8 (a browser sends "caf%E9.png" for a picon named in Latin-1) are the name's own.
// A "%" without two hex digits after it is a "%" of the name ("100%.png").
QString requestedName(const QString& name) {
    const QByteArray in = name.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const int high = in[i] == '%' && i + 2 < in.size() ? hexDigit(in[i + 1]) : -1;
        const int low = high < 0 ? -1 : hexDigit(in[i + 2]);
        if (low < 0) {
            out += in[i];
            continue;
        }
        out += char(high * 16 + low);
        i += 2;
    }
    return PathBytes::decode(out);
}

WebAnswer fileOrNotFound(const QString& folder, const QString& name, bool picturesOnly) {
    if (!isServedKind(name, picturesOnly))
        return notFound();
    const QString path = findIn(folder, name);
    if (path.isEmpty() || !inside(path, folder))
        return notFound();
    QFile f;
    if (!PathBytes::openForReading(f, path))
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
    const QString decoded = requestedName(name);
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
        if (folder.isEmpty() || !PathBytes::isDir(folder))
            return WebAnswer::empty();
        const WebAnswer picon = fileOrNotFound(folder, requestedName(rest), true);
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
    return fileOrNotFound(webFolder(), requestedName(file), false);
}

} // namespace WebIfModule
