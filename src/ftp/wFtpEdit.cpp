#include "ftp/wFtpEdit.h"

#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "ftp/wFTP.h"
#include "platform/ftp/FTPModule.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "ui/EditFieldQNL.h"
#include "ui/ccOkCancel.h"
#include "ui/wFindText.h"
#include "ui/SpellChecking.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

wFtpEdit::wFtpEdit(wFTP* pane, QWidget* parent) : ResizeableSheetWindow(parent), m_pane(pane) {
    setObjectName("wFtpEdit");
    setAttribute(Qt::WA_DeleteOnClose);
    Placement::setDesignSize(this, QSize(560, 400));
    resize(560, 400);
    setMinimumSize(560, 400);
    stInfo = new Label(QStringLiteral("Edit file:"), this);
    Placement::place(stInfo, 0, 4, 560, 20, Placement::LockLeft | Placement::LockRight);
    stInfo->setBold(true);
    stInfo->setTextAlign(Label::AlignCenter);
    stInfo->setTextColor(QColor(0x8C, 0x8C, 0x8C));
    efEditText = new EditFieldQNL(this);
    efEditText->setObjectName("efEditText");
    Placement::place(efEditText, 20, 30, 520, 328,
                     Placement::LockLeft | Placement::LockTop | Placement::LockRight | Placement::LockBottom);
    efEditText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    efEditText->setTextSize(QuarnPrefs::GetPref(QStringLiteral("FtpEditTextSize"), 12.0));
    efEditText->setLineWrapMode(QPlainTextEdit::NoWrap);
    efEditText->setTabChangesFocus(true);
    SpellChecking::turnOn(efEditText);
    ccOkCancel1 = new ccOkCancel(this);
    Placement::place(ccOkCancel1, 338, 370, 202, 22, Placement::LockRight | Placement::LockBottom);
    ccOkCancel1->pbOk()->setCaption(LanguageConstants::kPutInBox());
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wFtpEdit::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &wFtpEdit::ccOkCancel1_CancelAction);
    QuarnPrefs::GetPref(QStringLiteral("wFtpEdit"), this, true, true, true, true);
    AddMenuHandlers();
    // A switch drops the pane's transfers without a completion: an upload under way never ends.
    if (pane)
        connect(pane, &wFTP::receiverSwitched, this, [this] {
            if (!m_upload)
                return;
            m_upload.reset();
            setEnabled(true);
            emit putInBoxDone(false);
        });
}

void wFtpEdit::AddMenuHandlers() {
    const std::pair<const char*, bool (wFtpEdit::*)()> handlers[] = {
        {"FileSave", &wFtpEdit::_FileSave_Action},
        {"FileSaveAs", &wFtpEdit::_FileSaveAs_Action},
        {"FileClose", &wFtpEdit::_FileClose_Action},
        {"EditFind", &wFtpEdit::_EditFind_Action},
        {"EditFindNext", &wFtpEdit::_EditFindNext_Action},
        {"TextsizeBigger", &wFtpEdit::_TextSizeBigger_Action},
        {"TextsizeSmaller", &wFtpEdit::_TextSizeSmaller_Action},
    };
    for (const auto& [name, handler] : handlers)
        MenuCommands::bind(this, QString::fromLatin1(name),
                           [this, handler = handler] { return (this->*handler)(); });
    MenuCommands::bindEnabler(this, [this] { Event_EnableMenuItems(); });
}

void wFtpEdit::Event_EnableMenuItems() {
    for (const char* name : {"FileSave", "FileSaveAs", "EditFind", "EditFindNext", "TextsizeBigger",
                             "TextsizeSmaller", "FileClose"})
        if (QAction* a = MenuCommands::item(QString::fromLatin1(name)))
            a->setEnabled(true);
    if (QAction* a = MenuCommands::item(QStringLiteral("FileSaveAs")))
        a->setText(QStringLiteral("Save \"%1\"...").arg(QFileInfo(myFile).fileName()));
}

bool wFtpEdit::_FileSave_Action() {
    if (SaveFile.isEmpty())
        doSaveAs();
    else
        doSave(SaveFile);
    return true;
}

bool wFtpEdit::_FileSaveAs_Action() {
    doSaveAs();
    return true;
}

bool wFtpEdit::_FileClose_Action() {
    close();
    return true;
}

bool wFtpEdit::_EditFind_Action() {
    // Every Find opens a further bar.
    auto* bar = new wFindText(nullptr);
    bar->init(efEditText, nullptr);
    return true;
}

bool wFtpEdit::_EditFindNext_Action() {
    efEditText->doSearch();
    return true;
}

bool wFtpEdit::_TextSizeBigger_Action() {
    efEditText->setTextSize(qMin(efEditText->TextSize() + 1, double(Module1::MaxTextSize())));
    return true;
}

bool wFtpEdit::_TextSizeSmaller_Action() {
    efEditText->setTextSize(qMax(efEditText->TextSize() - 1, double(Module1::MinTextSize())));
    return true;
}

void wFtpEdit::tell(const QString& message) {
    if (showMessage)
        showMessage(message);
    else
        Globals::ShowInfo(message, this, QString());
}

bool wFtpEdit::init(const QString& file, const QString& path) {
    myFile = file;
    myPath = path;
    m_receiver = Dreambox::state();
    // Only its connection values count; the bouquets stay with the program.
    m_receiver.UserTvBouquet.clear();
    m_receiver.UserRadioBouquet.clear();
    m_receiver.LockedBouquets.clear();
    stInfo->setText(LanguageConstants::kEditFile() + QLatin1Char(' ') + path);
    // The copy is named as the receiver names the file, bytes Qt cannot spell included.
    QFile f;
    if (!PathBytes::isFile(file) || !PathBytes::openForReading(f, file)) {
        tell(QStringLiteral("The file %1 cannot be read.").arg(QFileInfo(file).fileName()));
        return false;
    }
    m_format = FtpTextFile::decode(f.readAll());
    if (!m_format.valid) {
        tell(QStringLiteral(
                 "%1 is no text file (it holds NUL bytes); it is not opened, so nothing of it is lost.")
                 .arg(QFileInfo(file).fileName()));
        return false;
    }
    efEditText->setText(m_format.text);
    return true;
}

bool wFtpEdit::writeLocal(const QByteArray& bytes) {
    // Written aside and swapped in: a failed write keeps the old copy.
    return PathBytes::writeFile(myFile, bytes);
}

bool wFtpEdit::fromCurrentReceiver() const {
    const Dreambox::State& now = Dreambox::state();
    return Dreambox::sameReceiver(m_receiver, now) && m_receiver.BoxServerFtpPort == now.BoxServerFtpPort;
}

void wFtpEdit::ccOkCancel1_OkAction() {
    if (m_upload)
        return; // one upload at a time
    // Another receiver chosen while the editor was open (a click, the web interface, a timer):
    // its folder of the same name is not where this text belongs.
    if (!fromCurrentReceiver()) {
        tell(QStringLiteral("The text was not sent: it came from the receiver '%1', and the receiver now is "
                            "'%2'. The text stays here; switch back to '%1' to put it in the box.")
                 .arg(m_receiver.BoxName, Dreambox::state().BoxName));
        return;
    }
    const QByteArray bytes = m_format.encode(efEditText->Text());
    if (!writeLocal(bytes)) {
        tell(QStringLiteral("The local copy could not be written; nothing was sent to the receiver."));
        return;
    }
    if (!m_pane) {
        tell(QStringLiteral("The FTP browser is gone; nothing was sent."));
        return;
    }
    const QString folder = FTPModule::ParentDirectory(myPath);
    const QString name = myPath.section(QLatin1Char('/'), -1);
    m_upload = m_pane->putBack(myFile, folder, name, true);
    if (!m_upload) {
        tell(QStringLiteral("The receiver is not connected; the text stays here."));
        return;
    }
    setEnabled(false);
    connect(m_pane, &wFTP::queueFinished, this, [this](const FTPQueuePtr& q) {
        if (q != m_upload)
            return;
        const bool ok = !q->HasErrors();
        m_upload.reset();
        setEnabled(true);
        emit putInBoxDone(ok);
        if (ok)
            close();
        else
            tell(QStringLiteral("The file could not be put in the box; the text stays here."));
    });
}

void wFtpEdit::ccOkCancel1_CancelAction() {
    close();
}

bool wFtpEdit::doSave(const QString& file) {
    // The proposed name is the receiver's: written under its own bytes, also where Qt cannot
    // spell them.
    QString why;
    if (!PathBytes::writeFile(file, m_format.encode(efEditText->Text()), &why)) {
        tell(QStringLiteral("%1 could not be written: %2").arg(file, why));
        return false;
    }
    SaveFile = file;
    return true;
}

void wFtpEdit::doSaveAs() {
    // A sheet that does not wait: the program goes on while the dialog is up.
    FileDialogs::openSaveFileName(this, QString(), myFile.isEmpty() ? QString() : QFileInfo(myFile).fileName(),
                                  [this](const QString& file) { doSave(file); });
}

void wFtpEdit::closeEvent(QCloseEvent* e) {
    QuarnPrefs::SetPref(QStringLiteral("wFtpEdit"), this);
    QuarnPrefs::SetPref(QStringLiteral("FtpEditTextSize"), efEditText->TextSize());
    ResizeableSheetWindow::closeEvent(e);
    if (e->isAccepted())
        emit closing();
}
