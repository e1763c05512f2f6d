#pragma once
#include <QPointer>

#include "receiver/TimerClass.h"
#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class CloseButtonClass;
class DropOnRowListbox;
class GroupBox;
class Label;
class wEpgTimer;

// One receiver timer to read: channel, name, single or repeated, start and end, actions,
// folder, state, and (Enigma2) the receiver's log of it. Edit hands the timer to the pane's
// editor once the window has closed.
class wTimerInfo : public ResizeableSheetWindow {
    Q_OBJECT
public:
    // Opens a new window on the timer (closing one that is open).
    static wTimerInfo* showFor(wEpgTimer* pane, const TimerClass& timer);
    static wTimerInfo* current();

    explicit wTimerInfo(wEpgTimer* pane, QWidget* parent = nullptr);

    CloseButtonClass* pbClose;
    GroupBox* GroupBox1;
    Label* StaticText1(int index) const;
    Label* stChannel;
    Label* stDescription;
    Label* stType;
    Label* stStart;
    Label* stEnd;
    Label* stAction;
    Label* stAfterAction;
    Label* stLocation;
    Label* stStatus;
    Label* iwStatus;
    BevelButton* bbEditTimer;
    GroupBox* gbTimerLogInfo;
    DropOnRowListbox* lbLog;

    void init(const TimerClass& timer);
    void PlaceButtons();
    void bbEditTimer_Action();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void CreateControls();
    QList<Label*> m_captions;
    QPointer<wEpgTimer> m_pane;
    TimerClass m_timer;
};
