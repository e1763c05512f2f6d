/*
 * Forwards Qt's state changes to Event_Action and leaves opening and closing to m_life, which init
 * creates for both constructors.
 */
#include "platform/ui/CheckBox.h"

#include "platform/ui/ControlLifecycle.h"

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {
    init();
}

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
    init();
}

void CheckBox::init() {
    // Qt emits this only on a real change: setting the state the box already has raises no Action.
    connect(this, &QCheckBox::stateChanged, this, [this] { Event_Action(); });
    m_life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
}

void CheckBox::open() {
    m_life->open();
}
void CheckBox::close() {
    m_life->close();
}

int CheckBox::State() const {
    switch (checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void CheckBox::setState(int state) {
    // Nothing here turns tristate off again, so later clicks pass through the third state too.
    if (state == 2)
        setTristate(true);
    setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

bool CheckBox::isOpen() const { return m_life->isOpen(); }
