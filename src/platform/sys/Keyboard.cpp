#include "platform/sys/Keyboard.h"

#include <QGuiApplication>

namespace Keyboard {
namespace {
bool held(Qt::KeyboardModifier m) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(m);
}
} // namespace

bool optionKey() { return held(Qt::AltModifier); }
bool commandKey() { return held(Qt::ControlModifier); }
bool controlKey() { return held(Qt::MetaModifier); }
bool shiftKey() { return held(Qt::ShiftModifier); }
} // namespace Keyboard
