/*
 * Runs one question as a sheet and leaves the answer in InputModule's shared state, where the
 * caller reads it after the window has gone. instance() makes the window or returns the open one,
 * init() puts in the caller's texts, and showModalWithin() returns once it has closed. The
 * constructor clears the shared answer, so leaving by Cancel or FileClose confirms nothing; OK has
 * to get past Confirm first.
 */
#include "ui/InputWindow.h"

#include <QCloseEvent>
#include <QPointer>

#include "core/LanguageConstants.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TextField.h"
#include "receiver/InputModule.h"
#include "ui/ccOkCancel.h"

using namespace Placement;

namespace {
QPointer<InputWindow> g_input;
}

InputWindow* InputWindow::instance(QWidget* parent) {
    // parent counts only when a window is made here; an existing one keeps the parent it has.
    if (!g_input)
        g_input = new InputWindow(parent);
    return g_input;
}

InputWindow::InputWindow(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Input");
    resize(274, 121);
    // Narrower, OK and Cancel would leave the window; lower, the field would.
    setMinimumSize(274 - 52, 121);
    setDesignSize(this, QSize(274, 121));

    stInputTitle = new Label(LanguageConstants::kNewUserBouquet(), this);
    stInputTitle->setBold(true);
    stInputTitle->setTextSize(14);
    stInputTitle->setTextAlign(Label::AlignCenter);
    stInputTitle->setTextColor(QColor(129, 129, 129));
    place(stInputTitle, 0, 2, 274, 20, LockLeft | LockRight);
    stPromptText = new Label(this);
    stPromptText->setBold(true);
    stPromptText->setTextSize(10);
    place(stPromptText, 25, 32, 229, 14, LockLeft | LockTop);
    efInputField = new TextField(this);
    efInputField->setText(LanguageConstants::kUntitled());
    efInputField->setTextSize(12);
    place(efInputField, 25, 52, 229, 22, LockLeft | LockRight);
    ccOkCancel1 = new ccOkCancel(this);
    // Spans x 52 to 254 and is locked to the right edge: at the minimum width of 222 it has moved
    // 52 to the left and starts at 0.
    place(ccOkCancel1, 52, 86, 202, 22, LockRight);
    setTabOrder(efInputField, ccOkCancel1);

    stPromptText->setText(LanguageConstants::kName() + ":");
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &InputWindow::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &InputWindow::ccOkCancel1_CancelAction);
    MenuCommands::bind(this, "FileClose", [this] { return _FileClose_Action(); });

    // Open: no answer yet, and the field's text wholly selected.
    InputModule::state().InputButton = 0;
    InputModule::state().InputText.clear();
    efInputField->selectAll();
    efInputField->setFocus();
}

void InputWindow::init(const QString& title, const QString& prompt, const QString& defaultText, int width) {
    stInputTitle->setText(title);
    stPromptText->setText(prompt);
    efInputField->setText(defaultText);
    efInputField->selectAll();
    resize(width, 121);
}

void InputWindow::showModalWithin(QWidget* parent) {
    // Passing the flags keeps it a sheet; setParent with the parent alone would turn it into a
    // child widget inside the parent.
    if (parent && parentWidget() != parent)
        setParent(parent, windowFlags());
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    efInputField->setFocus();
    // The window is delete-on-close, and QDialog's exec() deletes such a dialog before it returns,
    // so no member may be touched after this line.
    exec();
}

void InputWindow::ccOkCancel1_OkAction() {
    // A refused text beeps and leaves the window open with what was typed.
    if (!InputModule::Confirm(efInputField->Text())) {
        Beep::beep();
        return;
    }
    close();
}

void InputWindow::ccOkCancel1_CancelAction() {
    close();
}

bool InputWindow::_FileClose_Action() {
    close();
    return true;
}

void InputWindow::closeEvent(QCloseEvent* e) {
    // The next use makes a fresh window, even before this one is gone.
    if (g_input == this)
        g_input = nullptr;
    QDialog::closeEvent(e);
}
