#pragma once
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

// The font and colour setters the framework's controls share.
namespace ControlLook {
inline void setBold(QWidget* control, bool on) {
    QFont f = control->font();
    f.setBold(on);
    control->setFont(f);
}

// A size of 0 or less leaves the font as it is.
inline void setTextSize(QWidget* control, double points) {
    if (points <= 0)
        return;
    QFont f = control->font();
    f.setPointSizeF(points);
    control->setFont(f);
}

inline void setColor(QWidget* control, QPalette::ColorRole role, const QColor& color) {
    QPalette p = control->palette();
    p.setColor(role, color);
    control->setPalette(p);
}
} // namespace ControlLook
