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
// The password never enters Result's transcript (DebugText) nor the debug log.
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
    void loginSuccess(const QString& debugLine);
    void loginFailure();
    void stopTimer();
    QString cr() const { return QStringLiteral("\r\n"); }
    void cWrite(const QString& text);
    void setPrompt();
    QString masked(const QString& text) const;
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
    // What arrived since the last line written: a prompt split over two chunks is still seen.
    QString m_sinceWrite;
    void restartIdleTimer();
    void idleTimeout();
    QTimer* m_idleTimer;
    QString m_address;
    quint16 m_port = 0;
};
