// The one web-interface request and its login.
#include "receiver/Dreambox.h"

#include "core/GlobalsLog.h"
#include "core/GlobalsParse.h"
#include "core/LanguageConstants.h"
#include "platform/sys/PathBytes.h"
#include "receiver/DreamboxDetail.h"
#include "receiver/ReceiverCertificates.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QUrl>

namespace Dreambox {

namespace {

QMutex sinkMutex;
LogSink& sinkSlot() {
    static LogSink sink;
    return sink;
}

AnswerSource& answerSource() {
    static AnswerSource source;
    return source;
}

void debugLog(const QString& text) {
    LogSink sink;
    {
        QMutexLocker lock(&sinkMutex);
        sink = sinkSlot();
    }
    if (sink)
        sink(text);
    else
        Globals::WriteToDebugWindow2(text, false);
}

// Host and port that the connection goes to: the forwarded HTTP port of a receiver over the
// internet, else the web-interface port.
QString connectAuthority(const State& s) {
    if (s.BoxIsInternet)
        return s.BoxIP + ":" + QString::number(leadingInt(s.BoxServerHttpPort));
    return s.BoxIP + ":" + QString::number(leadingInt(s.BoxPort));
}

// Receiver commands never carry a fragment, so a "#" is data and must not end the query.
QString escapeCommand(const QString& command) {
    QString c = Globals::HtmlString(command);
    c.replace('#', "%23");
    return c;
}

bool isFileRead(const QString& command) {
    return command.startsWith("/file?file=", Qt::CaseInsensitive) ||
           command.startsWith("/root", Qt::CaseInsensitive);
}

void addLogin(const State& s, HttpClient::Request& r) {
    r.headers.append({"Authorization", HttpClient::basicAuthorization(s.BoxUserName, s.BoxPassword)});
}

// One rule for the key's profile: the Box page's forget row names the same one.
QString certificateProfile(const State& s) {
    return ReceiverCertificates::profileOf(s);
}

// HTTPS: the receiver's pinned key, or trust on first use (ReceiverCertificates::applyPin, which
// tells the user once where the pins could not be read and the request is refused).
// refuses: the request is not sent without its pin (ours); otherwise it goes with the system's
// certificate check.
bool applyPin(const State& s, HttpClient::Request& r, bool refuses = true) {
    if (ReceiverCertificates::applyPin(certificateProfile(s), r, refuses))
        return true;
    debugLog(refuses ? QStringLiteral("------- ## REFUSED ## ------- the saved HTTPS keys of the receivers could not be read\r")
                     : QStringLiteral("------- the saved HTTPS keys of the receivers could not be read: the system checks "
                                      "the certificate\r"));
    return false;
}

} // namespace

void setAnswerSource(AnswerSource source) {
    answerSource() = std::move(source);
}

void setLogSink(LogSink sink) {
    QMutexLocker lock(&sinkMutex);
    sinkSlot() = std::move(sink);
}

QString QueryValue(const QString& value) {
    // Values read from answers are decoded already: an "&amp;" here is part of the value.
    return QString::fromLatin1(PathBytes::encode(value).toPercentEncoding(":/"));
}

QString PathInAddress(const QString& path) {
    return QString::fromLatin1(PathBytes::encode(path).toPercentEncoding("/"));
}

bool CheckReceiverKey(const HttpClient::Request& request, const HttpClient::Response& response) {
    bool tell = false;
    if (ReceiverCertificates::checkAnswer(certificateProfile(state()), request, response, &tell))
        return true;
    debugLog("------- ## REFUSED ## ------- the receiver's certificate has changed\r");
    if (tell)
        guiShowMessage(ReceiverCertificates::changedKeyMessage());
    return false;
}

void SetDreamboxLogin(HttpClient::Request& request) {
    const State& s = state();
    addLogin(s, request);
    QUrl url(request.url);
    if (url.isValid() && url.port() < 0) {
        url.setPort(leadingInt(s.BoxPort));
        request.url = url.toString(QUrl::FullyEncoded);
    }
    // Where the pins could not be read, the caller's request checks the certificate as any other.
    if (request.url.startsWith("https://", Qt::CaseInsensitive))
        (void)applyPin(s, request, false);
}

namespace {

// One request to the current receiver; status 0 when it did not answer (or was refused).
HttpClient::Response askBox(const QString& command, qint32 timeout, const HttpClient::StreamSink* sink = nullptr) {
    if (const AnswerSource& source = answerSource()) {
        HttpClient::Response answer;
        answer.body = source(command);
        answer.ok = true;
        answer.status = 200;
        if (sink && sink->headers)
            sink->headers(answer.status, QByteArray());
        return answer;
    }
    const State s = state();
    if (s.OFFLINE)
        return {};

    const QString scheme = s.BoxUsingHTTPS ? "https://" : "http://";
    const QString escaped = escapeCommand(command);
    // The logged address is the one the receiver is known by; the login travels only in the
    // Authorization header, which is never logged.
    const QString shownUrl = scheme + BoxIpHtml() + escaped;

    HttpClient::Request r;
    r.url = scheme + connectAuthority(s) + escaped;
    r.timeoutSeconds = qMax(0, timeout);
    r.http10 = true;
    addLogin(s, r);
    if (s.BoxUsingHTTPS && !applyPin(s, r))
        return {};

    debugLog("------- ## COMMAND ## ------- \r" + shownUrl + "\r");
    QElapsedTimer clock;
    clock.start();

    const HttpClient::Response resp = sink ? HttpClient::stream(r, *sink) : HttpClient::get(r);

    if (!CheckReceiverKey(r, resp))
        return {};

    const QString body = QString::fromUtf8(resp.body);
    const double seconds = double(clock.elapsed() / (1000.0 / 60.0)) / 60.0;
    const QString logged =
        (body.size() > 300000 || isFileRead(command)) ? QStringLiteral("###FILE DATA###") : body;
    debugLog("------- ## RESULT ## -------  Total Time: " + QString::number(seconds, 'f', 2) +
             " sec.   -*-*-*-*-*-*-* \r" + logged + "\r\r");
    return resp;
}

} // namespace

QByteArray getBytesFromBox(const QString& command, qint32 timeout) {
    return askBox(command, timeout).body;
}

QString getUrlTextFromBox(const QString& command, qint32 timeout) {
    return QString::fromUtf8(getBytesFromBox(command, timeout));
}

QString FileText::failure(const QString& path) const {
    if (status == 404)
        return LanguageConstants::kFileNotOnReceiver().arg(path);
    if (status == 0)
        return LanguageConstants::kFileNoAnswer().arg(path);
    return LanguageConstants::kFileNotRead().arg(path).arg(status);
}

FileText getFile(const QString& path) {
    const FileAnswer a = getFileAnswer(path);
    FileText f;
    f.status = a.status;
    if (f.ok())
        f.text = QString::fromUtf8(a.data);
    return f;
}

FileAnswer getFileAnswer(const QString& path) {
    // The path is encoded as a whole, so that "&", "#", "%" or "?" in a file name stay part of it.
    HttpClient::Response r;
    if (isEnigma1())
        r = askBox("/root" + PathInAddress(path), 10);
    else if (isEnigma2())
        r = askBox("/file?file=" + QueryValue(path), 10);
    return {r.ok ? r.status : 0, r.body};
}

int FileThere(const QString& path) {
    if (!isEnigma1() && !isEnigma2())
        return -1;
    const QString command = isEnigma1() ? "/root" + PathInAddress(path) : "/file?file=" + QueryValue(path);
    int status = 0;
    HttpClient::StreamSink sink;
    // The status line is all that is wanted: the transfer ends before the file's data.
    sink.headers = [&status](int s, const QByteArray&) {
        status = s;
        return false;
    };
    sink.data = [](const char*, qint64) { return false; };
    askBox(command, 10, &sink);
    if (status == 200 || status == 206)
        return 1;
    return status == 404 ? 0 : -1;
}

bool HasPassword() {
    QString file;
    if (isEnigma1())
        file = "/var/etc/passwd";
    else if (isEnigma2())
        file = "/etc/passwd";
    // A file that could not be read shows no password-less root.
    return !getFile(file).text.startsWith("root::", Qt::CaseInsensitive);
}

} // namespace Dreambox
