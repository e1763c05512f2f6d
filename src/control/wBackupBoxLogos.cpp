// The backup sheet of the receiver's boot pictures.
#include "control/wBackupBoxLogos.h"

#include "control/ControlDialogs.h"
#include "core/AppTexts.h"
#include "core/LanguageConstants.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/Dreambox.h"
#include "receiver/InputModule.h"
#include "ui/ccOkCancel.h"
#include "platform/sys/Paths.h"

#include <QDir>

#include <QStandardPaths>
#include <algorithm>

QPointer<wBackupBoxLogos> wBackupBoxLogos::s_instance;

// The parent matters only when a new sheet is made; an open one is returned as it is, with its
// ticks and its old parent.
wBackupBoxLogos* wBackupBoxLogos::instance(QWidget* parent) {
    if (!s_instance)
        s_instance = new wBackupBoxLogos(parent);
    return s_instance;
}

wBackupBoxLogos::wBackupBoxLogos(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Back Up Boot Logos"));
    setFixedSize(300, 350);
    Placement::setDesignSize(this, QSize(300, 350));
    // The controls must exist before Event_Open, which turns PagePanel1 to the receiver's page.
    CreateControls();
    Event_Open();
}

void wBackupBoxLogos::CreateControls() {
    namespace LC = LanguageConstants;
    using Placement::placeInPane;
    StaticText1 = new Label(LC::kBackupBoxLogos(), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    placeInPane(StaticText1, QRect(20, 14, 260, 20));
    StaticText1->setBold(true);
    StaticText1->setTextSize(14);
    StaticText1->setTextAlign(Label::AlignCenter);
    StaticText1->setTextColor(QColor(130, 130, 130));

    GroupBox1 = new GroupBox(LC::kBoxLogoFiles(), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    placeInPane(GroupBox1, QRect(20, 54, 260, 210));
    PagePanel1 = new PagePanel(GroupBox1);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    placeInPane(PagePanel1, QRect(28, 77, 244, 176));
    QWidget* e1 = PagePanel1->Append();
    QWidget* e2 = PagePanel1->Append();
    // Both pages take the panel's corner (28, 77) as their origin, as the boxes' positions are
    // written in the sheet's coordinates. The last box's top of 225 would otherwise lie below a
    // page only 176 high.
    for (QWidget* page : {e1, e2}) {
        Placement::setDesignSize(page, QSize(244, 176));
        Placement::setPaneOrigin(page, QPoint(28, 77));
    }
    // Makes one ticked box and appends it to its list. The order of the calls is therefore the
    // order of the flags in the answer, and index has to match the place in the list. The box is
    // ticked before its signal is connected: the handler uses ccOkCancel1, which is still null at
    // this point.
    const auto box = [this](QWidget* page, const QString& caption, int index, int top, QList<CheckBox*>& list,
                            void (wBackupBoxLogos::*handler)(int)) {
        auto* cb = new CheckBox(caption, page);
        cb->setObjectName(
            QStringLiteral("%1(%2)").arg(&list == &m_cbE1files ? "cbE1files" : "cbE2files").arg(index));
        placeInPane(cb, QRect(45, top, 210, 20));
        cb->setValue(true);
        connect(cb, &CheckBox::Action, this, [this, handler, index] { (this->*handler)(index); });
        list << cb;
    };
    box(e1, QStringLiteral("Bootlogo (bild)"), 0, 114, m_cbE1files, &wBackupBoxLogos::cbE1files_Action);
    box(e1, QStringLiteral("Radio Background (scan.mvi)"), 1, 146, m_cbE1files,
        &wBackupBoxLogos::cbE1files_Action);
    const struct {
        const char* caption;
        int top;
    } e2Files[] = {{"bootlogo.mvi", 87}, {"bootlogo_wait.mvi", 113}, {"backdrop.mvi", 140},
                   {"radio.mvi", 167},   {"reboot.mvi", 201},        {"shutdown.mvi", 225}};
    // The bound has to match the number of entries in e2Files.
    for (int i = 0; i < 6; ++i)
        box(e2, QString::fromLatin1(e2Files[i].caption), i, e2Files[i].top, m_cbE2files,
            &wBackupBoxLogos::cbE2files_Action);
    // Stays in view when the receiver is neither Enigma1 nor Enigma2, since Event_Open then leaves
    // the page alone.
    PagePanel1->setValue(0);

    StaticText2 = new Label(LC::kSelectBackupFiles(), this);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    placeInPane(StaticText2, QRect(28, 282, 244, 20),
                Placement::Locks(Placement::LockLeft | Placement::LockBottom));
    StaticText2->setTextSize(12);
    StaticText2->setTextAlign(Label::AlignCenter);
    StaticText2->setTextColor(QColor(101, 101, 101));

    ccOkCancel1 = new ccOkCancel(this);
    ccOkCancel1->setObjectName(QStringLiteral("ccOkCancel1"));
    placeInPane(ccOkCancel1, QRect(78, 314, 202, 22),
                Placement::Locks(Placement::LockLeft | Placement::LockBottom));
    ccOkCancel1->pbOk()->setDefault(true);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wBackupBoxLogos::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &wBackupBoxLogos::ccOkCancel1_CancelAction);
    ccOkCancel1_Open();
}

void wBackupBoxLogos::ccOkCancel1_Open() {
    ccOkCancel1->pbOk()->setCaption(AppTexts::kFileSave() + QStringLiteral("..."));
}

// Called from the constructor, so an earlier answer is wiped once for each new sheet, not when
// instance() returns the open one. This is what leaves the text empty after Cancel.
void wBackupBoxLogos::Event_Open() {
    InputModule::state().InputText.clear();
    if (Dreambox::isEnigma1())
        PagePanel1->setValue(0);
    else if (Dreambox::isEnigma2())
        PagePanel1->setValue(1);
}

// OK needs at least one ticked box. Each handler passes only its own page's list: the boxes of the
// hidden page stay ticked and would keep OK enabled if they were counted.
void wBackupBoxLogos::enableOk(const QList<CheckBox*>& boxes) {
    const bool any = std::any_of(boxes.begin(), boxes.end(), [](CheckBox* cb) { return cb->Value(); });
    ccOkCancel1->pbOk()->setEnabled(any);
}

void wBackupBoxLogos::cbE2files_Action(int) {
    enableOk(m_cbE2files);
}

void wBackupBoxLogos::cbE1files_Action(int) {
    enableOk(m_cbE1files);
}

void wBackupBoxLogos::ccOkCancel1_OkAction() {
    const QString documents = Paths::existingUserFolder(QStandardPaths::DocumentsLocation);
    const QString folder =
        ControlDialogs::chooseFolder(this, LanguageConstants::kChooseDestinationFoldar(), documents);
    // Without a folder the sheet stays open with its ticks, and InputText is not touched.
    if (folder.isEmpty())
        return;
    // The fields are joined with NUL, which cannot occur in a path. On Enigma1 with the first box
    // ticked and the second not, the answer is the folder, NUL, "1", NUL, "0". For a receiver of
    // neither kind one empty field follows, so the text ends with the NUL after the folder.
    QStringList fields{QDir(folder).absolutePath()};
    const QList<CheckBox*>* boxes = Dreambox::isEnigma1()   ? &m_cbE1files
                                    : Dreambox::isEnigma2() ? &m_cbE2files
                                                            : nullptr;
    if (boxes)
        for (CheckBox* cb : *boxes)
            fields << (cb->Value() ? QStringLiteral("1") : QStringLiteral("0"));
    else
        fields << QString();
    // Stored before accept(), so that the answer is complete when the dialog reports its end.
    InputModule::state().InputText = fields.join(QChar(0));
    // A closed sheet is gone: the next use makes a new one.
    s_instance.clear();
    accept();
}

void wBackupBoxLogos::ccOkCancel1_CancelAction() {
    // Qt deletes a closed widget later, from the event loop, and the QPointer would hold the
    // closing sheet until then. Clearing it first makes an instance() call in between create a new
    // one.
    s_instance.clear();
    reject();
}
