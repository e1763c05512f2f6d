#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QTimer>

#include "receiver/TelnetQueue.h"

class QTcpSocket;
class TelnetSocketQNL;
struct telnet_t;
union telnet_event_t;

// Fires once, TimeoutSec after a login started, unless the login ended first.
class TelnetTimeoutTimerQNL : public QTimer {
    Q_OBJECT
public:
    explicit TelnetTimeoutTimerQNL(qint32 periodMs, QObject* parent = nullptr);
    QPointer<TelnetSocketQNL> myTelnetSocket;
};

// The telnet client of the current receiver: answers the option negotiation, logs in with the
// receiver's user name and password by reading the server's prompts, learns the shell prompt
// and runs a TelnetQueue, one command after each prompt, ending the session with "exit".
//
// Use: connect LoginSuccess to a handler that calls PerformQueue(queue); read Result in
// QueueCompleted; report LoginFailed and Error. To stop a session, call Disconnect.
// The password (until the login has succeeded) and every secret added never reach Output,
// Result, DebugText or the debug log, not even when the receiver's echo of one comes in two
// pieces: an end of a piece that may begin a secret is shown with the next piece (or when
// the session ends), and the login's last step waits for it.
//
// Lives on the GUI thread; everything is driven by the event loop.
class TelnetSocketQNL : public QObject {
    Q_OBJECT
public:
    explicit TelnetSocketQNL(QObject* parent = nullptr);
    ~TelnetSocketQNL() override;

    // The shell session after the login: echoes, output, prompts.
    QString Result;
    bool LoggedIn = false;
    // Index of the next command to write.
    qint32 QueueCount = 0;
    TelnetQueuePtr myTelnetQueue;
    QString DebugText;
    QPointer<TelnetTimeoutTimerQNL> myTimeoutTimer;
    qint32 TimeoutSec = 5;
    // After the login: seconds without any text from the receiver after which the session
    // ends with Error(408, "Timeout"); 0 waits for ever (a long copy prints nothing).
    qint32 IdleTimeoutSec = 0;
    // A console: after the login no queue runs; the owner writes lines with WriteLine and
    // WriteRaw, reads Output, and SessionClosed tells when the receiver ended the session.
    bool Interactive = false;

    // Starts a session with the current receiver (Dreambox); the outcome arrives as events.
    void Login();
    // Runs the queue (call it from the LoginSuccess handler).
    void PerformQueue(const TelnetQueuePtr& queue);
    // Writes the next command, or "exit" when all are written.
    void doNextQueue();
    void doConnect();
    // Closes the connection; raises nothing.
    void ShutDown();
    // What an owner calls to stop a running queue: closes the connection like a lost one, so
    // a running queue completes (QueueCompleted; compare QueueCount with the queue).
    void Disconnect();
    void TimeOutEvent();
    // Bytes as read from the connection, the telnet protocol still in them.
    void receive(const QByteArray& bytes);
    // Interactive sessions: a line with its line end (CR LF), or bytes as they are (Control-C).
    // Nothing is written before the login has succeeded.
    void WriteLine(const QString& line);
    void WriteRaw(const QByteArray& bytes);
    // A further text that never reaches Output, Result or the debug log (a new password).
    void addSecret(const QString& secret);
    void AddDebugText(const QString& text, bool marked);

    bool IsConnected() const;
    QString Address() const { return m_address; }
    quint16 Port() const { return m_port; }
    // The text of an error code as Error passes it.
    static QString ErrorText(qint32 code);
    // The most bytes a line typed at the receiver's shell may have: busybox's line editor takes
    // 1022 (its default), a terminal's line discipline 4095, and either drops the rest.
    static constexpr qsizetype kTypedLineBytes = 1000;
    // A command as the lines to type for it, none longer than maxBytes where the command lets
    // it be cut, each line but the last ending in the backslash with which the shell joins it to
    // the next: inside a single-quoted word ('...'\ and '...), inside double quotes (...\) but
    // in a parameter, between the byte groups of a "$(printf '\ooo...')" piece (...')\ and
    // $(printf '...), after a blank, and in a word before a quote or an escape. Not cut after a
    // comment begins nor in or after quoting this does not follow. What ShellQuoted and
    // ShellDoubleQuoted make is cut within maxBytes (from some 20 bytes on) whatever the text.
    static QStringList TypedLines(const QString& command, qsizetype maxBytes = kTypedLineBytes);

signals:
    void LoginSuccess();
    void LoginFailed();
    void QueueChanged(const TelnetQueuePtr& queue, qint32 index);
    void QueueCompleted(const TelnetQueuePtr& queue);
    void Error(qint32 code, const QString& text);
    void ConnectedSuccess();
    void Output(const QString& text);
    // An interactive session ended: the receiver closed the connection (also before the login).
    void SessionClosed();

private:
    void Event_Connected();
    void Event_DataAvailable();
    void Event_Error(qint32 code);
    void handleChunk(const QString& chunk);
    // Output, the debug log, and (but in a console after the login) Result and DebugText.
    void show(const QString& text);
    void loginSuccess(const QString& debugLine);
    void loginFailure();
    void stopTimer();
    QString cr() const { return QStringLiteral("\r\n"); }
    void cWrite(const QString& text);
    void setPrompt();
    QStringList secrets() const;
    QString masked(const QString& text) const;
    // The piece with every secret hidden, less an end that may begin one (kept in m_held).
    QString maskedPiece(const QString& piece);
    // Shows what m_held kept back: nothing more of a secret can follow it.
    void releaseHeld();
    // What was kept back may be the start of the password's echo.
    bool echoingPassword() const;
    static void telnetEvent(telnet_t* telnet, telnet_event_t* event, void* user);
    void resetTelnet();

    QTcpSocket* m_socket;
    telnet_t* m_telnet = nullptr;
    QByteArray m_received; // text of the current chunk, negotiation removed
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    qint32 LoginCount = 0;
    QString prompt;
    QString myUserName;
    QString myPassword;
    QStringList m_secrets;
    QString m_held;
    // m_held may begin the password and came before the login succeeded.
    bool m_passwordHeld = false;

    // The received text as the login and the queue read it, unmasked: all of it until the
    // login has succeeded, afterwards only its end. Positions count from the session's start.
    QString m_text;
    qsizetype m_textBase = 0; // position of m_text's first character
    qsizetype m_resultStart = 0;
    qsizetype textEnd() const { return m_textBase + m_text.size(); }
    // Whether a text has come since a position. Each piece is searched together with just
    // the needle's length before it, never the whole text again: long output stays linear.
    struct Sighting {
        qsizetype start = 0;
        qsizetype searched = 0;
        bool found = false;
    };
    bool sighted(Sighting& s, const QString& needle, Qt::CaseSensitivity cs);
    void restart(Sighting& s) const { s = Sighting{textEnd(), textEnd(), false}; }
    Sighting m_markerSeen;    // the login marker in the session (Result's text)
    Sighting m_incorrectSeen; // "Login incorrect" in the session
    Sighting m_promptSeen;    // the prompt since the last line written
    void dropOldText();
    void restartIdleTimer();
    void idleTimeout();
    QTimer* m_idleTimer;
    QString m_address;
    quint16 m_port = 0;
};
