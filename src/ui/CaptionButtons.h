#pragma once
#include "platform/ui/BevelButton.h"
#include "platform/ui/PushButton.h"

// Push buttons that take their localized caption when their window opens. Close and OK raise
// the owner's Open first (so the localized caption wins), Cancel sets the caption first (so an
// owner's caption wins). Default and Cancel roles stay as the layout sets them.
class CloseButtonClass : public PushButton {
    Q_OBJECT
public:
    explicit CloseButtonClass(QWidget* parent = nullptr) : PushButton(parent) {}

protected:
    void Event_Open() override;
};

class OkButtonClass : public PushButton {
    Q_OBJECT
public:
    explicit OkButtonClass(QWidget* parent = nullptr) : PushButton(parent) {}

protected:
    void Event_Open() override;
};

class CancelButtonClass : public PushButton {
    Q_OBJECT
public:
    explicit CancelButtonClass(QWidget* parent = nullptr) : PushButton(parent) {}

protected:
    void Event_Open() override;
};

// A bevel button that hides itself when its window opens (the owner's Open may show it again).
class DebugButton : public BevelButton {
    Q_OBJECT
public:
    explicit DebugButton(QWidget* parent = nullptr) : BevelButton(parent) {}

protected:
    void Event_Open() override;
};
