// Which window gets the keyboard back when the window manager activates a window that a modal
// window blocks: the one Qt itself lets take keys, found by Qt's rule (a modal window is blocked
// only by modal windows shown after it). Two modal windows never hand the keyboard to each other.
// Offscreen, a window manager's click is the window asking to be active, as a click under openbox
// makes it.
#include "platform/ui/ModalKeyboard.h"
#include "support/Wait.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

struct ModalShown {
    const char* name;
    const char* parent; // "main", "other", an earlier modal window, or nullptr for none
    Qt::WindowModality modality;
};

struct Click {
    const char* clicked;
    const char* keyboard; // the window that has the keyboard afterwards
};

struct Arrangement {
    const char* what;
    std::vector<ModalShown> shown; // in the order they show
    std::vector<Click> clicks;
};

void PrintTo(const Arrangement& a, std::ostream* os) {
    *os << a.what;
}

// The first of a long list of windows, for a message.
QString firstOf(const QStringList& names) {
    return names.mid(0, 12).join(", ") + (names.size() > 12 ? QStringLiteral(", ...") : QString());
}

QString nameOf(QWindow* w) {
    if (!w)
        return QStringLiteral("no window");
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == w)
            return top->objectName();
    return w->objectName();
}

class ModalKeyboardRule : public ::testing::TestWithParam<Arrangement> {
protected:
    void SetUp() override {
        ModalKeyboard::install();
        for (const char* name : {"main", "other"}) {
            auto window = std::make_unique<QMainWindow>();
            window->setObjectName(name);
            window->setCentralWidget(new QLineEdit(window.get()));
            window->resize(500, 300);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kEventWaitMs));
            windows[name] = window.get();
            owned.push_back(std::move(window));
        }
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, windows["main"],
                         [this](QWindow* w) { activated << nameOf(w); });
        for (const ModalShown& m : GetParam().shown) {
            auto* box = new QDialog(m.parent ? windows.at(m.parent) : nullptr);
            if (!m.parent)
                owned.emplace_back(box);
            box->setObjectName(m.name);
            box->setWindowModality(m.modality);
            box->resize(200, 80);
            new QLineEdit(box);
            box->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box, kEventWaitMs));
            windows[m.name] = box;
        }
    }
    void TearDown() override {
        for (auto& w : owned)
            w.reset(); // the boxes of the main windows go with them
    }

    // The window manager makes the window active, as on a click; the events of the click are
    // handled until the keyboard is with the window named. Says what went wrong.
    QString click(const Click& c) {
        activated.clear();
        QWindow* clicked = windows.at(c.clicked)->windowHandle();
        const bool wasActive = QGuiApplication::focusWindow() == clicked;
        clicked->requestActivate();
        QWidget* keyboard = windows.at(c.keyboard);
        if (!waitUntil([&] {
                return QApplication::activeWindow() == keyboard &&
                       (wasActive || activated.contains(c.clicked));
            }))
            return QStringLiteral("the keyboard did not go to %1: %2").arg(c.keyboard, firstOf(activated));
        // Nothing hands the keyboard on any more, however many turns the events take.
        for (int turn = 0; turn < 200; ++turn)
            QCoreApplication::processEvents();
        QStringList expected;
        if (!wasActive)
            expected << c.clicked;
        if (c.clicked != QLatin1String(c.keyboard))
            expected << c.keyboard;
        if (activated != expected)
            return "the active window changed " + QString::number(activated.size()) +
                   " times: " + firstOf(activated);
        // Qt lets it take keys: a key typed goes to its field.
        auto* field = keyboard->findChild<QLineEdit*>();
        field->setFocus();
        field->clear();
        QTest::keyClick(keyboard->windowHandle(), 'k');
        if (field->text() != QLatin1String("k"))
            return QStringLiteral("%1 took no key").arg(c.keyboard);
        return {};
    }

    std::vector<std::unique_ptr<QWidget>> owned;
    std::map<QString, QWidget*> windows;
    QStringList activated;
};

TEST_P(ModalKeyboardRule, GivesTheKeyboardToTheWindowQtLetsTakeKeys) {
    for (const Click& c : GetParam().clicks) {
        const QString wrong = click(c);
        EXPECT_TRUE(wrong.isEmpty()) << "click on " << c.clicked << ": " << wrong.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    ModalWindows, ModalKeyboardRule,
    ::testing::Values(
        // The message of a failed write in a sheet, given the main window: the box is newer than
        // the sheet, so only the sheet is blocked, not the box.
        Arrangement{"BoxOnTheMainWindowWhileASheetIsUp",
                    {{"sheet", "main", Qt::WindowModal}, {"box", "main", Qt::WindowModal}},
                    {{"box", "box"}, {"main", "box"}, {"sheet", "box"}, {"box", "box"}}},
        Arrangement{"BoxOverASheet",
                    {{"sheet", "main", Qt::WindowModal}, {"box", "sheet", Qt::WindowModal}},
                    {{"main", "box"}, {"sheet", "box"}, {"box", "box"}}},
        Arrangement{"ApplicationModalBoxWhileASheetIsUp",
                    {{"sheet", "main", Qt::WindowModal}, {"box", nullptr, Qt::ApplicationModal}},
                    {{"main", "box"}, {"sheet", "box"}, {"other", "box"}, {"box", "box"}}},
        // An application-modal box on one window, and later a sheet of the other: the sheet
        // blocks its own window only, the box every window but the newer sheet.
        Arrangement{"SheetOfAnotherWindowAfterAnApplicationModalBox",
                    {{"box", "other", Qt::ApplicationModal}, {"sheet", "main", Qt::WindowModal}},
                    {{"main", "sheet"}, {"other", "box"}, {"box", "box"}, {"sheet", "sheet"}}},
        // The newer sheet of the box's own window blocks the box too.
        Arrangement{"SheetOfTheWindowOfAnOlderApplicationModalBox",
                    {{"box", "main", Qt::ApplicationModal}, {"sheet", "main", Qt::WindowModal}},
                    {{"box", "sheet"}, {"main", "sheet"}, {"other", "sheet"}, {"sheet", "sheet"}}},
        // A window blocked by an older box that a newer sheet blocks in its turn: the sheet.
        Arrangement{"WindowBlockedByABoxThatASheetBlocks",
                    {{"box", "other", Qt::ApplicationModal}, {"sheet", "other", Qt::WindowModal}},
                    {{"main", "sheet"}, {"box", "sheet"}, {"other", "sheet"}}},
        // A sheet blocks its own window only: the other one keeps the keyboard.
        Arrangement{"SheetOfAnotherWindow",
                    {{"sheet", "other", Qt::WindowModal}},
                    {{"main", "main"}, {"other", "sheet"}, {"main", "main"}}}),
    [](const ::testing::TestParamInfo<Arrangement>& info) { return std::string(info.param.what); });

} // namespace

namespace {

// An X server's event of the kind given, for the X window given, laid out as the protocol has it.
enum class XEvent { CoreButtonPress, InputButtonPress, InputTouchBegin, InputMotion };

std::array<unsigned char, 64> xEvent(XEvent kind, std::uint32_t window) {
    std::array<unsigned char, 64> bytes{};
    const auto put32 = [&](size_t at, std::uint32_t v) { std::memcpy(bytes.data() + at, &v, sizeof v); };
    const auto put16 = [&](size_t at, std::uint16_t v) { std::memcpy(bytes.data() + at, &v, sizeof v); };
    if (kind == XEvent::CoreButtonPress) {
        bytes[0] = 4;
        bytes[1] = 1; // the left button
        put32(12, window);
        return bytes;
    }
    bytes[0] = 35; // a generic event of the input extension
    put16(8, kind == XEvent::InputButtonPress ? 4 : kind == XEvent::InputTouchBegin ? 18 : 6);
    put32(24, window);
    return bytes;
}

// A modal window on the main window with a window of its own that takes keys (as the export window
// opens the ffmpeg console), the user in that one. The modal window becomes active with the pointer
// resting over the main window: after a press on the main window that only the X server told of
// (Qt drops it, and the button was let go before the window manager acted), the keys go back to
// the window the user was in; without one (the window made active from the keyboard), or after
// a press elsewhere, the modal window keeps them.
TEST(ModalKeyboardPress, OnlyAPressOnTheBlockedWindowHandsTheKeysBack) {
    ModalKeyboard::install();
    QMainWindow main;
    main.setObjectName("main");
    main.setCentralWidget(new QLineEdit(&main));
    main.setGeometry(0, 0, 800, 500);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, kEventWaitMs));
    QDialog modal(&main);
    modal.setObjectName("modal");
    modal.setWindowModality(Qt::WindowModal);
    auto* modalField = new QLineEdit(&modal);
    modal.setGeometry(50, 50, 200, 80);
    modal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal, kEventWaitMs));
    QWidget console(&modal, Qt::Window);
    console.setObjectName("console");
    auto* consoleField = new QLineEdit(&console);
    console.setGeometry(300, 50, 200, 80);
    console.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&console, kEventWaitMs));
    modalField->setFocus();
    consoleField->setFocus();
    const QPoint overMain = main.mapToGlobal(QPoint(20, main.height() - 20));
    ASSERT_FALSE(modal.frameGeometry().contains(overMain) || console.frameGeometry().contains(overMain));

    const struct {
        const char* what;
        std::optional<XEvent> event;
        QWidget* on;
        QWidget* keyboard;
    } cases[] = {
        {"a press on the main window", XEvent::CoreButtonPress, &main, &console},
        {"a press on the main window, as the input extension tells it", XEvent::InputButtonPress, &main,
         &console},
        {"a touch on the main window", XEvent::InputTouchBegin, &main, &console},
        {"no press: made active from the keyboard", std::nullopt, nullptr, &modal},
        {"a press on the modal window", XEvent::InputButtonPress, &modal, &modal},
        {"the pointer moved over the main window", XEvent::InputMotion, &main, &modal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        console.windowHandle()->requestActivate();
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &console; }));
        for (int turn = 0; turn < 50; ++turn)
            QCoreApplication::processEvents();
        QCursor::setPos(overMain);
        if (c.event) {
            std::array<unsigned char, 64> bytes = xEvent(*c.event, std::uint32_t(c.on->winId()));
            qintptr result = 0;
            QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", bytes.data(),
                                                                    &result);
        }
        modal.windowHandle()->requestActivate();
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == c.keyboard; }))
            << nameOf(QGuiApplication::focusWindow()).toStdString();
        for (int turn = 0; turn < 200; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), c.keyboard)
            << nameOf(QGuiApplication::focusWindow()).toStdString();
    }
}

} // namespace
