#pragma once
#include "platform/ui/Dialog.h"

class Label;
class TextField;
class ccOkCancel;

// Asks for one line of text in a free modal dialog (title, prompt, field, Cancel/OK). The
// answer goes to InputModule: the text and InputButton 1 after OK; empty text and 0 otherwise.
// One dialog at a time; closing it ends it.
//     InputWindowTiger* w = InputWindowTiger::instance();
//     w->init(title, prompt, "default", 274);
//     w->showModal();
//     if (InputModule::state().InputButton == 1) use(InputModule::state().InputText);
class InputWindowTiger : public Dialog {
    Q_OBJECT
public:
    static InputWindowTiger* instance(QWidget* parent = nullptr);
    static bool exists();

    void init(const QString& title, const QString& prompt, const QString& defaultText, qint32 width);
    // Application-modal; returns when the dialog has closed.
    void showModal();

    TextField* efInputField;
    Label* stInputTitle;
    Label* stPromptText;
    ccOkCancel* ccOkCancel1;

    void stPromptText_Open();
    void ccOkCancel1_CancelAction();
    void ccOkCancel1_OkAction();
    void Event_Open();
    bool _FileClose_Action();

private:
    explicit InputWindowTiger(QWidget* parent);
};
