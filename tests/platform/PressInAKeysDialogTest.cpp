// A key that opens a modal dialog from a filter on the application (the menu keys' router runs
// the item's handler there), and a press on a control of that dialog: each press holds back its
// window's deletion for its time, and that must leave the application's filters as they stand
// while the key goes through them. Otherwise the walk over them goes on shifted by one and calls
// the filter that opened the dialog again for the same key.
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "support/SystemKeys.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace pressInAKeysDialog {

struct Control {
    const char* name;
    std::function<QWidget*(QWidget* dialog)> make;
};

const Control kControls[] = {
    {"a label", [](QWidget* d) { return new Label("Model", d); }},
    {"a text field", [](QWidget* d) { return new TextField(d); }},
    {"a text area", [](QWidget* d) { return new TextArea(d); }},
    {"a bevel button", [](QWidget* d) { return new BevelButton("Model", d); }},
    {"a canvas", [](QWidget* d) { return new Canvas(d); }},
    {"a list",
     [](QWidget* d) {
         auto* list = new Listbox(d);
         list->setColumnCount(1);
         list->AddRow(QStringList{"Row"});
         return list;
     }},
};

// Runs a modal dialog holding the control; in it the user presses and releases the control,
// and the dialog closes. True when the press reached the control inside the dialog's loop.
bool dialogWithAPress(const Control& c) {
    QDialog dialog;
    dialog.resize(240, 160);
    QWidget* control = c.make(&dialog);
    control->setGeometry(10, 10, 200, 100);
    bool pressed = false;
    QTimer::singleShot(0, &dialog, [&] {
        WindowMouse::press(control, QPoint(20, 20));
        WindowMouse::release(control, QPoint(20, 20));
        pressed = true;
        dialog.accept();
    });
    dialog.exec();
    return pressed;
}

// A filter on the application that opens the dialog on the key and lets the key go on.
class OpensOnKey : public QObject {
public:
    explicit OpensOnKey(const Control& c) : m_control(c) { qApp->installEventFilter(this); }
    ~OpensOnKey() override { qApp->removeEventFilter(this); }
    int calls = 0;
    bool pressed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !watched->isWidgetType() ||
            static_cast<QKeyEvent*>(e)->key() != Qt::Key_F5)
            return false;
        if (++calls == 1)
            pressed = dialogWithAPress(m_control);
        return false;
    }

private:
    const Control& m_control;
};

// Counts the key's presses that reach the widget.
class KeyCounter : public QObject {
public:
    explicit KeyCounter(QWidget* w) { w->installEventFilter(this); }
    int presses = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5)
            ++presses;
        return false;
    }
};

QWidget* focusedWindow() {
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(200, 100);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, kEventWaitMs));
    window->setFocus();
    EXPECT_TRUE(waitUntil([window] { return window->hasFocus(); }));
    return window;
}

TEST(PressInAKeysDialog, TheFilterThatOpenedTheDialogIsCalledOnceForTheKey) {
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> window(focusedWindow());
        KeyCounter reached(window.get());
        // Installed last, so it is the first filter the key meets.
        OpensOnKey filter(c);
        systemKeyClick(window->windowHandle(), Qt::Key_F5);
        EXPECT_TRUE(filter.pressed) << "the control was not pressed inside the dialog";
        EXPECT_EQ(filter.calls, 1) << "the key went through the filter twice";
        EXPECT_EQ(reached.presses, 1);
    }
}

// The same through the menu keys: the item's handler opens the dialog, and the key runs it once
// and goes nowhere else.
TEST(PressInAKeysDialog, AMenuKeyWhoseHandlerOpensTheDialogRunsItOnce) {
    QMainWindow main;
    QAction* item = main.menuBar()->addMenu("File")->addAction("FileOpen");
    item->setObjectName("FileOpen");
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    MenuCommands::registerItem("FileOpen", item);
    MenuCommands::setMenuBar(main.menuBar());
    main.show();
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> window(focusedWindow());
        int runs = 0;
        bool pressed = false;
        MenuCommands::bind(window.get(), "FileOpen", [&] {
            ++runs;
            pressed = dialogWithAPress(c);
            return true;
        });
        systemKeyClick(window->windowHandle(), Qt::Key_O, Qt::ControlModifier);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(runs, 1);
    }
    MenuCommands::setMenuBar(nullptr);
}

} // namespace pressInAKeysDialog
