// A click on a window that a modal window of the program blocks gives the keyboard back to the
// window the user was in, whichever window the window manager makes active for the click (the
// clicked one, or the modal window in front of it): with the ffmpeg console up in front of the
// movie export window, the console, or the export window where the user went back to it; never a
// window behind that one. A click on the export window itself gives it the keys: the console is
// no modal window. The export window made active from the keyboard (Alt+Tab), with the pointer
// resting over the main window, is no click there: it keeps the keys. What the user types next
// goes there.
#include "ExportWithTheConsole.h"
#include "platform/ui/DisclosureTriangle.h"
#include "platform/ui/ModalKeyboard.h"
#include "support/QtPrinting.h"

#include <QCursor>
#include <QScopeGuard>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Where the click lands, and which window the window manager makes active for it.
enum class Click {
    OnTheMainWindow,               // as openbox makes it where the window takes focus itself
    OnTheMainWindowForTheExporter, // as openbox and Qt's X11 code make it: the modal window in its place
    // As the window system may deliver that: the modal window made active, then the press.
    OnTheMainWindowForTheExporterActiveFirst,
    OnTheExportWindowsCode,
    NoneTheKeyboardPicksTheExporter, // Alt+Tab, the pointer resting over the main window
};

struct Blocked {
    const char* what;
    // Where the user was last, with the console up in front of the export window: the control
    // clicked there.
    std::function<QWidget*(wExportMovie*, wFfmpegDebug*)> userWasIn;
    Click click;
    // The control that has the keyboard after the click.
    std::function<QWidget*(wExportMovie*, wFfmpegDebug*)> keyboard;
    // A control of the export window the user was in before, where given.
    std::function<QWidget*(wExportMovie*, wFfmpegDebug*)> before = nullptr;
};

void PrintTo(const Blocked& b, std::ostream* os) {
    *os << b.what;
}

QWidget* console(wExportMovie*, wFfmpegDebug* c) {
    return c->taIn;
}
QWidget* exportCode(wExportMovie* e, wFfmpegDebug*) {
    return e->efStringAddition;
}

// A point of the main window, on the screen, that none of the windows in front of it covers.
std::optional<QPoint> uncoveredPointOf(QWidget* main, const QList<QWidget*>& inFront) {
    for (const QPoint p : {QPoint(8, main->height() / 2), QPoint(main->width() - 8, main->height() / 2),
                           QPoint(main->width() / 2, main->height() - 8)}) {
        const QPoint global = main->mapToGlobal(p);
        if (std::none_of(inFront.begin(), inFront.end(),
                         [&](QWidget* w) { return w->frameGeometry().contains(global); }))
            return global;
    }
    return std::nullopt;
}

class ClickWithTheConsoleUp : public ExportWithTheConsole, public ::testing::WithParamInterface<Blocked> {};

TEST_P(ClickWithTheConsoleUp, GivesTheKeysToTheWindowTheUserWasInOrClicked) {
    const Blocked& blocked = GetParam();
    // The pointer is where it was for the tests after this one.
    const auto putBack = qScopeGuard([pointer = QCursor::pos()] { QCursor::setPos(pointer); });
    bool checked = false;
    withTheConsoleUp([&](wExportMovie* exporter, wFfmpegDebug* debug) {
        if (blocked.before) {
            ASSERT_TRUE(clickIn(blocked.before(exporter, debug)));
        }
        ASSERT_TRUE(clickIn(debug->taIn));
        typeKeys(QStringLiteral("-i "));
        ASSERT_EQ(debug->taIn->Text(), QStringLiteral("-i "));

        QWidget* userWasIn = blocked.userWasIn(exporter, debug);
        ASSERT_TRUE(clickIn(userWasIn));
        ASSERT_EQ(QApplication::focusWidget(), userWasIn);
        const QString consoleText = debug->taIn->Text();
        const QString code = exporter->efStringAddition->Text();
        const bool codeShown = exporter->dtAddCode->Value();
        const QSet<QWidget*> shown = shownWindows();

        wMain* main = wMain::instance();
        ASSERT_TRUE(ModalKeyboard::blocked(main));
        WindowsMadeActive watch;
        // The pointer goes where the click is; the window manager makes a window active for it.
        QWidget* madeActive = exporter;
        if (blocked.click == Click::OnTheExportWindowsCode) {
            ASSERT_TRUE(clickIn(exporter->efStringAddition));
        } else {
            const std::optional<QPoint> at = uncoveredPointOf(main, {exporter, debug});
            ASSERT_TRUE(at) << "the windows in front cover the whole main window";
            QCursor::setPos(*at);
            // Qt drops the press on a blocked window; the window manager acts on the press.
            const bool pressed = blocked.click != Click::NoneTheKeyboardPicksTheExporter;
            QMetaObject::Connection pressAfter;
            if (blocked.click == Click::OnTheMainWindowForTheExporterActiveFirst)
                pressAfter = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [&](QWindow* w) {
                    if (w == exporter->windowHandle()) {
                        QObject::disconnect(pressAfter);
                        WindowMouse::press(main, main->mapFromGlobal(*at));
                    }
                });
            else if (pressed)
                WindowMouse::press(main, main->mapFromGlobal(*at));
            if (blocked.click == Click::OnTheMainWindow)
                madeActive = main;
            madeActive->windowHandle()->requestActivate();
            if (pressed) {
                QWidget* keyboard = blocked.keyboard(exporter, debug);
                EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == keyboard->window(); }));
                watch.settled();
                WindowMouse::release(main, main->mapFromGlobal(*at));
            }
        }
        QWidget* keyboard = blocked.keyboard(exporter, debug);
        EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == keyboard->window(); }));
        const QStringList activated = watch.settled();
        // Only the window made active for the click, and the one that has to have the keys.
        QStringList expected;
        if (madeActive != userWasIn->window())
            expected << QString::fromLatin1(madeActive->metaObject()->className());
        if (keyboard->window() != madeActive)
            expected << QString::fromLatin1(keyboard->window()->metaObject()->className());
        EXPECT_EQ(activated.join(", ").toStdString(), expected.join(", ").toStdString());
        EXPECT_EQ(QApplication::activeWindow(), keyboard->window())
            << windowName(QGuiApplication::focusWindow()).toStdString();
        EXPECT_EQ(QApplication::focusWidget(), keyboard);
        if (QApplication::focusWidget() != keyboard)
            return; // keys typed elsewhere would act there

        typeKeys(QStringLiteral("-f null -"));
        EXPECT_EQ(debug->taIn->Text(), keyboard == debug->taIn ? consoleText + "-f null -" : consoleText);
        EXPECT_EQ(exporter->efStringAddition->Text(),
                  keyboard == exporter->efStringAddition ? code + "-f null -" : code);
        // Nothing came of the keys anywhere else.
        EXPECT_EQ(exporter->dtAddCode->Value(), codeShown);
        EXPECT_EQ(shownBeyond(shown), QStringList());
        EXPECT_TRUE(exporter->isVisible());
        checked = true;
    });
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, ClickWithTheConsoleUp,
    ::testing::Values(
        // The console is the window the user types in; the export window behind it takes no key.
        Blocked{"OnTheMainWindowFromTheConsole", console, Click::OnTheMainWindow, console},
        Blocked{"OnTheMainWindowFromTheConsoleTheExportWindowMadeActive", console,
                Click::OnTheMainWindowForTheExporter, console},
        Blocked{"OnTheMainWindowFromTheConsoleTheExportWindowMadeActiveBeforeThePress", console,
                Click::OnTheMainWindowForTheExporterActiveFirst, console},
        // The console is no modal window: a click on the export window gives it the keys, and a
        // click on the main window after that leaves them there, never with the console.
        Blocked{"OnTheExportWindowFromTheConsole", console, Click::OnTheExportWindowsCode, exportCode},
        Blocked{"OnTheMainWindowFromTheExportWindow", exportCode, Click::OnTheMainWindow, exportCode},
        Blocked{"OnTheMainWindowFromTheExportWindowTheExportWindowMadeActive", exportCode,
                Click::OnTheMainWindowForTheExporter, exportCode},
        // No press on the main window: the keys go where the user sent them, never to the console,
        // where Return would run the command.
        Blocked{"ToTheExportWindowFromTheKeyboardThePointerOverTheMainWindow", console,
                Click::NoneTheKeyboardPicksTheExporter, exportCode, exportCode}),
    [](const ::testing::TestParamInfo<Blocked>& info) { return std::string(info.param.what); });

} // namespace
