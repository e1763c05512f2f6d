#include "receiver/Debug.h"

#include <QUrl>

#include "core/GlobalsLog.h"
#include "receiver/BoxAddress.h"
#include "receiver/Dreambox.h"

namespace Debug {

DebugTelnetSocket::DebugTelnetSocket(QObject* parent) : TelnetSocketQNL(parent) {
    connect(this, &TelnetSocketQNL::LoginSuccess, this, [this] { PerformQueue(myTelnetQueue); });
}

State& state() {
    static State s;
    return s;
}

void reset() {
    State& s = state();
    s.myTelnetSocket.reset();
    s.myTelnetQueue.reset();
}

void init() {
    State& s = state();
    if (s.myTelnetSocket) {
        // The old session may still be inside one of its own events: let it go from the loop.
        DebugTelnetSocket* old = s.myTelnetSocket.release();
        old->ShutDown();
        old->deleteLater();
    }
    s.myTelnetSocket = std::make_unique<DebugTelnetSocket>();
    s.myTelnetSocket->IdleTimeoutSec = 60; // nobody watches this session: never leave it hanging
    s.myTelnetQueue = std::make_shared<TelnetQueue>();
    s.myTelnetSocket->myTelnetQueue = s.myTelnetQueue;
}

void doCommand(const QString& command) {
    init();
    state().myTelnetQueue->doCommand(command);
    state().myTelnetSocket->Login();
}

namespace {
const QString kPlayPath = QStringLiteral("/web/mediaplayerplay?file=4097:0:1:0:0:0:0:0:0:0:");

QString converted(const QString& url) {
    QString text = url;
    text.replace(QLatin1Char(':'), QStringLiteral("%3a"));
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

QString QuickStreamRequest(const QString& url) {
    return kPlayPath + converted(url);
}

void doQuickStream(const QString& url) {
    // An address may carry a login of its own: never into the log.
    const QString shown = BoxAddress::stripLogin(url);
    Globals::WriteToDebugWindow(QStringLiteral(">>>PLAYING INTERNET MOVIE<<<"));
    Globals::WriteToDebugWindow(">URL: " + shown);
    const QString request = QuickStreamRequest(url);
    Globals::WriteToDebugWindow(">CONVERTED URL: " + converted(shown));
    const QString answer = Dreambox::getUrlTextFromBox(request, 5);
    Globals::WriteToDebugWindow(">>>INTERNET STREAM RESULT<<<\n" + answer);
}

} // namespace Debug
