/*
 * Starts an X server and a window manager as child processes, reruns chosen tests of this same
 * binary against them, and types keys or reads window properties through libX11 functions looked
 * up at run time. The constructor brings up the server first, because the manager needs the
 * display number the server reports. The child run gets that display and a marker through its
 * environment, and the keyboard and property code there connects to whatever display the
 * environment names. Failures to start are kept as text rather than thrown.
 */
#include "support/WindowManagerDisplay.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>

#include "support/Wait.h"

namespace {

// runTests sets this in the child's environment and onDisplay reads it there, so the two processes
// must agree on the name and on the value "1".
const char* const kOnDisplay = "VELTRANO_TEST_ON_DISPLAY";

// Why a program the scripts install is not on this machine; empty when it is.
QString programMissing(const QString& program, const QString& package) {
    if (!QStandardPaths::findExecutable(program).isEmpty())
        return {};
    return QStringLiteral("%1 (Debian's %2, installed by scripts/install-deps --test) is not there")
        .arg(program, package);
}

// Works on a copy, so this process keeps its own DISPLAY; only programs started with the result
// see the new one.
QProcessEnvironment displayEnvironment(const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.remove("WAYLAND_DISPLAY");
    // The server asks for no cookie: one for another display would only be refused.
    env.remove("XAUTHORITY");
    return env;
}

// Stops a program this display started, the window manager before its server.
void stop(QProcess& p) {
    // Also covers a program that was never started, so the destructor can run after a constructor
    // that returned early.
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(kEventWaitMs)) {
        p.kill();
        // Waits without limit, since a QProcess cannot be started again for the next attempt until
        // the old program has ended.
        p.waitForFinished(-1);
    }
}

} // namespace

WindowManagerDisplay::WindowManagerDisplay() {
    for (const auto& [program, package] : {std::pair{"Xvfb", "xvfb"}, {"openbox", "openbox"}, {"wmctrl", "wmctrl"}}) {
        // The first absent program ends construction with nothing started; once all three are
        // found, m_missing is empty.
        m_missing = programMissing(program, package);
        if (!m_missing.isEmpty())
            return;
    }
    // A display that is taken, or a server that goes again before the window manager is on it,
    // is tried anew, a few times; what went wrong the last time is told.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Text from a failed attempt must not outlive a later success, because an empty m_missing
        // is what tells callers there is a display.
        m_missing.clear();
        if (startServer() && startWindowManager())
            return;
        stop(m_windowManager);
        stop(m_server);
        // Reached only after the server has been stopped, so its exit status is final. Error
        // output that startServer already read is in m_missing and does not appear again here.
        m_missing += QStringLiteral(" (display %1; its server %2: %3)")
                         .arg(m_display,
                              m_server.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                                           : QStringLiteral("ended"),
                              QString::fromLocal8Bit(m_server.readAllStandardError()).trimmed());
    }
}

WindowManagerDisplay::~WindowManagerDisplay() {
    stop(m_windowManager);
    stop(m_server);
}

bool WindowManagerDisplay::startServer() {
    // A display of its own at random, not the lowest free one, which test runs in other private
    // networks starting at the same moment would all go for; the server writes its number once
    // it takes connections.
    const QString wanted = ":" + QString::number(100 + QRandomGenerator::global()->bounded(30000));
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start("Xvfb", {wanted, "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1366x768x24"});
    QByteArray number;
    const bool told = waitUntil([&] {
        // The number may arrive in pieces, such as "1" and then "42\n", and each read empties the
        // pipe. Only the newline shows that it is whole.
        number += m_server.readAllStandardOutput();
        return number.contains('\n') || m_server.state() == QProcess::NotRunning;
    });
    if (!told || !number.contains('\n')) {
        m_missing = "Xvfb did not start: " + QString::fromLocal8Bit(m_server.readAllStandardError());
        return false;
    }
    // Built from what the server reported, "142\n" becoming ":142"; everything later uses this
    // name, not the one asked for.
    m_display = ":" + QString::fromLatin1(number.trimmed());
    return true;
}

bool WindowManagerDisplay::startWindowManager() {
    const QProcessEnvironment env = displayEnvironment(m_display);
    m_windowManager.setProcessEnvironment(env);
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager.start("openbox", {"--sm-disable"});
    // It manages the display once it names itself on the root window.
    const bool managing = waitUntil([&] {
        // A manager that has died ends the wait at once instead of using up the whole time; the
        // state check after the wait tells this from success.
        if (m_windowManager.state() == QProcess::NotRunning)
            return true;
        QProcess ask;
        ask.setProcessEnvironment(env);
        ask.start("wmctrl", {"-m"});
        return ask.waitForFinished(kEventWaitMs) && ask.exitCode() == 0 && ask.readAllStandardOutput().contains("Name:");
    });
    if (!managing || m_windowManager.state() == QProcess::NotRunning) {
        m_missing = "openbox did not start: " + QString::fromLocal8Bit(m_windowManager.readAll());
        return false;
    }
    return true;
}

// Blocks until the child ends, however long its tests take. A child that crashes or cannot be
// started leaves exitCode at -1, so a caller expecting 0 fails and still gets the output collected
// so far.
WindowManagerDisplay::Run WindowManagerDisplay::runTests(const QString& filter) const {
    QProcessEnvironment env = displayEnvironment(m_display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Makes RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY return at once in the child, which would
    // otherwise start a display of its own.
    env.insert(kOnDisplay, "1");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    Run r;
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) {
        r.output = p.readAll() + "\n(the run crashed)";
        return r;
    }
    r.exitCode = p.exitCode();
    r.output = p.readAll();
    return r;
}

bool WindowManagerDisplay::onDisplay() {
    return qEnvironmentVariable(kOnDisplay) == QLatin1String("1");
}

SystemKeyboard::SystemKeyboard() {
    // libXtst comes with Qt's web engine; its headers are not needed for four calls.
    QLibrary x11(QStringLiteral("X11"), 6);
    QLibrary xtest(QStringLiteral("Xtst"), 6);
    if (!x11.load() || !xtest.load()) {
        m_missing = QStringLiteral("libX11 or libXtst (Debian's libx11-6, libxtst6) is not there");
        return;
    }
    // The pointers outlive the local QLibrary objects, whose destructors do not unload the
    // library.
    m_open = reinterpret_cast<decltype(m_open)>(x11.resolve("XOpenDisplay"));
    m_close = reinterpret_cast<decltype(m_close)>(x11.resolve("XCloseDisplay"));
    m_keycode = reinterpret_cast<decltype(m_keycode)>(x11.resolve("XKeysymToKeycode"));
    m_flush = reinterpret_cast<decltype(m_flush)>(x11.resolve("XFlush"));
    m_fake = reinterpret_cast<decltype(m_fake)>(xtest.resolve("XTestFakeKeyEvent"));
    if (!m_open || !m_close || !m_keycode || !m_flush || !m_fake) {
        m_missing = QStringLiteral("libX11 or libXtst lacks a function");
        return;
    }
    // A null name means the display in DISPLAY. While m_display is null, key() does nothing and
    // the destructor closes nothing.
    m_display = m_open(nullptr);
    if (!m_display)
        m_missing = QStringLiteral("the X display cannot be opened");
}

SystemKeyboard::~SystemKeyboard() {
    if (m_display)
        m_close(m_display);
}

void SystemKeyboard::key(unsigned long keysym, bool down) {
    if (!m_display)
        return;
    m_fake(m_display, m_keycode(m_display, keysym), down ? 1 : 0, 0);
    // Xlib buffers requests, so without the flush the key could stay in this process. It does not
    // wait for the key to arrive; a caller has to wait for its effect.
    m_flush(m_display);
}

void SystemKeyboard::press(unsigned long keysym, bool control) {
    constexpr unsigned long kControl = 0xffe3;
    if (control)
        key(kControl, true);
    key(keysym, true);
    key(keysym, false);
    // Released last, so that the key goes down and up under Control and the modifier does not stay
    // held for later keys.
    if (control)
        key(kControl, false);
}

void SystemKeyboard::pressWithShift(unsigned long keysym) {
    constexpr unsigned long kShift = 0xffe1;
    key(kShift, true);
    key(keysym, true);
    key(keysym, false);
    key(kShift, false);
}

void SystemKeyboard::type(const QString& latin1Letters) {
    for (const QChar c : latin1Letters)
        press(c.toLatin1());
}

// Opens and closes its own connection on each call, so it needs no SystemKeyboard.
QList<unsigned long> windowProperty(unsigned long window, const char* name, unsigned long type) {
    // libX11 as the keyboard loads it; six calls need no headers.
    QLibrary x11(QStringLiteral("X11"), 6);
    using Open = void* (*)(const char*);
    using Close = int (*)(void*);
    using Root = unsigned long (*)(void*);
    using Atom = unsigned long (*)(void*, const char*, int);
    using Property = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long,
                             unsigned long*, int*, unsigned long*, unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    const auto open = reinterpret_cast<Open>(x11.resolve("XOpenDisplay"));
    const auto close = reinterpret_cast<Close>(x11.resolve("XCloseDisplay"));
    const auto root = reinterpret_cast<Root>(x11.resolve("XDefaultRootWindow"));
    const auto atom = reinterpret_cast<Atom>(x11.resolve("XInternAtom"));
    const auto property = reinterpret_cast<Property>(x11.resolve("XGetWindowProperty"));
    const auto release = reinterpret_cast<Free>(x11.resolve("XFree"));
    QList<unsigned long> items;
    // One unresolved function is enough to leave display null, which gives the same empty list as
    // a display that cannot be opened.
    void* display = open && close && root && atom && property && release ? open(nullptr) : nullptr;
    if (!display)
        return items;
    unsigned long actualType = 0, count = 0, left = 0;
    int format = 0;
    unsigned char* data = nullptr;
    // The 1 asks only for an existing atom: a name nobody has used yet gives 0, and the property
    // request is then skipped.
    const unsigned long key = atom(display, name, 1);
    // Reads from the start, at most 4096 32-bit units, without deleting the property; a result of
    // 0 is success.
    if (key &&
        property(display, window ? window : root(display), key, 0, 4096, 0, type, &actualType, &format, &count,
                 &left, &data) == 0 &&
        data) {
        // Format 32 comes as an array of longs.
        if (actualType == type && format == 32)
            for (unsigned long i = 0; i < count; ++i)
                items << reinterpret_cast<unsigned long*>(data)[i];
        // Xlib allocated the buffer, so it is freed even when type or format did not match and
        // nothing was copied.
        release(data);
    }
    close(display);
    return items;
}

unsigned long activeWindowOnDisplay() {
    constexpr unsigned long kWindow = 33; // XA_WINDOW
    // An empty list yields the default 0, so an absent property and no active window look alike.
    return windowProperty(0, "_NET_ACTIVE_WINDOW", kWindow).value(0);
}

bool wmctrl(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("wmctrl"), args);
    // False also when wmctrl cannot be started or does not end within kEventWaitMs.
    return p.waitForFinished(kEventWaitMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QList<long> frameExtents(unsigned long window) {
    constexpr unsigned long kCardinal = 6; // XA_CARDINAL
    const QList<unsigned long> items = windowProperty(window, "_NET_FRAME_EXTENTS", kCardinal);
    QList<long> extents;
    // Copies all four widths or none, in the property's order: 1, 1, 20, 5 means left 1, right 1,
    // top 20, bottom 5.
    if (items.size() == 4)
        for (const unsigned long i : items)
            extents << long(i);
    return extents;
}
