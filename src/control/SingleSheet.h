#pragma once
// The package windows exist once at a time: a new one replaces the one that is open, and it
// is modal for its parent (for the whole program without one) and does not block the caller.
#include <QPointer>
#include <QWidget>

namespace SingleSheet {
template <class W> W* show(QPointer<W>& slot, W* w, QWidget* parent) {
    if (slot && slot != w)
        slot->close();
    slot = w;
    w->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    w->show();
    return w;
}
} // namespace SingleSheet
