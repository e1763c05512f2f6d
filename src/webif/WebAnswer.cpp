#include "webif/WebAnswer.h"

#include "platform/sys/Charset.h"

namespace {

bool has(const QString& line, const char* suffix) {
    return line.contains(QLatin1String(suffix), Qt::CaseInsensitive);
}

bool isPictureLine(const QString& line) {
    return has(line, ".png") || has(line, ".gif") || has(line, ".jpg");
}

// The single-byte set of the language, or nullptr for UTF-8.
const char* charsetOf(const QString& language) {
    if (language.compare(QLatin1String("greek"), Qt::CaseInsensitive) == 0)
        return "ISO-8859-7";
    if (language.compare(QLatin1String("russian"), Qt::CaseInsensitive) == 0 ||
        language.compare(QLatin1String("ukrainian"), Qt::CaseInsensitive) == 0)
        return "ISO-8859-5";
    return nullptr;
}

QByteArray statusLine(int status) {
    switch (status) {
    case 302:
        return "HTTP/1.1 302 Found";
    case 400:
        return "HTTP/1.1 400 Bad Request";
    case 403:
        return "HTTP/1.1 403 Forbidden";
    case 404:
        return "HTTP/1.1 404 Not Found";
    case 413:
        return "HTTP/1.1 413 Content Too Large";
    case 431:
        return "HTTP/1.1 431 Request Header Fields Too Large";
    case 503:
        return "HTTP/1.1 503 Service Unavailable";
    default:
        return "HTTP/1.1 200 OK";
    }
}

} // namespace

WebAnswer WebAnswer::file(const QByteArray& bytes, const QString& name) {
    WebAnswer a = file(bytes);
    a.contentType = WebAnswerFraming::fileType(name);
    return a;
}

WebAnswer WebAnswer::error(int status) {
    WebAnswer a;
    a.status = status;
    a.text = QString::fromLatin1(statusLine(status).mid(9));
    return a;
}

namespace WebAnswerFraming {

QByteArray contentType(const QString& requestLine, const QString& language) {
    if (has(requestLine, ".gif"))
        return "image/gif";
    if (has(requestLine, ".png"))
        return "image/png";
    if (has(requestLine, ".jpg"))
        return "image/jpeg";
    if (has(requestLine, ".m3u"))
        return "audio/x-mpegurl";
    if (const char* set = charsetOf(language))
        return QByteArray("text/html; charset=") + set;
    return "text/html; charset=utf-8";
}

QByteArray fileType(const QString& name) {
    const QString suffix = name.section(QLatin1Char('.'), -1).toLower();
    if (!name.contains(QLatin1Char('.')))
        return {};
    if (suffix == QLatin1String("gif"))
        return "image/gif";
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("ico"))
        return "image/x-icon";
    if (suffix == QLatin1String("css"))
        return "text/css; charset=utf-8";
    if (suffix == QLatin1String("js"))
        return "text/javascript; charset=utf-8";
    return {};
}

QByteArray body(const WebAnswer& answer, const QString& requestLine, const QString& language) {
    if (answer.isFile)
        return answer.bytes;
    const char* set = charsetOf(language);
    if (set && !isPictureLine(requestLine))
        return Charset::encode(answer.text, set);
    return answer.text.toUtf8();
}

QByteArray frame(const WebAnswer& answer, const QString& requestLine, const QString& language) {
    const QByteArray content = body(answer, requestLine, language);
    QByteArray out = statusLine(answer.status) + "\r\n";
    out += "Content-Length: " + QByteArray::number(content.size()) + "\r\n";
    out += "Content-Type: " +
           (answer.contentType.isEmpty() ? contentType(requestLine, language) : answer.contentType) + "\r\n";
    for (const QByteArray& line : answer.extraHeaders)
        out += line + "\r\n";
    out += "X-Content-Type-Options: nosniff\r\nX-Frame-Options: SAMEORIGIN\r\n"
           "Content-Security-Policy: frame-ancestors 'self'\r\nConnection: close\r\n\r\n";
    out += content;
    return out;
}

} // namespace WebAnswerFraming
