#pragma once
#include <QObject>
#include <QString>
#include <functional>

// The listening socket of the built-in web server as the Web Interface preferences page
// drives it: listen, stop, and hear why a start failed. The web server's folder makes the
// real one; the application installs its factory.
class WebServerSocket : public QObject {
    Q_OBJECT
public:
    explicit WebServerSocket(QObject* parent = nullptr) : QObject(parent) {}

    // Listens on every address of this computer at port, over TLS when secure. False when it
    // cannot; failed() has said why by then.
    virtual bool listen(quint16 port, bool secure) = 0;
    // Takes no new clients; clients being served finish their answer.
    virtual void stopListening() = 0;
    virtual bool isListening() const = 0;

    using Factory = std::function<WebServerSocket*(QObject* parent)>;
    static Factory& factory();
    // A new socket from the factory, or nullptr when none is installed.
    static WebServerSocket* make(QObject* parent);

signals:
    void failed(const QString& reason);
};

// What the web interface's request handling shares with the preferences page. The page keeps
// the login values equal to its fields and forgets the logged-in client at every start; the
// web server installs the reset of its choices and session.
namespace WebIfModule {
struct Shared {
    // The client that is logged in; empty when nobody is.
    QString PassedIP;
    QString WebIfUserName;
    QString WebIfPassword;
    std::function<void()> resetWebInterface;
};
Shared& shared();
void ResetWebInterface();
} // namespace WebIfModule
