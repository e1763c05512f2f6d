#include "platform/sys/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <unistd.h>
#include <utility>

namespace TerminationSignals {
namespace {

int g_signalPipe[2] = {-1, -1};
// What a signal does in place of the quit, while a Diverted lives.
std::function<void()> g_instead;

void onTerminationSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}

} // namespace

void catchAll() {
    if (::pipe(g_signalPipe) != 0)
        return;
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
