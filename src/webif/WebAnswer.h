#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// What a page builder hands back: a page (text, sent in the character set of the active
// language) or a file (bytes, sent as they are), with the head fields it needs besides the
// fixed ones.
struct WebAnswer {
    QString text;
    QByteArray bytes;
    bool isFile = false;
    int status = 200;
    // Replaces the content type the request line gives (empty: that one).
    QByteArray contentType;
    // Whole head lines without their line end, e.g. "Set-Cookie: ...".
    QList<QByteArray> extraHeaders;
    // A failed login is answered this much later (ms); the next request does not wait for it.
    int delayMs = 0;

    static WebAnswer page(const QString& text) {
        WebAnswer a;
        a.text = text;
        return a;
    }
    static WebAnswer file(const QByteArray& bytes) {
        WebAnswer a;
        a.bytes = bytes;
        a.isFile = true;
        return a;
    }
    // A file with the content type its name gives (WebAnswerFraming::fileType).
    static WebAnswer file(const QByteArray& bytes, const QString& name);
    // The answer of a page that failed: the head lines and no body.
    static WebAnswer empty() { return {}; }
    static WebAnswer error(int status);
};

namespace WebAnswerFraming {

// The content type the request line gives (its query included): the picture and playlist
// suffixes, else text/html in the character set of language.
QByteArray contentType(const QString& requestLine, const QString& language);
// The content type of a file served as it is, by its name's suffix: pictures, style sheets and
// scripts; empty for every other kind (such files are not served).
QByteArray fileType(const QString& name);
// The body's bytes: files as they are; texts in ISO 8859-7 for Greek, ISO 8859-5 for Russian
// and Ukrainian, else UTF-8. Pages asked for with a picture suffix stay UTF-8.
QByteArray body(const WebAnswer& answer, const QString& requestLine, const QString& language);
// Status line, Content-Length, Content-Type, the answer's own fields, the fields that keep a
// browser from reading the answer as another type or showing it inside another site's page,
// Connection: close, the empty line and the body.
QByteArray frame(const WebAnswer& answer, const QString& requestLine, const QString& language);

} // namespace WebAnswerFraming
