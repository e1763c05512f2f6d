#pragma once
#include "platform/ui/BevelButton.h"

// The small button beside a search field that chooses how the text matches: 0 contains
// ("..."), 1 begins with ("|>"), 2 equals ("="). A press pops up the three conditions; a
// choice sets Condition and raises Action. Unless IgnorePrefs, the condition is restored from
// and stored under the control's name.
class SearchConditionButton : public BevelButton {
    Q_OBJECT
public:
    explicit SearchConditionButton(QWidget* parent = nullptr);
    ~SearchConditionButton() override;

    int Condition = 0;
    bool HideContains = false;
    bool HideBeginWith = false;
    bool HideEquals = false;
    bool IgnorePrefs = false;

    void SetCondition(int type);

protected:
    void Event_Open() override;
    void Event_Close() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Action() override {}
};
