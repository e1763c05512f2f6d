#pragma once
#include <QVariant>

#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class DropOnRowListbox;
class Label;
class PushButton;

// Removes every service of the ticked satellites from the loaded service list, and the
// bouquet entries that then name no service, after a question. One row per satellite name;
// a row takes all services of its name, whatever their positions.
class wRemoveSatellites : public ResizeableSheetWindow {
    Q_OBJECT
public:
    explicit wRemoveSatellites(QWidget* parent);
    static bool tool(const QString& action, const QVariant& argument);

    void SatelliteIsChecked();
    void pbRemove_Action();
    void checkAll(bool invertWithOption);

    Label* Label1;
    Label* Label2;
    DropOnRowListbox* lbSatellites;
    BevelButton* bbAll;
    BevelButton* bbNone;
    PushButton* pbCancel;
    PushButton* pbRemove;
};
