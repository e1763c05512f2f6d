#pragma once
// An input method at work in a control, as ibus sends it to the focused control (read-only or not).
#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QWidget>

namespace InputMethod {

// One composed character: the preedit as it is typed, then the commit that replaces it (cangjie:
// "a" "b" shows its candidate, Space commits it).
inline void compose(QWidget* w, const QString& preedit, const QString& commit) {
    QInputMethodEvent composing(preedit, {});
    QApplication::sendEvent(w, &composing);
    QInputMethodEvent committed(QString(), {});
    committed.setCommitString(commit);
    QApplication::sendEvent(w, &committed);
}

} // namespace InputMethod
