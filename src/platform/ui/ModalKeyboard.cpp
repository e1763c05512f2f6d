#include "platform/ui/ModalKeyboard.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ModalKeyboard {
namespace {

QWindow* parentOf(const QWindow* w) {
    return w->parent() ? w->parent() : w->transientParent();
}

// Whether the modal window blocks w, as Qt decides for input: an application-modal one every
// window but itself and its own; a window-modal one the windows of its family (its parents,
// theirs, and their other windows).
bool blocks(QWindow* modal, QWindow* w) {
    if (modal == w || modal->isAncestorOf(w, QWindow::IncludeTransients))
        return false;
    if (modal->modality() == Qt::ApplicationModal)
        return true;
    for (const QWindow* a = w; a; a = parentOf(a))
        for (const QWindow* m = modal; m; m = parentOf(m))
            if (a == m)
                return true;
    return false;
}

// The shown modal window that blocks w, the most recent one first; none when w takes input.
QWindow* blocker(QWindow* w) {
    QList<QWindow*> modals;
    if (QWindow* top = QGuiApplication::modalWindow())
        modals << top;
    for (QWindow* m : QGuiApplication::topLevelWindows())
        if (m->modality() != Qt::NonModal && !modals.contains(m))
            modals << m;
    for (QWindow* m : modals)
        if (m->isVisible() && blocks(m, w))
            return m;
    return nullptr;
}

// The modal window in front of w: a box over a sheet over the main window is the box.
QWindow* front(QWindow* w) {
    QWindow* b = blocker(w);
    for (int depth = 0; b && depth < 16; ++depth) {
        QWindow* next = blocker(b);
        if (!next)
            break;
        b = next;
    }
    return b;
}

void activate(QWindow* modal) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == modal) {
            // Active again, it gives the keyboard back to its focused control.
            top->raise();
            top->activateWindow();
            return;
        }
    modal->raise();
    modal->requestActivate();
}

void focusWindowChanged(QWindow* now) {
    if (!now || now->type() == Qt::Popup || now->type() == Qt::ToolTip || !front(now))
        return;
    // Once the click that activated it is handled: while it is, Qt asks for the clicked window.
    QTimer::singleShot(0, now, [window = QPointer<QWindow>(now)] {
        if (!window || QGuiApplication::focusWindow() != window)
            return;
        if (QWindow* modal = front(window))
            activate(modal);
    });
}

} // namespace

void install() {
    static QPointer<QObject> watching;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (watching == app || !app)
        return;
    watching = app;
    QObject::connect(app, &QGuiApplication::focusWindowChanged, app, &focusWindowChanged);
}

} // namespace ModalKeyboard
