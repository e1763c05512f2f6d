#pragma once
#include <QString>

#include <memory>

#include "receiver/TelnetQueue.h"
#include "receiver/TelnetSocketQNL.h"

// Two quick actions of the Debug and Special menus on the current receiver: one shell command
// over telnet without a window, and an internet stream played by the receiver's media player.
// Neither shows a result; what happens goes to the debug log.
namespace Debug {

// Runs its own queue as soon as the login succeeded; nothing else is handled.
class DebugTelnetSocket : public TelnetSocketQNL {
    Q_OBJECT
public:
    explicit DebugTelnetSocket(QObject* parent = nullptr);
};

struct State {
    std::unique_ptr<DebugTelnetSocket> myTelnetSocket;
    TelnetQueuePtr myTelnetQueue;
};
State& state();
void reset();

// A fresh socket and an empty queue, replacing the previous ones.
void init();
// Runs one command line on the current receiver.
void doCommand(const QString& command);
// Asks the receiver's web-interface media player to play the address (blocks for up to 5 s:
// call it from a job of the receiver work queue, or where a short wait is acceptable).
void doQuickStream(const QString& url);
// The request doQuickStream sends for an address.
QString QuickStreamRequest(const QString& url);

} // namespace Debug
