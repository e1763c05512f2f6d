#pragma once
#include "ui/SmallCanvasControls.h"

// The Auto Grab switch of the remote panes. Every pane has one, and all show the one
// setting "RemoteAutoGrabValue": a click stores it at once and every switch follows. (Were
// each switch to store its own value when it closes, the last of the forty to close would
// decide, and the choice made on the remote in view would be lost.)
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
