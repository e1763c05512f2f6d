/*
 * Answers which modifier keys are down, from one of two sources. While g_forEvent is set, held()
 * reads the modifiers that a HeldForEvent stored; otherwise it asks the platform live. Caps Lock
 * goes through a replaceable reader instead, which HeldForEvent does not affect.
 */
#include "platform/sys/Keyboard.h"
#include "platform/sys/X11Keyboard.h"

#include <QGuiApplication>

namespace Keyboard {
namespace {
bool g_forEvent = false;
Qt::KeyboardModifiers g_eventModifiers;

bool held(Qt::KeyboardModifier m) {
    if (g_forEvent)
        return g_eventModifiers.testFlag(m);
    // The live query needs a GUI application: with none, or only a QCoreApplication, the key reads
    // as up.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(m);
}
} // namespace

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

bool optionKey() { return held(Qt::AltModifier); }
bool commandKey() { return held(Qt::ControlModifier); }
bool controlKey() { return held(Qt::MetaModifier); }
bool shiftKey() { return held(Qt::ShiftModifier); }

std::function<std::optional<bool>()>& capsLockReader() {
    static std::function<std::optional<bool>()> reader = X11Keyboard::capsLock;
    return reader;
}

std::optional<bool> capsLockState() {
    // An empty reader gives "not known"; calling it would throw.
    return capsLockReader() ? capsLockReader()() : std::optional<bool>();
}

bool capsLock() {
    return capsLockState().value_or(false);
}

bool shiftKeyOrCapsLock() {
    return shiftKey() || capsLock();
}

// The state before is kept so that these nest: Alt within Ctrl reads as Alt, then as Ctrl again.
// They must end in reverse order.
HeldForEvent::HeldForEvent(Qt::KeyboardModifiers modifiers)
    : m_hadOuter(g_forEvent), m_outer(g_eventModifiers) {
    g_forEvent = true;
    g_eventModifiers = modifiers;
}

void inputArrived() {
    g_forEvent = false;
}

bool heldForEvent() {
    return g_forEvent;
}

HeldForEvent::~HeldForEvent() {
    g_forEvent = m_hadOuter;
    g_eventModifiers = m_outer;
}
} // namespace Keyboard
