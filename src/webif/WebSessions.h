#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>

struct WebRequest;

// The one session of the web interface and the guard against guessed passwords. A login (by POST
// only) that passes gets a new random token in a cookie; a request belongs to the session when it
// carries the current token and comes from the login's address. Only one session exists: a new
// login ends the previous one.
//
// Failed logins are answered after kFailureDelayMs. After kFreeFailures failures in a row an
// address is refused (without looking at what it sends) for kFirstLockMs, doubling with every
// further failure up to kLongestLockMs. Times come from the clock given, so tests can move them.
class WebSessions {
public:
    static constexpr const char* kCookieName = "VeltranoSession";
    static constexpr int kFailureDelayMs = 1000;
    static constexpr int kFreeFailures = 5;
    static constexpr qint64 kFirstLockMs = 60 * 1000;
    static constexpr qint64 kLongestLockMs = 60 * 60 * 1000;

    using Clock = std::function<qint64()>; // milliseconds, growing
    explicit WebSessions(Clock clock = {});

    enum class Outcome { Passed, Failed, Locked };
    struct Login {
        Outcome outcome = Outcome::Failed;
        // Head line that sets the cookie (Passed only).
        QByteArray setCookie;
        // How long to hold the answer back (Failed and Locked).
        int delayMs = 0;
    };
    // Checks a login of client against the stored user name and password (exact comparison; an
    // empty stored password never passes).
    // Passed: starts the session of client (the previous one ends).
    Login login(const QString& user, const QString& password, const QString& expectedUser,
                const QString& expectedPassword, const QString& client, bool secure);

    // The request of client carries the current token and client is the login's address. A
    // session whose time is up answers false (and ends: see expireIfDue).
    bool belongs(const WebRequest& request, const QString& client);
    // A request of the session arrived: the time-out counts from now.
    void touch();
    // The login's reset: the time-out is disarmed until the next request of the session.
    void disarm() { m_armed = false; }
    // Minutes without a request after which the session ends; 0 or less: the default 10.
    void setTimeOutMinutes(qint64 minutes);
    qint64 timeOutMs() const { return m_timeOutMs; }
    // When the armed session's time is up: ends it and answers its client's address (for the
    // log line); else empty.
    QString expireIfDue();
    // Milliseconds until the armed session times out (-1 when not armed or no session).
    qint64 msUntilTimeOut() const;

    bool active() const { return !m_token.isEmpty(); }
    QString client() const { return m_client; }
    void end();
    // A head line that removes the cookie from the browser.
    static QByteArray clearCookie(bool secure);

    // An address is refused now (tests and the log).
    bool isLocked(const QString& client) const;

private:
    struct Failures {
        int count = 0;
        qint64 lockedUntil = 0;
        qint64 lockMs = 0;
    };
    qint64 now() const;

    Clock m_clock;
    QByteArray m_token;
    QString m_client;
    bool m_armed = false;
    qint64 m_lastRequest = 0;
    qint64 m_timeOutMs = 10 * 60 * 1000;
    QHash<QString, Failures> m_failures;
};
