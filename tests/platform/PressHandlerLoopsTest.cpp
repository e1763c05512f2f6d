// A control's press or key handler that runs a loop of its own (a menu here; a question or a drag
// the same): a window closed meanwhile, which is deleted on close, stays until the press or the key
// is done and goes then; a control deleted outright meanwhile is not touched again. Each control
// type is given a handler of the test's own here; the program's own windows, pressed and typed at,
// are in PressHandlerRoadsTest.cpp. Under AddressSanitizer (scripts/test --sanitize address) a use
// after free ends the run.
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DeletionHold.h"
#include "platform/ui/Label.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

namespace pressHandlerLoops {

// What happens while the handler's menu is up.
enum class Meanwhile { WindowClosed, ControlDeleted };

struct Press {
    QPointer<QWidget> window;
    QPointer<QWidget> control;
    Meanwhile meanwhile = Meanwhile::WindowClosed;
    bool menuShown = false;
    bool windowStoodAfterMenu = false;
};

// The handler: a real menu, and while it is up the window closes or the control goes. The
// handler touches nothing of its own closure after the menu (it may be gone with the control).
bool runMenu(Press* p) {
    WindowMouse::onNextMenu([p](QMenu*) {
        p->menuShown = true;
        if (p->meanwhile == Meanwhile::WindowClosed)
            p->window->close();
        else
            delete p->control.data();
    });
    QMenu menu;
    menu.addAction("Rename");
    menu.exec(QCursor::pos());
    p->windowStoodAfterMenu = !p->window.isNull();
    return true;
}

struct Control {
    const char* name;
    std::function<QWidget*(QWidget* window, Press* p)> make;
    bool takesKeys;
};

// A press runs the menu; so does a key typed at a control that has key handlers, which then leaves
// the key to the control, as a window's key table does with a key it only looks at.
template <typename T>
QWidget* withHandler(T* control, Press* p) {
    control->onMouseDown = [p](int, int) { return runMenu(p); };
    if constexpr (requires { control->onKeyDown; }) {
        control->onKeyDown = [p](const QString&) {
            runMenu(p);
            return false;
        };
    }
    return control;
}

const Control kControls[] = {
    {"a canvas", [](QWidget* w, Press* p) { return withHandler(new Canvas(w), p); }, true},
    {"a list",
     [](QWidget* w, Press* p) {
         auto* list = new Listbox(w);
         list->setColumnCount(1);
         list->AddRow(QStringList{"Row"});
         return withHandler(list, p);
     },
     true},
    {"a bevel button", [](QWidget* w, Press* p) { return withHandler(new BevelButton("Model", w), p); }, false},
    {"a label", [](QWidget* w, Press* p) { return withHandler(new Label("Model", w), p); }, false},
    {"a text field", [](QWidget* w, Press* p) { return withHandler(new TextField(w), p); }, true},
    {"a text area", [](QWidget* w, Press* p) { return withHandler(new TextArea(w), p); }, true},
};

TEST(PressHandlerLoops, AWindowClosedOrAControlDeletedUnderItsOwnMenuIsNotUsedAfterwards) {
    for (const Meanwhile meanwhile : {Meanwhile::WindowClosed, Meanwhile::ControlDeleted}) {
        for (const Control& c : kControls) {
            SCOPED_TRACE(std::string(c.name) +
                         (meanwhile == Meanwhile::WindowClosed ? ", window closed" : ", control deleted"));
            Press p;
            p.meanwhile = meanwhile;
            auto* window = new QWidget;
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->resize(240, 160);
            p.window = window;
            p.control = c.make(window, &p);
            p.control->setGeometry(10, 10, 200, 100);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kEventWaitMs));

            QWidget* const control = p.control;
            // Each press away from the last one: no double click.
            const QPoint at(20 + 25 * int(&c - kControls), 20);
            const QPoint inWindow = control->mapTo(window, at);
            WindowMouse::press(control, at);
            EXPECT_TRUE(p.menuShown);
            EXPECT_TRUE(p.windowStoodAfterMenu) << "deleted while its press ran";
            WindowMouse::releaseAfter(p.window, !p.window.isNull(), inWindow);
            if (meanwhile == Meanwhile::WindowClosed) {
                EXPECT_TRUE(waitUntil([&] { return p.window.isNull(); })) << "never deleted";
            } else {
                EXPECT_TRUE(p.control.isNull());
                delete p.window.data();
            }
        }
    }
}

// A window that counts the keys its controls leave to it (a window's own key table).
// The count outlives the window, which may be gone by the time it is read.
class KeysReachingWindow : public QWidget {
public:
    explicit KeysReachingWindow(int* keys) : m_keys(keys) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        ++*m_keys;
        QWidget::keyPressEvent(e);
    }

private:
    int* m_keys;
};

TEST(PressHandlerLoops, AWindowClosedOrAControlDeletedUnderItsOwnKeysMenuIsNotUsedAfterwards) {
    for (const Meanwhile meanwhile : {Meanwhile::WindowClosed, Meanwhile::ControlDeleted}) {
        for (const Control& c : kControls) {
            if (!c.takesKeys)
                continue;
            SCOPED_TRACE(std::string(c.name) +
                         (meanwhile == Meanwhile::WindowClosed ? ", window closed" : ", control deleted"));
            Press p;
            p.meanwhile = meanwhile;
            int keysToWindow = 0;
            auto* window = new KeysReachingWindow(&keysToWindow);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->resize(240, 160);
            p.window = window;
            p.control = c.make(window, &p);
            p.control->setGeometry(10, 10, 200, 100);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kEventWaitMs));
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window, kEventWaitMs));
            p.control->setFocus();
            ASSERT_TRUE(waitUntil([&] { return p.control && p.control->hasFocus(); }));

            // Through the window, to the control with the focus, as the window system brings it.
            // Escape: a key each control leaves to its window, which would close it again.
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
            EXPECT_TRUE(p.menuShown);
            EXPECT_TRUE(p.windowStoodAfterMenu) << "deleted while its key ran";
            if (meanwhile == Meanwhile::WindowClosed) {
                EXPECT_EQ(keysToWindow, 0) << "the key went on to a window that was closed under it";
                EXPECT_TRUE(waitUntil([&] { return p.window.isNull(); })) << "never deleted";
            } else {
                EXPECT_TRUE(p.control.isNull());
                delete p.window.data();
            }
        }
    }
}

// The hold itself: a deleteLater of the object or of a parent waits until the hold ends; one
// deleted outright meanwhile is simply gone.
TEST(PressHandlerLoops, AHoldKeepsDeferredDeletionsUntilItEnds) {
    auto* top = new QObject;
    auto* middle = new QObject(top);
    auto* held = new QObject(middle);
    QPointer<QObject> topGuard(top), heldGuard(held);
    {
        const DeletionHold hold(held);
        top->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(topGuard);
        delete middle; // outright, with the held object under it
        EXPECT_FALSE(heldGuard);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(topGuard);
    }
    EXPECT_TRUE(waitUntil([&] { return topGuard.isNull(); }));

    // An object held while other events wait for it (a window's repaint, say) still goes, once
    // the outermost hold on it has ended.
    QPointer<QObject> busy = new QObject;
    {
        const DeletionHold outer(busy.data());
        {
            const DeletionHold inner(busy.data());
            busy->deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(busy);
            QCoreApplication::postEvent(busy, new QEvent(QEvent::User));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(busy) << "the outer hold keeps it";
    }
    {
        // A hold begun after the last one ended, before its deletion went, keeps it too.
        const DeletionHold again(busy.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(busy) << "a hold begun since keeps it";
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(busy);
}

} // namespace pressHandlerLoops
