#pragma once
// The movie export window with the ffmpeg console in front of it, opened as the user opens them,
// and the keyboard, the pointer and the window manager as they reach the program's windows: for
// the checks of which window takes the keys.
#include "AppWithReceiver.h"
#include "core/QuarnPrefs.h"
#include "movies/tools/wFfmpegDebug.h"
#include "movies/wExportMovie.h"
#include "support/WindowCases.h"
#include "support/WindowMouse.h"
#include "ui/DropFileShellpath.h"

#include <QCursor>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>

class ExportWithTheConsole : public AppWithReceiver {
protected:
    void SetUp() override {
        AppWithReceiver::SetUp();
        // The console's tool says back the line it is given.
        QuarnPrefs::SetPref(QStringLiteral("Path_ffmpeg"), QStringLiteral("/bin/echo"));
        // The export window opens with its code area, a text control and a drop target of its own.
        QuarnPrefs::SetPref(QStringLiteral("ExportExpert"), true);
        QuarnPrefs::SetPref(QStringLiteral("ExportShowFfmpegCode"), true);
    }

    // The class of the program's window that w is, for messages.
    static QString windowName(QWindow* w) {
        if (!w)
            return QStringLiteral("no window");
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == w)
                return QString::fromLatin1(top->metaObject()->className());
        return w->objectName();
    }

    // The window manager makes window active, as on a click in it.
    static bool activate(QWidget* window) {
        window->windowHandle()->requestActivate();
        return waitUntil([window] { return QApplication::activeWindow() == window; });
    }

    // A click in control as the user makes it: the pointer goes there, the window manager makes its
    // window active, and the press and release reach it. True once its window is active.
    static bool clickIn(QWidget* control) {
        QCursor::setPos(control->mapToGlobal(WindowMouse::centre(control)));
        if (!activate(control->window()))
            return false;
        WindowMouse::click(control);
        return true;
    }

    // Keys as the keyboard sends them: to the window that has the keyboard.
    static void typeKeys(const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
    }

    // The program's windows shown now; the class of each one shown that was not among them.
    static QSet<QWidget*> shownWindows() {
        QSet<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                shown << w;
        return shown;
    }
    static QStringList shownBeyond(const QSet<QWidget*>& shown) {
        QStringList more;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !shown.contains(w))
                more << QString::fromLatin1(w->metaObject()->className());
        return more;
    }

    // Opens the window of the class named as the program does (a modal one waits in its own loop)
    // and runs check on it once it shows, in front, with its loading done; closes what is left of it.
    void withOpenWindow(const char* name, const std::function<void(QWidget*)>& check) {
        Env env{wMain::instance(), &home, nullptr};
        const auto found =
            std::find_if(windowCases().begin(), windowCases().end(),
                         [name](const WindowCase& c) { return QLatin1String(c.name) == name; });
        ASSERT_NE(found, windowCases().end()) << name;
        QString why;
        ASSERT_TRUE(withWindow(*found, env, check, &why)) << why.toStdString();
    }

    // Special > Convert Movie: the export window waits in its own loop, modal on the main window,
    // with its code shown; then Option and the ffmpeg help button's "debug..." item: the console,
    // in front of it. Runs check on the two, and closes the console after.
    void withTheConsoleUp(const std::function<void(wExportMovie*, wFfmpegDebug*)>& check) {
        withOpenWindow("wExportMovie", [&](QWidget* window) {
            auto* exporter = qobject_cast<wExportMovie*>(window);
            ASSERT_TRUE(exporter);
            ASSERT_TRUE(exporter->efStringAddition->isVisible());
            wExportMovie::links().ffmpegConsole(exporter);
            QPointer<wFfmpegDebug> console = window->findChild<wFfmpegDebug*>();
            ASSERT_TRUE(console);
            check(exporter, console);
            if (console)
                console->close();
        });
    }

    // The windows that become active, by class and in turn, while it watches.
    class WindowsMadeActive {
    public:
        WindowsMadeActive()
            : m_watch(QObject::connect(qApp, &QGuiApplication::focusWindowChanged,
                                       [this](QWindow* w) { m_activated << windowName(w); })) {}
        ~WindowsMadeActive() { QObject::disconnect(m_watch); }
        WindowsMadeActive(const WindowsMadeActive&) = delete;
        WindowsMadeActive& operator=(const WindowsMadeActive&) = delete;

        // Whatever the steps so far hand on is done, however many turns the events take; the
        // windows made active until then. The watch ends here.
        QStringList settled() {
            for (int turn = 0; turn < 200; ++turn)
                QCoreApplication::processEvents();
            QObject::disconnect(m_watch);
            return m_activated;
        }

    private:
        QStringList m_activated;
        QMetaObject::Connection m_watch;
    };
};
