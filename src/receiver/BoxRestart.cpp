#include "receiver/BoxRestart.h"

#include <QCoreApplication>
#include <memory>

#include "core/LanguageConstants.h"
#include "receiver/Dreambox.h"
#include "receiver/TelnetQueue.h"
#include "receiver/TelnetSocketQNL.h"

namespace BoxRestart {

QString command(bool enigma1) {
    return enigma1 ? QStringLiteral("reboot") : QStringLiteral("killall -9 enigma2");
}

void restartBoxOrEnigma(std::function<void(bool ok, const QString& error)> done) {
    auto* socket = new TelnetSocketQNL(QCoreApplication::instance());
    auto queue = std::make_shared<TelnetQueue>();
    queue->doCommand(command(Dreambox::isEnigma1()));
    auto answered = std::make_shared<bool>(false);
    auto finish = [socket, done, answered](bool ok, const QString& error) {
        if (*answered)
            return;
        *answered = true;
        socket->deleteLater();
        if (done)
            done(ok, error);
    };
    QObject::connect(socket, &TelnetSocketQNL::LoginSuccess, socket,
                     [socket, queue] { socket->PerformQueue(queue); });
    QObject::connect(socket, &TelnetSocketQNL::QueueCompleted, socket,
                     [socket, finish](const TelnetQueuePtr& q) {
                         // "reboot" ends the session itself; the command counts once it was written.
                         if (q && socket->QueueCount >= q->QueueCount())
                             finish(true, QString());
                         else
                             finish(false, QStringLiteral("Connection lost before the command was sent"));
                     });
    QObject::connect(socket, &TelnetSocketQNL::Error, socket,
                     [finish](qint32, const QString& text) { finish(false, text); });
    socket->Login();
}

} // namespace BoxRestart
