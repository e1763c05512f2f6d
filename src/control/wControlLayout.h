#pragma once
// Helpers of the pane's page layouts (wControlLayout*.cpp); every rectangle is given in the
// pane's coordinates, whatever the control's parent.
#include <QFont>
#include <QMimeData>
#include <QString>
#include <QWidget>

#include <functional>

#include "platform/ui/Placement.h"

namespace wControlLayout {

using Placement::Lock;
using Placement::Locks;
constexpr Locks kNone = Locks();
constexpr Locks kLeftTop = Locks(Placement::LockLeft | Placement::LockTop);
constexpr Locks kAll =
    Locks(Placement::LockLeft | Placement::LockTop | Placement::LockRight | Placement::LockBottom);
constexpr Locks L = Locks(Placement::LockLeft);
constexpr Locks T = Locks(Placement::LockTop);
constexpr Locks R = Locks(Placement::LockRight);
constexpr Locks B = Locks(Placement::LockBottom);

// Names w and places it; returns it, for chaining into the variable.
template <class W> W* put(W* w, const char* name, int left, int top, int width, int height, Locks locks) {
    w->setObjectName(QString::fromLatin1(name));
    Placement::placeInPane(w, QRect(left, top, width, height), locks);
    return w;
}

// Font settings of the layouts: the size in points (0 keeps the default) and the weight.
inline void setTextStyle(QWidget* w, double size, bool bold = false, const QString& family = QString()) {
    QFont f = w->font();
    if (size > 0)
        f.setPointSizeF(size);
    f.setBold(bold);
    if (!family.isEmpty()) {
        f.setFamily(family);
        f.setStyleHint(QFont::Monospace);
    }
    w->setFont(f);
}

// MouseDown and DropObject for controls whose class raises neither (group boxes): the
// press goes to mouseDown, which keeps it by answering true; a drop the control accepts
// (setAcceptDrops) goes to dropObject with the drop action.
void onMouseDown(QWidget* w, std::function<bool(int x, int y)> mouseDown);
void onDropObject(QWidget* w, std::function<void(const QMimeData* item, int action)> dropObject);

} // namespace wControlLayout
