#include "platform/sys/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace TerminationSignals {
namespace {

int g_signalPipe[2] = {-1, -1};
// What a signal does in place of the quit, while a Diverted lives.
std::function<void()> g_instead;

void onTerminationSignal(int) {
    // The thread it interrupts may be about to read errno.
    const int saved = errno;
    const char c = 1;
    // A full pipe has a quit waiting already: the write never blocks the thread it interrupts.
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
    errno = saved;
}

} // namespace

void catchAll() {
    // Neither end goes to the programs this one starts.
    if (::pipe2(g_signalPipe, O_CLOEXEC) != 0)
        return;
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // Started with nohup, the program outlives its terminal as it was asked to.
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &sa, nullptr);
}

void quitOnThem(QCoreApplication& app) {
    if (g_signalPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char c;
        [[maybe_unused]] auto n = ::read(g_signalPipe[0], &c, 1);
        if (g_instead)
            g_instead();
        else
            QCoreApplication::quit();
    });
}

Diverted::Diverted(std::function<void()> instead) : m_before(std::exchange(g_instead, std::move(instead))) {}

Diverted::~Diverted() {
    g_instead = std::move(m_before);
}

} // namespace TerminationSignals
