/*
 * A group box that leaves its open state to a ControlLifecycle, handing it callbacks that emit
 * Open and Close.
 */
#include "platform/ui/GroupBox.h"

#include "platform/ui/ControlLifecycle.h"

GroupBox::GroupBox(QWidget* parent) : QGroupBox(parent) {
    init();
}

GroupBox::GroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
    init();
}

// Both constructors come through here, as the methods below use m_life unchecked.
void GroupBox::init() {
    m_life = new ControlLifecycle(
        this, [this] { emit Open(); }, [this] { emit Close(); });
}

void GroupBox::open() {
    m_life->open();
}
void GroupBox::close() {
    m_life->close();
}

bool GroupBox::isOpen() const { return m_life->isOpen(); }
