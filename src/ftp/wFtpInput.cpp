#include "ftp/wFtpInput.h"

#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "ftp/wFTP.h"
#include "platform/ftp/FTPModule.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TextField.h"
#include "ui/DropOnRowListbox.h"
#include "ui/ccOkCancel.h"

wFtpInput::wFtpInput(wFTP* pane, QWidget* parent) : ResizeableSheetWindow(parent), m_pane(pane) {
    using namespace Placement;
    setObjectName("wFtpInput");
    setAttribute(Qt::WA_DeleteOnClose);
    setDesignSize(this, QSize(300, 133));
    resize(300, 133);
    setMinimumSize(300, 133);
    setMaximumSize(32000, 133);
    stInfo = new Label(QStringLiteral("Info"), this);
    place(stInfo, 20, 10, 260, 20, LockLeft | LockRight);
    stInfo->setBold(true);
    stInfo->setTextSize(14);
    stInfo->setTextAlign(Label::AlignCenter);
    stInfo->setTextColor(QColor(0x81, 0x81, 0x81));
    stInputLabel = new Label(QStringLiteral("Path"), this);
    place(stInputLabel, 19, 36, 261, 15, LockLeft | LockTop);
    stInputLabel->setBold(true);
    stInputLabel->setTextSize(10);
    efInput = new TextField(this);
    place(efInput, 20, 52, 260, 22, LockLeft | LockRight);
    ccOkCancel1 = new ccOkCancel(this);
    place(ccOkCancel1, 78, 91, 202, 22, LockRight | LockBottom);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wFtpInput::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &wFtpInput::ccOkCancel1_CancelAction);
}

void wFtpInput::init(const QString& action, const QString& text, const QString& label) {
    namespace L = LanguageConstants;
    myAction = action;
    efInput->setText(text);
    efInput->selectAll();
    stInputLabel->setText(label);
    const std::pair<QString, FtpInputRules::Mode> modes[] = {
        {L::kRename(), FtpInputRules::Mode::Rename},
        {L::kChangePermission(), FtpInputRules::Mode::Permission},
        {L::kCreateDirectory(), FtpInputRules::Mode::CreateDirectory},
        {L::kNewFile(), FtpInputRules::Mode::NewFile},
        {L::kGoTo(), FtpInputRules::Mode::GoTo},
    };
    m_mode = FtpInputRules::Mode::None;
    stInfo->setText(action);
    for (const auto& [name, mode] : modes)
        if (action.compare(name, Qt::CaseInsensitive) == 0) {
            m_mode = mode;
            stInfo->setText(name);
            break;
        }
    if (m_mode == FtpInputRules::Mode::Permission) {
        efInput->setLimitText(4);
        efInput->setAlignment(Qt::AlignCenter);
        efInput->setGeometry(width() / 2 - 25, efInput->y(), 50, efInput->height());
    }
}

void wFtpInput::ccOkCancel1_OkAction() {
    const QString text = efInput->Text();
    const QString why = FtpInputRules::refusal(m_mode, text);
    if (!why.isEmpty()) {
        if (showMessage)
            showMessage(why);
        else
            Globals::ShowInfo(why, this, QString());
        return; // the sheet stays open for a correction
    }
    switch (m_mode) {
    case FtpInputRules::Mode::Rename:
        doRename();
        break;
    case FtpInputRules::Mode::Permission:
        doChangePermission();
        break;
    case FtpInputRules::Mode::CreateDirectory:
        doCreateDirectory();
        break;
    case FtpInputRules::Mode::NewFile:
        doNewFile();
        break;
    case FtpInputRules::Mode::GoTo:
        if (m_pane)
            m_pane->doListFiles(text.startsWith(QLatin1Char('/')) ? text : QLatin1Char('/') + text, true);
        break;
    case FtpInputRules::Mode::None:
        break;
    }
    close();
}

void wFtpInput::ccOkCancel1_CancelAction() {
    close();
}

void wFtpInput::doRename() {
    if (!m_pane)
        return;
    FTPListItemPtr item = m_pane->itemOfRow(m_pane->FtpList->ListIndex());
    const QString text = efInput->Text();
    if (!item || text == item->Name())
        return;
    const QString folder = FTPModule::ParentDirectory(item->Path());
    auto queue = std::make_shared<FTPQueue>();
    queue->Rename(item->Path(), text.startsWith(QLatin1Char('/')) ? text : FTPModule::JoinPath(folder, text));
    m_pane->performQueue(queue, false);
}

void wFtpInput::doChangePermission() {
    if (!m_pane)
        return;
    // The digits go to every selected row, also when they are the current row's own.
    const QString typed = efInput->Text();
    auto queue = std::make_shared<FTPQueue>();
    for (const FTPListItemPtr& item : m_pane->selectedItems()) {
        const FTPListItem* own = asListItem(item);
        queue->ChangePermissions(item->Path(), FtpInputRules::permissionFor(
                                                   typed, own ? own->PermissionNumberString() : QString()));
    }
    if (queue->Count() > 0)
        m_pane->performQueue(queue, false);
}

void wFtpInput::doCreateDirectory() {
    if (!m_pane)
        return;
    auto queue = std::make_shared<FTPQueue>();
    queue->CreateDirectory(FTPModule::JoinPath(m_pane->myPath, efInput->Text()));
    m_pane->performQueue(queue, false);
}

void wFtpInput::doNewFile() {
    if (m_pane)
        m_pane->createNewFile(efInput->Text());
}
