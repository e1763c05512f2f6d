#include "core/GlobalsWindows.h"
#include "platform/ui/BevelButton.h"

#include "core/GlobalsDeps.h"
#include "core/GlobalsHooks.h"
#include "platform/sys/Keyboard.h"
#include "platform/sys/Shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>

namespace Globals {

namespace {
bool haveGui() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

void ValueAndRefresh(QAbstractButton* button, bool value) {
    if (!button)
        return;
    // A button that is not a toggle shows the state as its pressed look.
    if (auto* bevel = qobject_cast<BevelButton*>(button))
        bevel->setValue(value);
    else if (button->isCheckable())
        button->setChecked(value);
    else
        button->setDown(value);
    button->repaint();
}

void AppendSeparator(QMenu* menu) {
    if (menu)
        menu->addSeparator();
}

QAction* getContextHitMenuItem(QMenu* menu, bool centred) {
    if (!menu || !haveGui())
        return nullptr;
    QPoint at = QCursor::pos();
    if (centred) {
        if (QWidget* w = detail::mainWindow()) {
            const QRect g = w->geometry();
            at = QPoint(int(g.left() + g.width() / 2.0 - 100), g.top());
        }
    }
    return menu->exec(at);
}

void EnableMenu(bool visible) {
    emit Events::instance().menusVisibilityChanged(visible);
}

void StopAllTimers() {
    if (hooks().stopAllTimers)
        hooks().stopAllTimers();
}

void RefreshBouquetTool() {
    if (hooks().refreshBouquetTool)
        hooks().refreshBouquetTool();
}

void CloseAllwFindText() {
    if (!haveGui())
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("wFindText") && w->isVisible())
            w->close();
    }
}

bool MainWindowWasFullscreen() {
    QWidget* w = detail::mainWindow();
    if (!w || !haveGui())
        return false;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    // The main window fills the available height (its frame, title bar included, from the
    // top of the area to its bottom) and starts at the area's left edge, leaving exactly the
    // 405 pixels that the picon and service editors take at its right.
    const QRect avail = screen->availableGeometry();
    const QRect frame = w->frameGeometry();
    const QRect g = w->geometry();
    return frame.top() == avail.top() && g.left() == avail.left() && frame.height() == avail.height() &&
           avail.width() - g.width() == 405;
}

bool ShiftKeyOrCapsLock() {
    return Keyboard::shiftKeyOrCapsLock();
}

void BringMyAppInFront(bool force, QWidget* front) {
    if (!force && !detail::prefBool(QStringLiteral("KeepVeltranoinFocus"), false))
        return;
    // The window the user works in keeps the keys: the main window would hand them to a modal
    // window it holds, not to a window in front of that one.
    QWidget* w = front && front->window()->isVisible() ? front->window() : detail::mainWindow();
    if (w) {
        w->raise();
        w->activateWindow();
    }
}

void SetAppFrontmost(qint64 pid) {
    // Best effort on X11: wmctrl lists the windows with their process ids and activates one.
    const QString wmctrl = QStandardPaths::findExecutable(QStringLiteral("wmctrl"));
    // Only a child of ours that still runs: the id of one that has ended may be another program's
    // by now, and that program's window is not for us to raise.
    const auto ours = [pid] { return ChildProcesses::running().contains(pid); };
    if (pid <= 0 || wmctrl.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY") || !haveGui() || !ours())
        return;
    auto* list = new Shell(QCoreApplication::instance());
    list->mode = Shell::Mode::Asynchronous;
    list->mergeErrorOutput = false;
    QObject::connect(list, &Shell::completed, list, [list, wmctrl, pid, ours] {
        // "0x03a00003  0 12345  host  title"
        for (const QString& line : list->readAll().split(QLatin1Char('\n'))) {
            const QStringList f = line.simplified().split(QLatin1Char(' '));
            if (f.size() >= 3 && f.at(2).toLongLong() == pid) {
                if (!ours())
                    break;
                auto* raise = new Shell(QCoreApplication::instance());
                raise->mode = Shell::Mode::Asynchronous;
                QObject::connect(raise, &Shell::completed, raise, &QObject::deleteLater);
                if (!raise->execute(wmctrl, {QStringLiteral("-i"), QStringLiteral("-a"), f.at(0)}))
                    raise->deleteLater();
                break;
            }
        }
        list->deleteLater();
    });
    if (!list->execute(wmctrl, {QStringLiteral("-l"), QStringLiteral("-p")}))
        list->deleteLater();
}

void MoveMouse(qint32 x, qint32 y) {
    if (haveGui())
        QCursor::setPos(x, y);
}

void PutInClipBoard(const QString& text) {
    if (haveGui())
        QGuiApplication::clipboard()->setText(text);
}

bool isNotLeopard() {
    return false;
}

void DrawHorizontalGradient(QPainter& g, int width, int height, const QColor& from, const QColor& to) {
    // Width 0 draws the one column in the start colour.
    const double w = width > 0 ? double(width) : 1.0;
    for (int x = 0; x <= width; ++x) {
        const int r = int(from.red() + (to.red() - from.red()) / w * x);
        const int gr = int(from.green() + (to.green() - from.green()) / w * x);
        const int b = int(from.blue() + (to.blue() - from.blue()) / w * x);
        g.setPen(QColor(r, gr, b));
        g.drawLine(x, 0, x, height);
    }
}

} // namespace Globals
