// A click on a window that a modal window of the program blocks (the window manager makes it
// active, as openbox does) gives the keyboard back to the window the user was in: with the ffmpeg
// console up in front of the movie export window, the console, or the export window where the user
// went back to it; never a window behind that one. What the user types next goes there.
#include "AppWithReceiver.h"
#include "core/QuarnPrefs.h"
#include "movies/tools/wFfmpegDebug.h"
#include "movies/wExportMovie.h"
#include "platform/ui/DisclosureTriangle.h"
#include "platform/ui/ModalKeyboard.h"
#include "support/QtPrinting.h"
#include "support/WindowCases.h"
#include "support/WindowMouse.h"
#include "ui/DropFileShellpath.h"

#include <QPointer>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace {

QString windowName(QWindow* w) {
    if (!w)
        return QStringLiteral("no window");
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == w)
            return QString::fromLatin1(top->metaObject()->className());
    return w->objectName();
}

// The window manager makes window active, as on a click in it.
bool activateByWindowManager(QWidget* window) {
    window->windowHandle()->requestActivate();
    return waitUntil([window] { return QApplication::activeWindow() == window; });
}

// Keys as the keyboard sends them: to the window that has the keyboard.
void typeKeys(const QString& text) {
    for (const QChar c : text)
        QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
}

struct Blocked {
    const char* what;
    // Where the user was last, with the console up in front of the export window: the control
    // clicked there, which has the keyboard afterwards.
    std::function<QWidget*(wExportMovie*, wFfmpegDebug*)> userWasIn;
};

void PrintTo(const Blocked& b, std::ostream* os) {
    *os << b.what;
}

class ClickOnTheMainWindow : public AppWithReceiver, public ::testing::WithParamInterface<Blocked> {
protected:
    void SetUp() override {
        AppWithReceiver::SetUp();
        QuarnPrefs::SetPref(QStringLiteral("Path_ffmpeg"), QStringLiteral("/bin/echo"));
        // The export window opens with its code area, a text control of its own.
        QuarnPrefs::SetPref(QStringLiteral("ExportExpert"), true);
        QuarnPrefs::SetPref(QStringLiteral("ExportShowFfmpegCode"), true);
    }
};

TEST_P(ClickOnTheMainWindow, GivesTheKeysBackToTheWindowTheUserWasIn) {
    const Blocked& blocked = GetParam();
    Env env{wMain::instance(), &home, nullptr};
    const auto found = std::find_if(windowCases().begin(), windowCases().end(), [](const WindowCase& c) {
        return QLatin1String(c.name) == "wExportMovie";
    });
    ASSERT_NE(found, windowCases().end());
    bool checked = false;
    QString why;
    // Special > Convert Movie: the export window waits in its own loop, modal on the main window.
    ASSERT_TRUE(withWindow(
        *found, env,
        [&](QWidget* window) {
            auto* exporter = qobject_cast<wExportMovie*>(window);
            ASSERT_TRUE(exporter);
            ASSERT_TRUE(exporter->efStringAddition->isVisible());
            // Option and the ffmpeg help button's "debug...": the console, in front of it.
            wExportMovie::links().ffmpegConsole(exporter);
            QPointer<wFfmpegDebug> console = window->findChild<wFfmpegDebug*>();
            ASSERT_TRUE(console);
            ASSERT_TRUE(activateByWindowManager(console));
            WindowMouse::click(console->taIn);
            typeKeys(QStringLiteral("-i "));
            ASSERT_EQ(console->taIn->Text(), QStringLiteral("-i "));

            QWidget* userWasIn = blocked.userWasIn(exporter, console);
            ASSERT_TRUE(activateByWindowManager(userWasIn->window()));
            WindowMouse::click(userWasIn);
            ASSERT_EQ(QApplication::focusWidget(), userWasIn);
            const QString consoleText = console->taIn->Text();
            const QString code = exporter->efStringAddition->Text();
            const bool codeShown = exporter->dtAddCode->Value();
            QSet<QWidget*> shown;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    shown << w;

            // The click on the main window: Qt drops the press itself, and the window manager
            // makes the window active.
            wMain* main = wMain::instance();
            ASSERT_TRUE(ModalKeyboard::blocked(main));
            QStringList activated;
            QMetaObject::Connection watch =
                QObject::connect(qApp, &QGuiApplication::focusWindowChanged,
                                 [&activated](QWindow* w) { activated << windowName(w); });
            WindowMouse::click(main, QPoint(main->width() / 2, 10));
            main->windowHandle()->requestActivate();
            EXPECT_TRUE(waitUntil([&] { return activated.contains("wMain"); }));
            // Whatever it hands on is done, however many turns the events take.
            for (int turn = 0; turn < 200; ++turn)
                QCoreApplication::processEvents();
            QObject::disconnect(watch);
            const QString back = QString::fromLatin1(userWasIn->window()->metaObject()->className());
            EXPECT_EQ(activated.join(", ").toStdString(), ("wMain, " + back).toStdString());
            EXPECT_EQ(QApplication::activeWindow(), userWasIn->window())
                << windowName(QGuiApplication::focusWindow()).toStdString();
            EXPECT_EQ(QApplication::focusWidget(), userWasIn);
            if (QApplication::focusWidget() != userWasIn)
                return; // keys typed elsewhere would act there

            typeKeys(QStringLiteral("-f null -"));
            EXPECT_EQ(console->taIn->Text(),
                      userWasIn == console->taIn ? consoleText + "-f null -" : consoleText);
            EXPECT_EQ(exporter->efStringAddition->Text(),
                      userWasIn == exporter->efStringAddition ? code + "-f null -" : code);
            // Nothing came of the keys anywhere else.
            EXPECT_EQ(exporter->dtAddCode->Value(), codeShown);
            for (QWidget* w : QApplication::topLevelWidgets())
                EXPECT_FALSE(w->isVisible() && !shown.contains(w)) << w->metaObject()->className();
            EXPECT_TRUE(exporter->isVisible());
            console->close();
            checked = true;
        },
        &why))
        << why.toStdString();
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, ClickOnTheMainWindow,
    ::testing::Values(
        // The console is the window the user types in; the export window behind it takes no key.
        Blocked{"WhileTheUserIsInTheConsole",
                [](wExportMovie*, wFfmpegDebug* c) -> QWidget* { return c->taIn; }},
        // The console is no modal window: a click on the export window gives it the keys, and a
        // click on the main window after that gives them back to it, not to the console.
        Blocked{"AfterTheUserWentBackToTheExportWindow",
                [](wExportMovie* e, wFfmpegDebug*) -> QWidget* { return e->efStringAddition; }}),
    [](const ::testing::TestParamInfo<Blocked>& info) { return std::string(info.param.what); });

} // namespace
