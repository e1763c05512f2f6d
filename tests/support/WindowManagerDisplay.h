#pragma once
// A real X display with a window manager on it, for what only a window manager decides: which
// window is active and where the keys a user types go. Offscreen, Qt alone decides that.
//
// The display is Xvfb with openbox. A test that needs it starts one and runs the part that
// needs it in a child run of this test binary, on the xcb platform (runTests); in that run
// onDisplay() is true, and keys are typed as the X server delivers a user's (SystemKeyboard).
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "support/MachineSkips.h"

class WindowManagerDisplay {
public:
    WindowManagerDisplay();
    ~WindowManagerDisplay();
    WindowManagerDisplay(const WindowManagerDisplay&) = delete;
    WindowManagerDisplay& operator=(const WindowManagerDisplay&) = delete;

    // Why there is no display here (a program the scripts install is missing, or it did not
    // start); empty when there is one.
    QString missing() const { return m_missing; }

    struct Run {
        int exitCode = -1;
        QByteArray output;
    };
    // Runs the tests that filter names in a child run of this binary on the display.
    Run runTests(const QString& filter) const;

    // Whether this process is such a child run.
    static bool onDisplay();

private:
    bool startServer();
    bool startWindowManager();

    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
    QString m_missing;
};

// The 32-bit items of a window property as the window manager keeps it, of the root window where
// window is 0; type is the property's X type (XA_WINDOW 33, XA_CARDINAL 6). Empty where there is
// no such property or no display.
QList<unsigned long> windowProperty(unsigned long window, const char* name, unsigned long type);

// The window the window manager has made active (_NET_ACTIVE_WINDOW); 0 where none is.
unsigned long activeWindowOnDisplay();

// Runs wmctrl with args on this process's display; true where it ended with success.
bool wmctrl(const QStringList& args);

// The widths of the frame the window manager put around a window of this process, left, right,
// top and bottom, as it announces them (_NET_FRAME_EXTENTS); empty while it has not framed it.
QList<long> frameExtents(unsigned long window);

// The body of a test whose part on the display is the tests that filter names: in a child run on
// a display of its own, each of the count tests must pass. Skipped where there is no display;
// in the child run itself it does nothing.
#define RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(filter, count)                                                 \
    do {                                                                                                     \
        if (WindowManagerDisplay::onDisplay())                                                               \
            return;                                                                                          \
        WindowManagerDisplay display_;                                                                       \
        SKIP_WITHOUT_INSTALLED_PART(display_.missing());                                                     \
        const WindowManagerDisplay::Run run_ = display_.runTests(filter);                                    \
        EXPECT_EQ(run_.exitCode, 0) << run_.output.toStdString();                                            \
        const QString passed_ =                                                                              \
            QStringLiteral("[  PASSED  ] %1 test%2.").arg(count).arg((count) == 1 ? "" : "s");               \
        EXPECT_TRUE(run_.output.contains(passed_.toUtf8())) << run_.output.toStdString();                    \
    } while (false)

// The keyboard of the X server this process shows its windows on (XTest): a key goes to the
// window that has the keyboard focus there, as a user's would.
class SystemKeyboard {
public:
    SystemKeyboard();
    ~SystemKeyboard();
    SystemKeyboard(const SystemKeyboard&) = delete;
    SystemKeyboard& operator=(const SystemKeyboard&) = delete;

    // Why it cannot type here; empty when it can.
    QString missing() const { return m_missing; }

    // Presses and releases the key of an X keysym (a Latin-1 letter is its own keysym), with
    // Control held when control is true.
    void press(unsigned long keysym, bool control = false);
    void type(const QString& latin1Letters);
    // The same with Shift held.
    void pressWithShift(unsigned long keysym);

    static constexpr unsigned long kEscape = 0xff1b;

private:
    void key(unsigned long keysym, bool down);

    void* m_display = nullptr;
    void* (*m_open)(const char*) = nullptr;
    int (*m_close)(void*) = nullptr;
    unsigned char (*m_keycode)(void*, unsigned long) = nullptr;
    int (*m_fake)(void*, unsigned int, int, unsigned long) = nullptr;
    int (*m_flush)(void*) = nullptr;
    QString m_missing;
};
