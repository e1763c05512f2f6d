#pragma once

#include <functional>

class QCoreApplication;

// SIGTERM, SIGINT and SIGHUP (a log-out, a shutdown, systemctl stop, the terminal closing) end
// the program the normal way, so children are killed and settings written as at a quit from the
// menu; like the session manager's quit they ask no question (see App::eventFilter). What runs
// when one comes (a save half done) runs to its end first: the quit waits for the event loop.
namespace TerminationSignals {

// Caught from the very start; one that comes before the event loop runs waits and quits the
// program once it does.
void catchAll();
// Quits app when one came or comes.
void quitOnThem(QCoreApplication& app);

// While it lives, one that comes (or came before) calls instead in place of the quit, from the
// event loop: a start that waits for another program ends its wait.
class Diverted {
public:
    explicit Diverted(std::function<void()> instead);
    ~Diverted();
    Diverted(const Diverted&) = delete;
    Diverted& operator=(const Diverted&) = delete;

private:
    std::function<void()> m_before;
};

} // namespace TerminationSignals
