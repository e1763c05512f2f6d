/*
 * Routes Qt's toggled signal and the callbacks given to ControlLifecycle into virtual Event_
 * handlers that subclasses can override.
 */
#include "platform/ui/RadioButton.h"

#include "platform/ui/ControlLifecycle.h"

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent) {
    init();
}

RadioButton::RadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {
    init();
}

void RadioButton::init() {
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also fires, with false, on the button that loses the choice; that one raises no
        // Action.
        if (on)
            Event_Action();
    });
    m_life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
}

void RadioButton::open() {
    m_life->open();
}
void RadioButton::close() {
    m_life->close();
}

bool RadioButton::isOpen() const { return m_life->isOpen(); }
