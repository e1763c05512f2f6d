#pragma once
#include "platform/ui/Dialog.h"

class Label;
class TextField;
class ccOkCancel;

// Asks for one line of text in a sheet: title, prompt, field, Cancel/OK. The answer goes to
// the dialogs' shared answer (InputModule: InputText, InputButton 1 when confirmed). One
// window at a time; closing it ends it, so every question starts from a fresh window.
//     InputWindow* w = InputWindow::instance();
//     w->init(kInsertMarker(), kName() + ":", "Marker", 274);
//     w->showModalWithin(window());
//     if (InputModule::state().InputButton == 1) use(InputModule::state().InputText);
class InputWindow : public Dialog {
    Q_OBJECT
public:
    static InputWindow* instance(QWidget* parent = nullptr);

    void init(const QString& title, const QString& prompt, const QString& defaultText, int width);
    // Shows the window as a sheet of parent and returns when it has closed.
    void showModalWithin(QWidget* parent);

    Label* stInputTitle;
    Label* stPromptText;
    TextField* efInputField;
    ccOkCancel* ccOkCancel1;

    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();
    bool _FileClose_Action();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    explicit InputWindow(QWidget* parent);
};
