#pragma once
#include <QString>

#include "platform/ui/CheckBox.h"

// A check box that keeps its value in the preferences under its control name: restored when
// it opens (DefaultValue when nothing is stored), stored when it closes. Open and Close reach
// the owner after that work; restoring raises Action like any change, so dependent controls
// follow the restored value.
class CheckBoxAutoPrefs : public CheckBox {
    Q_OBJECT
public:
    explicit CheckBoxAutoPrefs(QWidget* parent = nullptr);
    CheckBoxAutoPrefs(const QString& caption, QWidget* parent = nullptr);
    ~CheckBoxAutoPrefs() override;

    bool DefaultValue = false;

protected:
    void Event_Open() override;
    void Event_Close() override;
};
