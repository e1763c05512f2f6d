/*
 * Keeps the web interface's login session, one at a time, and locks out addresses that fail to log
 * in too often. A passed login() makes a new token, replacing an earlier one, and ties it to the
 * client's address; belongs() checks a request against both. The time-out runs only from the first
 * touch() after the login, and belongs() does not extend it. The session's end comes from
 * expireIfDue() or end(), while failures are kept per address apart from it.
 */
#include "webif/WebSessions.h"

#include "webif/WebRequest.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

WebSessions::WebSessions(Clock clock) : m_clock(std::move(clock)) {}

qint64 WebSessions::now() const {
    if (m_clock)
        return m_clock();
    // The monotonic clock: a wall clock set forward would end a session or a lock early, one set
    // back would keep them for as long as it went back.
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}

WebSessions::Login WebSessions::login(const QString& user, const QString& password,
                                      const QString& expectedUser, const QString& expectedPassword,
                                      const QString& client, bool secure) {
    Login result;
    Failures& f = m_failures[client];
    const qint64 t = now();
    // Checked before the password, so even the right one is refused during a lock. Such an attempt
    // is not counted and does not lengthen the lock.
    if (f.lockedUntil > t) {
        result.outcome = Outcome::Locked;
        result.delayMs = kFailureDelayMs;
        return result;
    }
    // No login without a password: an empty stored password lets nobody in.
    if (!expectedPassword.isEmpty() && user == expectedUser && password == expectedPassword) {
        // This ends the entry f refers to, so f must not be used after it.
        m_failures.remove(client);
        // 32 random bytes fill the buffer completely, as eight 32-bit numbers, and become 64 hex
        // digits.
        QByteArray token(32, Qt::Uninitialized);
        QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(token.data()),
                                             reinterpret_cast<quint32*>(token.data() + token.size()));
        m_token = token.toHex();
        m_client = client;
        m_armed = false;
        result.outcome = Outcome::Passed;
        result.setCookie = QByteArray("Set-Cookie: ") + kCookieName + "=" + m_token +
                           "; Path=/; HttpOnly; SameSite=Strict" + (secure ? "; Secure" : "");
        return result;
    }
    ++f.count;
    if (f.count >= kFreeFailures) {
        // The count is not reset when a lock runs out, so the next failure locks again at once,
        // for twice as long: first, double, fourfold, up to the longest. Only a passed login
        // clears it.
        f.lockMs = f.lockMs == 0 ? kFirstLockMs : qMin(f.lockMs * 2, kLongestLockMs);
        f.lockedUntil = t + f.lockMs;
    }
    result.outcome = Outcome::Failed;
    result.delayMs = kFailureDelayMs;
    return result;
}

bool WebSessions::belongs(const WebRequest& request, const QString& client) {
    // The cookie alone would let a token that leaked act from anywhere.
    if (m_token.isEmpty() || client != m_client)
        return false;
    // With 10 minutes set, a request 599999 ms after the last one still belongs; at 600000 ms it
    // does not.
    if (m_armed && now() - m_lastRequest >= m_timeOutMs)
        return false;
    const QByteArray given = request.cookie(kCookieName);
    if (given.size() != m_token.size())
        return false;
    // Compared in constant time: the token is the only secret of the session.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < given.size(); ++i)
        diff |= static_cast<unsigned char>(given.at(i) ^ m_token.at(i));
    return diff == 0;
}

void WebSessions::touch() {
    if (m_token.isEmpty())
        return;
    m_armed = true;
    m_lastRequest = now();
}

void WebSessions::setTimeOutMinutes(qint64 minutes) {
    // Zero or less means 10 minutes, 600000 ms. A running session is measured against the new
    // value from now on.
    m_timeOutMs = (minutes > 0 ? minutes : 10) * 60 * 1000;
}

QString WebSessions::expireIfDue() {
    if (m_token.isEmpty() || !m_armed || now() - m_lastRequest < m_timeOutMs)
        return {};
    // Copied before end() clears it; the caller learns whose session ran out, or gets an empty
    // string when none did.
    const QString client = m_client;
    end();
    return client;
}

qint64 WebSessions::msUntilTimeOut() const {
    if (m_token.isEmpty() || !m_armed)
        return -1;
    // With the last request at 1000000, 600000 ms allowed and the clock at 1200000, 400000 ms are
    // left. An overdue session gives 0, while -1 means that no time is running.
    return qMax<qint64>(0, m_lastRequest + m_timeOutMs - now());
}

void WebSessions::end() {
    m_token.clear();
    m_client.clear();
    m_armed = false;
}

// Only builds the header that makes the browser forget its cookie; the session itself ends with
// end(). Name and path must match those set by login(), or the browser keeps the old cookie.
QByteArray WebSessions::clearCookie(bool secure) {
    return QByteArray("Set-Cookie: ") + kCookieName + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict" +
           (secure ? "; Secure" : "");
}

bool WebSessions::isLocked(const QString& client) const {
    // constFind() adds no entry for an address that has never failed.
    const auto it = m_failures.constFind(client);
    return it != m_failures.constEnd() && it->lockedUntil > now();
}
