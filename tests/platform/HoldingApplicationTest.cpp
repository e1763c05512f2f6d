// Handlers that no control of ours wraps (a window's own key handler, an event filter, a shortcut's
// action, a plain widget's press) and that run a menu: the window, deleted on close, is closed while
// the menu is up. The program's delivery holds it until the event is done, so the handler may still
// use it after its menu; it goes then. Under AddressSanitizer a use after free ends the run.
#include "platform/ui/HoldingApplication.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace holdingApplication {

struct Seen {
    QPointer<QWidget> window;
    bool menuShown = false;
    bool windowStoodAfterMenu = false;
    QString titleAfterMenu;
};

// A real menu, during which the window closes; the menu stays up a few turns of its loop after
// that, and its loop would take the window's deletion. After it the handler touches the window.
void runMenu(Seen* seen) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    auto turns = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, seen, turns] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        if (!seen->menuShown) {
            seen->menuShown = true;
            seen->window->close();
        } else if (++*turns == 3) {
            poll->stop();
            poll->deleteLater();
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    poll->start();
    QMenu menu;
    menu.addAction("Rename");
    menu.exec(QCursor::pos());
    seen->windowStoodAfterMenu = !seen->window.isNull();
    if (seen->window)
        seen->titleAfterMenu = seen->window->windowTitle();
}

class KeyWindow : public QWidget {
public:
    explicit KeyWindow(Seen* seen) : m_seen(seen) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_X)
            runMenu(m_seen);
    }
    void mousePressEvent(QMouseEvent*) override { runMenu(m_seen); }

private:
    Seen* m_seen;
};

class KeyFilter : public QObject {
public:
    explicit KeyFilter(Seen* seen, QObject* parent) : QObject(parent), m_seen(seen) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_X)
            return false;
        runMenu(m_seen);
        return true;
    }

private:
    Seen* m_seen;
};

struct Road {
    const char* name;
    // Builds the window's handler and delivers the event that runs it.
    std::function<void(QWidget* window, QWidget* child, Seen* seen)> run;
};

TEST(HoldingApplication, AWindowClosedUnderAnyHandlersMenuGoesOnceTheEventIsDone) {
    ASSERT_NE(qobject_cast<HoldingApplication*>(QCoreApplication::instance()), nullptr);
    const Road roads[] = {
        {"the window's own key handler",
         [](QWidget*, QWidget* child, Seen*) { QTest::keyClick(child, Qt::Key_X); }},
        {"the window's own press handler",
         [](QWidget*, QWidget* child, Seen* seen) {
             // Through the window, as the display delivers it.
             WindowMouse::press(child, QPoint(5, 5));
             WindowMouse::releaseAfter(seen->window, !seen->window.isNull(), QPoint(5, 5));
         }},
        {"an event filter on the window's child",
         [](QWidget*, QWidget* child, Seen* seen) {
             child->installEventFilter(new KeyFilter(seen, child));
             QTest::keyClick(child, Qt::Key_X);
         }},
        {"a shortcut's action",
         [](QWidget* window, QWidget* child, Seen* seen) {
             auto* action = new QAction(window);
             action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
             action->setShortcutContext(Qt::WindowShortcut);
             window->addAction(action);
             QObject::connect(action, &QAction::triggered, [seen] { runMenu(seen); });
             QTest::keyClick(child, Qt::Key_K, Qt::ControlModifier);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        Seen seen;
        auto* window = new KeyWindow(&seen);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle("held");
        seen.window = window;
        // A child without a handler of its own passes a key and a press on to the window.
        auto* child = new QWidget(window);
        child->setGeometry(0, 0, 100, 100);
        child->setFocusPolicy(Qt::StrongFocus);
        window->resize(200, 200);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        child->setFocus();
        road.run(window, child, &seen);
        EXPECT_TRUE(seen.menuShown);
        EXPECT_TRUE(seen.windowStoodAfterMenu);
        EXPECT_EQ(seen.titleAfterMenu, "held");
        EXPECT_TRUE(waitUntil([&] { return seen.window.isNull(); })) << "the window never went";
    }
}

} // namespace holdingApplication
