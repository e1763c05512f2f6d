// Put into a program the start benchmark runs (LD_PRELOAD): once the program's main window is
// exposed and its first paint is done, it writes the time (CLOCK_MONOTONIC, ns), the resident
// memory (kB) and the processor time so far (ns) to the descriptor VELTRANO_BENCH_SHOWN_FD names, and quits the program the way
// its own Quit does. The program itself has no hook for it.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

class Probe : public QObject {
public:
    explicit Probe(int fd) : m_fd(fd) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (m_done || e->type() != QEvent::Expose)
            return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window || !window->isExposed())
            return false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window && qobject_cast<QMainWindow*>(w)) {
                m_done = true;
                // After the paint that the expose starts.
                QTimer::singleShot(0, this, [this] {
                    timespec now{}, cpu{};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
                    char line[128];
                    const int n = std::snprintf(line, sizeof line, "%lld %ld %lld\n",
                                                now.tv_sec * 1000000000LL + now.tv_nsec, residentKiB(),
                                                cpu.tv_sec * 1000000000LL + cpu.tv_nsec);
                    [[maybe_unused]] auto written = ::write(m_fd, line, size_t(n));
                    ::close(m_fd);
                    QCoreApplication::quit();
                });
            }
        return false;
    }

private:
    int m_fd;
    bool m_done = false;
};

void installProbe() {
    const int fd = qEnvironmentVariableIntValue("VELTRANO_BENCH_SHOWN_FD");
    if (fd > 2)
        QCoreApplication::instance()->installEventFilter(new Probe(fd));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
