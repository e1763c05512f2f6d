#pragma once
#include <functional>

#include "platform/ui/TextField.h"

// A one-line field that lets only some typed keys through (switches per field); a refused key
// may beep and is reported by InvalidKeyPressed. Return/Enter and Escape become events of
// their own (answer true to swallow the key). Only typed keys are filtered: text pasted, dropped,
// given by an input method or set from code keeps every character, but what the user puts in has
// no line break at its start or end, so a password or an address copied as a line pastes as
// itself; the editing shortcuts (select all, copy, cut, paste, undo, redo) always work.
class NumbersLettersOnlyEditField : public TextField {
    Q_OBJECT
public:
    explicit NumbersLettersOnlyEditField(QWidget* parent = nullptr) : TextField(parent) {
        setLineBreaks(LineBreaks::Inner);
    }

    bool AllowNumbers = false;
    bool AllowLetters = false;
    bool AllowComma = false;
    bool AllowPeriod = false;
    bool BeepOnError = false;
    bool AllowMinus = false;
    bool AllowPlus = false;
    bool AllowAll = false;
    bool SelectAllOnGotFocus = false;
    bool AllowColon = false;

    static bool isLetter(const QString& key);
    static bool isNumber(const QString& key);
    static bool isNavigationKey(const QString& key);
    // Whether the key passes the switches (raising the events as the field does).
    bool filterKey(const QString& key);

    std::function<bool()> onReturnKeyAction;
    std::function<bool()> onEscAction;

signals:
    void InvalidKeyPressed(const QString& key);

protected:
    bool Event_KeyDown(const QString& key) override { return !filterKey(key); }
    void keyPressEvent(QKeyEvent* e) override;
    void Event_GotFocus() override;
};
