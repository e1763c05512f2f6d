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
#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class WindowInputTest : public AppWithReceiver {};

// Counts the close events a window gets.
class CloseCounter : public QObject {
public:
    int closes = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close)
            ++closes;
        return false;
    }
};

// Opens the window from the event loop (a modal one waits there in a loop of its own), runs check
// on it once it shows, and closes what is left of it.
void withWindow(const WindowCase& c, Env& env, const std::function<void(QWidget*)>& check, bool* opened) {
    bool done = false;
    QSet<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            before << w;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && c.is(w))
                window = w;
        if (!window)
            return;
        poll.stop();
        settle();
        QPointer<QWidget> alive(window);
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window);
        check(window);
        if (alive && alive->isVisible()) {
            alive->close();
            if (alive && alive->isVisible())
                alive->hide();
        }
        *opened = true;
        done = true;
    });
    poll.start();
    QTimer::singleShot(0, [&c, &env] { c.open(env); });
    waitUntil([&] { return done; }, 30000);
    poll.stop();
    settle();
}

QWidget* focusOf(QWidget* window) {
    QWidget* f = window->focusWidget();
    return f ? f : window;
}

// Windows whose Close key, by their Parts, does something else than closing.
const QMap<QString, QString> kCloseKeyDoesNotClose = {};

TEST_F(WindowInputTest, TheCloseKeyClosesEveryWindowThroughItsCloseHandling) {
    Env env{wMain::instance(), &home, nullptr};
    QStringList faults;
    for (const WindowCase& c : windowCases()) {
        const QString name = QString::fromLatin1(c.name);
        bool opened = false;
        withWindow(
            c, env,
            [&](QWidget* window) {
                CloseCounter counter;
                window->installEventFilter(&counter);
                QPointer<QWidget> alive(window);
                QTest::keyClick(focusOf(window), Qt::Key_W, Qt::ControlModifier);
                settle();
                const bool closed = !alive || !alive->isVisible();
                if (alive)
                    alive->removeEventFilter(&counter);
                if (kCloseKeyDoesNotClose.contains(name))
                    return;
                if (!closed)
                    faults << name + ": Ctrl+W left it open";
                else if (counter.closes == 0)
                    faults << name + ": Ctrl+W closed it without its close handling";
            },
            &opened);
        if (!opened)
            faults << name + ": did not open";
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// Windows whose Escape answers by their own reject(), the way their close box does.
const QMap<QString, QString> kEscapeIsNoClose = {
    {"wUpdateInfo", "Escape and the close box both answer Cancel through its reject()"},
    {"wSelectProviderOrSatellite", "Escape in its empty search field answers nothing, as its Cancel does"},
};

TEST_F(WindowInputTest, EscapeGoesThroughTheCloseHandling) {
    Env env{wMain::instance(), &home, nullptr};
    QStringList faults;
    for (const WindowCase& c : windowCases()) {
        const QString name = QString::fromLatin1(c.name);
        bool opened = false;
        withWindow(
            c, env,
            [&](QWidget* window) {
                CloseCounter counter;
                window->installEventFilter(&counter);
                QPointer<QWidget> alive(window);
                // Escape that presses the window's Cancel button goes the button's way.
                int clicks = 0;
                for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
                    QObject::connect(b, &QAbstractButton::clicked, &counter, [&clicks] { ++clicks; });
                QTest::keyClick(focusOf(window), Qt::Key_Escape);
                settle();
                const bool closed = !alive || !alive->isVisible();
                if (alive)
                    alive->removeEventFilter(&counter);
                if (kEscapeIsNoClose.contains(name))
                    return;
                if (closed && counter.closes == 0 && clicks == 0)
                    faults << name + ": Escape hid it without its close handling";
            },
            &opened);
        if (!opened)
            faults << name + ": did not open";
    }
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

TEST_F(WindowInputTest, TabReachesEveryKeyHandler) {
    Env env{wMain::instance(), &home, nullptr};
    QStringList faults;
    for (const WindowCase& c : windowCases()) {
        const QString name = QString::fromLatin1(c.name);
        bool opened = false;
        withWindow(
            c, env,
            [&](QWidget* window) {
                QPointer<QWidget> alive(window);
                for (QWidget* w : window->findChildren<QWidget*>()) {
                    if (!alive || !alive->isVisible())
                        return;
                    if (!w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
                        continue;
                    QStringList seen;
                    std::function<void()> restore;
                    if (auto* lb = qobject_cast<Listbox*>(w))
                        restore = noteKeys(lb, &seen);
                    else if (auto* tf = qobject_cast<TextField*>(w))
                        restore = noteKeys(tf, &seen);
                    else if (auto* ta = qobject_cast<TextArea*>(w))
                        restore = noteKeys(ta, &seen);
                    else if (auto* cv = qobject_cast<Canvas*>(w))
                        restore = noteKeys(cv, &seen);
                    if (!restore)
                        continue;
                    QPointer<QWidget> control(w);
                    w->setFocus(Qt::OtherFocusReason);
                    if (waitUntil([&] { return control && control->hasFocus(); }, 2000)) {
                        const QString where = LayoutCheck::path(w);
                        QTest::keyClick(w, Qt::Key_Tab);
                        settle();
                        if (!seen.contains(QString(QChar(9))))
                            faults << name + ", " + where + ": Tab did not reach its key handler";
                    }
                    restore();
                }
            },
            &opened);
        if (!opened)
            faults << name + ": did not open";
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

} // namespace
