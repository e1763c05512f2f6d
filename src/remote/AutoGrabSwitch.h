#pragma once
#include "ui/SmallCanvasControls.h"

// The Auto Grab switch of the remote panes. Every pane has one, and all show the one
// setting "RemoteAutoGrabValue": a click stores it at once and every switch follows.
class AutoGrabSwitch : public OvalButtom {
    Q_OBJECT
public:
    explicit AutoGrabSwitch(QWidget* parent);

    // The stored setting (on when none is stored) and a change of it for every switch.
    static bool stored();
    static void store(bool on);

protected:
    bool Event_MouseDown(int x, int y) override;
};
