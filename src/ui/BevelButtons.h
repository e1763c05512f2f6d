#pragma once
#include <QDate>

#include "platform/ui/BevelButton.h"

// A bevel button whose clicks reach the owner as Action, and that code can press (Push: the
// pressed look for 0.1 s, then Action) or flip (Toggle: the pressed look turns round, Action).
class PushBevelButton : public BevelButton {
    Q_OBJECT
public:
    explicit PushBevelButton(QWidget* parent = nullptr) : BevelButton(parent) {}
    PushBevelButton(const QString& caption, QWidget* parent = nullptr) : BevelButton(caption, parent) {}
    // Returns at once; Action follows after the 0.1 s pressed look.
    void Push();
    void Toggle();
};

// A two-state button showing its state by its icon (LockedPic0 on, LockedPic1 off), kept in
// the preferences under the control's name. It raises nothing; the owner reads myValue.
class ToggleBBClass : public BevelButton {
    Q_OBJECT
public:
    explicit ToggleBBClass(QWidget* parent = nullptr) : BevelButton(parent) {}
    ~ToggleBBClass() override;
    bool myValue = false;

protected:
    void Event_Open() override;
    void Event_Close() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_Action() override {}

private:
    void showState();
};

// A bevel button that offers the two-digit numbers "00" to EndNumber on a press; the choice
// becomes the caption and raises Action.
class PopUpBB : public BevelButton {
    Q_OBJECT
public:
    explicit PopUpBB(QWidget* parent = nullptr) : BevelButton(parent) {}
    int EndNumber = 0;
    QStringList entries() const;

protected:
    bool Event_MouseDown(int x, int y) override;
    void Event_Action() override {}
};

// The same with the dates from today on (DD.MM.YY), today + EndNumber days the last.
class PopUpDateBB : public BevelButton {
    Q_OBJECT
public:
    explicit PopUpDateBB(QWidget* parent = nullptr) : BevelButton(parent) {}
    int EndNumber = 0;
    static QStringList entriesFrom(const QDate& today, int endNumber);

protected:
    bool Event_MouseDown(int x, int y) override;
    void Event_Action() override {}
};
