// Every window of the program, driven by the keys a user presses: its File > Close key closes it
// the way its close box does, Escape goes through the same close handling, and Tab reaches every
// control whose key handler is set before focus navigation takes it.
#include "AppWithReceiver.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "support/LayoutCheck.h"
#include "support/Wait.h"
#include "support/WindowCases.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class WindowInputTest : public AppWithReceiver {
protected:
    // Runs check on every window of the program in turn; the faults it notes, one line each.
    QStringList onEveryWindow(const std::function<void(const QString& name, QWidget* window, QStringList& faults)>& check) {
        Env env{wMain::instance(), &home, nullptr};
        QStringList faults;
        for (const WindowCase& c : windowCases()) {
            const QString name = QString::fromLatin1(c.name);
            const bool opened = withWindow(c, env, [&](QWidget* window) {
                // A sheet the window opens at once (reading progress) has the keys until it goes.
                waitUntil([&] {
                    QWidget* front = QApplication::activeModalWidget();
                    return !front || front == window;
                }, 15000);
                check(name, window, faults);
            });
            if (!opened)
                faults << name + ": did not open";
        }
        return faults;
    }
};

// What a key did to a window: whether it closed, how many close events the window got, and how
// many of its buttons were pressed (Escape presses a Cancel button).
struct KeyOutcome {
    bool closed = false;
    int closes = 0;
    int clicks = 0;
};

class CloseCounter : public QObject {
public:
    int closes = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close)
            ++closes;
        return false;
    }
};

// The key as the window system delivers it: to the window in front, which hands it to its focus.
KeyOutcome press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    KeyOutcome out;
    CloseCounter counter;
    window->installEventFilter(&counter);
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        QObject::connect(b, &QAbstractButton::clicked, &counter, [&out] { ++out.clicks; });
    QPointer<QWidget> alive(window);
    // A sheet drawn inside its parent has no window of its own: the key goes to the parent's.
    if (QWindow* system = window->window()->windowHandle())
        QTest::keyClick(system, key, mods);
    else
        ADD_FAILURE() << "no window to send the key to";
    settle();
    out.closed = !alive || !alive->isVisible();
    out.closes = counter.closes;
    if (alive)
        alive->removeEventFilter(&counter);
    return out;
}

// Windows whose Close key, by their Parts, does something else than closing.
const QMap<QString, QString> kCloseKeyDoesNotClose = {};

TEST_F(WindowInputTest, TheCloseKeyClosesEveryWindowThroughItsCloseHandling) {
    const QStringList faults = onEveryWindow([](const QString& name, QWidget* window, QStringList& faults) {
        const KeyOutcome out = press(window, Qt::Key_W, Qt::ControlModifier);
        if (kCloseKeyDoesNotClose.contains(name))
            return;
        if (!out.closed)
            faults << name + ": Ctrl+W left it open";
        else if (out.closes == 0)
            faults << name + ": Ctrl+W closed it without its close handling";
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// Windows whose Escape answers by their own reject(), the way their close box does.
const QMap<QString, QString> kEscapeIsNoClose = {
    {"wUpdateInfo", "Escape and the close box both answer Cancel through its reject()"},
    {"wSelectProviderOrSatellite", "Escape in its empty search field answers nothing, as its Cancel does"},
};

TEST_F(WindowInputTest, EscapeGoesThroughTheCloseHandling) {
    const QStringList faults = onEveryWindow([](const QString& name, QWidget* window, QStringList& faults) {
        const KeyOutcome out = press(window, Qt::Key_Escape);
        if (!kEscapeIsNoClose.contains(name) && out.closed && out.closes == 0 && out.clicks == 0)
            faults << name + ": Escape hid it without its close handling";
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// A control's key handler, wrapped to note the keys it gets; the wrapped handler still answers.
// The answer puts the handler back; empty when the control has none.
template <class Control> std::function<void()> noteKeys(Control* c, QStringList* seen) {
    if (!c->onKeyDown)
        return {};
    auto original = c->onKeyDown;
    c->onKeyDown = [original, seen](const QString& key) {
        *seen << key;
        return original(key);
    };
    QPointer<Control> control(c);
    return [control, original] {
        if (control)
            control->onKeyDown = original;
    };
}

std::function<void()> noteKeysOf(QWidget* w, QStringList* seen) {
    if (auto* lb = qobject_cast<Listbox*>(w))
        return noteKeys(lb, seen);
    if (auto* tf = qobject_cast<TextField*>(w))
        return noteKeys(tf, seen);
    if (auto* ta = qobject_cast<TextArea*>(w))
        return noteKeys(ta, seen);
    if (auto* cv = qobject_cast<Canvas*>(w))
        return noteKeys(cv, seen);
    return {};
}

TEST_F(WindowInputTest, TabReachesEveryKeyHandler) {
    const QStringList faults = onEveryWindow([](const QString& name, QWidget* window, QStringList& faults) {
        QPointer<QWidget> alive(window);
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!alive || !alive->isVisible())
                return;
            if (!w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            QStringList seen;
            const std::function<void()> restore = noteKeysOf(w, &seen);
            if (!restore)
                continue;
            QPointer<QWidget> control(w);
            w->setFocus(Qt::OtherFocusReason);
            if (waitUntil([&] { return control && control->hasFocus(); }, 2000)) {
                const QString where = LayoutCheck::path(w);
                press(window, Qt::Key_Tab);
                if (!seen.contains(QString(QChar(9))))
                    faults << name + ", " + where + ": Tab did not reach its key handler";
            }
            restore();
        }
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

} // namespace
