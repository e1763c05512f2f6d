/*
 * Blocks its caller in a nested event loop while a bar fills for a given number of seconds. run
 * gets the shared sheet, init starts the clock and the timer, and the tick that finds the time
 * used up ends the loop.
 */
#include "ui/wWait.h"

#include <QCloseEvent>
#include <QPointer>

#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Timer.h"

using namespace Placement;

namespace {
QPointer<wWait> g_wait;
}

wWait* wWait::instance(QWidget* parent) {
    if (!g_wait)
        g_wait = new wWait(parent);
    return g_wait;
}

wWait::wWait(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(411, 134);
    setDesignSize(this, QSize(411, 134));
    GroupBox1 = new GroupBox(this);
    place(GroupBox1, 20, 21, 371, 93, LockLeft | LockTop | LockRight | LockBottom);
    labInfotext = new Label("Info Text", GroupBox1);
    place(labInfotext, 12, 20, 347, 20);
    ProgressBar1 = new ProgressBar(GroupBox1);
    ProgressBar1->setMaximum(100);
    place(ProgressBar1, 12, 57, 347, 20);
    WaitTimer = new Timer(this);
    WaitTimer->setPeriod(10);
    connect(WaitTimer, &Timer::Action, this, &wWait::WaitTimer_Action);
}

void wWait::init(const QString& text, qint32 n) {
    // About 33 bar steps a second: 3 seconds give a maximum of 100, 10 seconds give 333.
    ProgressBar1->setMaximum(int(n * 33.333333333333336));
    labInfotext->setText(text);
    // A negative number counts as 0, and the sheet then closes at its first tick.
    m_waitMs = qint64(qMax(0, n)) * 1000;
    m_clock.start();
    WaitTimer->setMode(Timer::ModeMultiple);
}

void wWait::WaitTimer_Action() {
    ++m_count;
    const qint64 elapsed = m_clock.elapsed();
    const int max = ProgressBar1->Maximum();
    // With 3 seconds and a maximum of 100, 1500 ms give 50. qMin caps a tick that comes late, and
    // a wait of 0 skips the division.
    ProgressBar1->setValue(m_waitMs > 0 ? int(qMin<qint64>(max, elapsed * max / m_waitMs)) : max);
    if (elapsed >= m_waitMs) {
        WaitTimer->setMode(Timer::ModeOff);
        done(QDialog::Accepted);
        close();
    }
}

void wWait::run(const QString& text, qint32 seconds, QWidget* window) {
    wWait* w = instance(window);
    w->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    w->init(text, seconds);
    // exec deletes a WA_DeleteOnClose dialog itself when its loop ends, so w must not be used
    // after this line.
    w->exec();
}

void wWait::closeEvent(QCloseEvent* e) {
    // The next use makes a fresh window, even before this one is gone.
    if (g_wait == this)
        g_wait = nullptr;
    QDialog::closeEvent(e);
}
