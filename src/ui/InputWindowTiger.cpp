/*
 * Asks for a line of text in an application-modal dialog and passes the result through InputModule
 * instead of returning it. Construction builds the controls and then runs the two open handlers,
 * which set the default prompt and clear the shared answer. init() follows to replace the default
 * texts, and showModal() comes last, because the dialog is destroyed when it ends.
 */
#include "ui/InputWindowTiger.h"

#include "core/LanguageConstants.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TextField.h"
#include "receiver/InputModule.h"
#include "ui/ccOkCancel.h"

#include <QPointer>

using namespace Placement;

namespace {
// Turns null by itself when the dialog is destroyed, so exists() and instance() need no clearing
// on close.
QPointer<InputWindowTiger> g_dialog;
} // namespace

InputWindowTiger* InputWindowTiger::instance(QWidget* parent) {
    if (!g_dialog)
        g_dialog = new InputWindowTiger(parent);
    return g_dialog;
}

bool InputWindowTiger::exists() {
    return !g_dialog.isNull();
}

InputWindowTiger::InputWindowTiger(QWidget* parent) : Dialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Input"));
    resize(274, 121);
    // Narrower, OK and Cancel would leave the window; lower, the field would.
    setMinimumSize(274 - 65, 121);
    setDesignSize(this, QSize(274, 121));

    stInputTitle = new Label(LanguageConstants::kNewUserBouquet(), this);
    place(stInputTitle, 0, 2, 274, 20, Locks(LockLeft | LockTop | LockRight));
    stInputTitle->setBold(true);
    stInputTitle->setTextSize(14);
    stInputTitle->setTextColor(QColor(0x81, 0x81, 0x81));
    stInputTitle->setTextAlign(Label::AlignCenter);

    stPromptText = new Label(QStringLiteral("Enter Bouquet Name:"), this);
    place(stPromptText, 25, 32, 110, 14, Locks());
    stPromptText->setBold(true);
    stPromptText->setTextSize(10);

    efInputField = new TextField(this);
    place(efInputField, 25, 52, 229, 22, Locks(LockLeft | LockTop | LockRight));
    efInputField->setTextSize(12);
    efInputField->setText(QStringLiteral("Untitled"));

    ccOkCancel1 = new ccOkCancel(this);
    // The right edge is at 267, 7 short of the design width, and LockRight keeps that gap; at the
    // minimum width of 209 the group starts at 0.
    place(ccOkCancel1, 65, 89, 202, 22, Locks(LockRight | LockBottom));
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &InputWindowTiger::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &InputWindowTiger::ccOkCancel1_CancelAction);
    MenuCommands::bind(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });

    // The dialog's open handling runs as it is made, so a caller's init comes after it.
    stPromptText_Open();
    Event_Open();
}

// Replaces the fixed English prompt given in the constructor with the one from LanguageConstants.
void InputWindowTiger::stPromptText_Open() {
    stPromptText->setText(LanguageConstants::kName() + QLatin1Char(':'));
}

void InputWindowTiger::Event_Open() {
    InputModule::state().InputButton = 0;
    InputModule::state().InputText.clear();
    efInputField->setSelection(0, 9);
}

void InputWindowTiger::init(const QString& title, const QString& prompt, const QString& defaultText,
                            qint32 width) {
    stInputTitle->setText(title);
    stPromptText->setText(prompt);
    efInputField->setText(defaultText);
    // Selects the whole default, 0 to 6 for "Marker", so that typing replaces it; the text has to
    // be set first.
    efInputField->setSelection(0, int(defaultText.size()));
    resize(width, height());
}

void InputWindowTiger::showModal() {
    // Qt ignores a change of modality on a visible window, so this comes before exec() shows it.
    setWindowModality(Qt::ApplicationModal);
    efInputField->setFocus();
    exec();
}

void InputWindowTiger::ccOkCancel1_OkAction() {
    if (!InputModule::Confirm(efInputField->Text())) {
        Beep::beep();
        return;
    }
    close();
}

void InputWindowTiger::ccOkCancel1_CancelAction() {
    close();
}

bool InputWindowTiger::_FileClose_Action() {
    close();
    return true;
}
