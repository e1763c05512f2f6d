#pragma once
#include <QWidget>

// A tool window of one instance at a time: named, deleted when it closes, and modal within
// the window it belongs to (the whole application when it has none).
inline void prepareToolSheet(QWidget* window, const char* name, QWidget* parent) {
    window->setObjectName(QLatin1String(name));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
}

#include <QApplication>
#include <initializer_list>

// Controls inside a group box whose caption is bold and small: they keep the system's plain
// font rather than the caption's.
inline void plainText(std::initializer_list<QWidget*> controls) {
    for (QWidget* w : controls) {
        QFont f = w->font();
        f.setBold(false);
        f.setPointSizeF(QApplication::font().pointSizeF());
        w->setFont(f);
    }
}
