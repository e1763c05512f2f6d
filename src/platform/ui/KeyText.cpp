/*
 * Translates between Qt key events and the one-character texts that control handlers compare, and
 * lets a control see Tab before focus navigation takes it. The event's special key is tried first,
 * then its text, then its key number. FocusKeys remembers the event it last offered, so that a
 * control's event() and keyPressEvent() can share one press without running the handler twice.
 */
#include "platform/ui/KeyText.h"

#include <QKeyEvent>

namespace KeyText {

QString fromEvent(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Home:
        return chr(Home);
    case Qt::Key_End:
        return chr(End);
    case Qt::Key_Help:
        return chr(Help);
    case Qt::Key_Backspace:
        return chr(Backspace);
    // Shift+Tab arrives as Backtab and gives the same character 9, so the text does not tell the
    // direction.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return chr(Tab);
    case Qt::Key_PageUp:
        return chr(PageUp);
    case Qt::Key_PageDown:
        return chr(PageDown);
    case Qt::Key_Return:
        return chr(Return);
    case Qt::Key_Enter:
        return chr(Enter);
    case Qt::Key_Escape:
        return chr(Escape);
    case Qt::Key_Left:
        return chr(Left);
    case Qt::Key_Right:
        return chr(Right);
    case Qt::Key_Up:
        return chr(Up);
    case Qt::Key_Down:
        return chr(Down);
    case Qt::Key_Delete:
        return chr(ForwardDelete);
    default:
        break;
    }
    const QString t = e->text();
    // With Ctrl, X11 and Wayland give a control character (Ctrl+C is 3, the code of Enter): the
    // program reads the key itself, as the Command key gives it.
    const bool controlText = t.size() == 1 && (t.at(0).unicode() < 32 || t.at(0).unicode() == 127);
    // Ctrl+C comes with text 3 and key 67, and the result is "c". Keys outside printable ASCII
    // keep their own text.
    if (controlText && e->modifiers().testFlag(Qt::ControlModifier) && e->key() > 32 && e->key() < 127)
        return QString(QChar(e->key())).toLower();
    if (!t.isEmpty())
        return t;
    // Ctrl+letter gives no text on some platforms; the program reads the letter itself.
    if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        return QString(QChar('a' + (e->key() - Qt::Key_A)));
    return QString();
}

int qtKeyFor(QChar k) {
    switch (k.unicode()) {
    case Home:
        return Qt::Key_Home;
    case End:
        return Qt::Key_End;
    case Backspace:
        return Qt::Key_Backspace;
    case Tab:
        return Qt::Key_Tab;
    case PageUp:
        return Qt::Key_PageUp;
    case PageDown:
        return Qt::Key_PageDown;
    case Return:
        return Qt::Key_Return;
    case Enter:
        return Qt::Key_Enter;
    case Escape:
        return Qt::Key_Escape;
    case Left:
        return Qt::Key_Left;
    case Right:
        return Qt::Key_Right;
    case Up:
        return Qt::Key_Up;
    case Down:
        return Qt::Key_Down;
    case ForwardDelete:
        return Qt::Key_Delete;
    default:
        break;
    }
    // Qt numbers its letter keys by capitals: 'c' becomes 'C' and gives Key_A + 2.
    const QChar u = k.toUpper();
    if (u >= 'A' && u <= 'Z')
        return Qt::Key_A + (u.unicode() - 'A');
    if (k >= '0' && k <= '9')
        return Qt::Key_0 + (k.unicode() - '0');
    return k.unicode();
}

bool FocusKeys::offer(QEvent* e, const std::function<bool(const QString& key)>& handler) {
    // Cleared on each call, as a later event may sit at the address of the one marked before.
    m_offered = nullptr;
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) ||
        (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Marked before the handler runs and left marked when it declines, so keyPressEvent knows the
    // key was already offered.
    m_offered = e;
    if (!handler || !handler(fromEvent(k)))
        return false;
    m_offered = nullptr;
    k->accept();
    return true;
}

} // namespace KeyText
