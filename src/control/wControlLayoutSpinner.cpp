// The Spinner page: the spinner's preview and playback, its size and frame count, and the
// buttons that open, save, get and put it.
#include "control/wControl.h"
#include "control/wControlLayout.h"

#include "core/GlobalsLog.h"
#include "core/LanguageConstants.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Timer.h"
#include "ui/BevelButtons.h"

void wControl::createSpinnerPage(QWidget* page) {
    using namespace wControlLayout;
    namespace LC = LanguageConstants;

    gbSpinner = put(new GroupBox(LC::kSpinnerPreview(), page), "gbSpinner", 20, 46, 579, 303, kAll);
    setTextStyle(gbSpinner, 10, true);
    cSpinnerPreview = put(new Canvas(gbSpinner), "cSpinnerPreview", 25, 65, 569, 278, kAll);
    cSpinnerPlayback = put(new Canvas(cSpinnerPreview), "cSpinnerPlayback", 220, 137, 100, 100, kLeftTop);
    // The frame on show is only a picture: a press on it is a press in the preview, whose drag
    // lightens the backdrop.
    cSpinnerPlayback->setAttribute(Qt::WA_TransparentForMouseEvents);

    spinnerPlaybackTimer = new Timer(this);
    spinnerPlaybackTimer->setObjectName(QStringLiteral("spinnerPlaybackTimer"));
    spinnerPlaybackTimer->setPeriod(100);
    FTPSpinnerPollTimer = new Timer(this);
    FTPSpinnerPollTimer->setObjectName(QStringLiteral("FTPSpinnerPollTimer"));
    FTPSpinnerPollTimer->setPeriod(1);

    Label* ftpLabel =
        makeLabel2(cSpinnerPreview, 6, QStringLiteral("FTP Spinner"), QRect(71, 294, 87, 20), kLeftTop);
    ftpLabel->setTextAlign(Label::AlignCenter);
    ftpLabel->hide();

    myFTPSocketSpinner = new FTPSocket(this);
    myFTPSocketSpinner->setObjectName(QStringLiteral("myFTPSocketSpinner"));

    bbUploadSpinner =
        put(new PushBevelButton(LC::kPutInBox(), page), "bbUploadSpinner", 144, 432, 120, 22, L | B);
    bbUploadSpinner->setEnabled(false);
    gbSpinnerInfo = put(new GroupBox(page), "gbSpinnerInfo", 20, 357, 579, 57, L | R | B);
    setTextStyle(gbSpinnerInfo, 10, true);
    cSpinnerInfo = put(new Canvas(gbSpinnerInfo), "cSpinnerInfo", 23, 376, 572, 32, L | R | B);
    cSpinnerInfo->hide();
    lGifCount = put(new Label(QStringLiteral("Untitled"), cSpinnerInfo), "lGifCount", 305, 382, 100, 20, B);
    Label* images = makeLabel2(cSpinnerInfo, 5, LC::kImages(), QRect(227, 383, 66, 20), B);
    Label* size = makeLabel2(cSpinnerInfo, 4, LC::kSize(), QRect(34, 383, 56, 20), B);
    for (Label* l : {images, size}) {
        setTextStyle(l, 10, true);
        l->setTextAlign(Label::AlignRight);
    }
    lGifSize = put(new Label(QStringLiteral("Untitled"), cSpinnerInfo), "lGifSize", 102, 382, 113, 20, B);

    bbDownloadSpinner =
        put(new PushBevelButton(LC::kGetFromBox(), page), "bbDownloadSpinner", 20, 432, 120, 22, L | B);
    bbOpen = put(new BevelButton(QStringLiteral("Open"), page), "bbOpen", 336, 432, 139, 22, R | B);
    bbOpen->setButtonType(BevelButton::TypeSticky);
    bbSaveSpinner =
        put(new BevelButton(
                LanguageConstants::lookup(QStringLiteral("App.kFileSave"), QStringLiteral("Save")), page),
            "bbSaveSpinner", 479, 432, 120, 22, R | B);
    bbSaveSpinner->setButtonType(BevelButton::TypeSticky);
    bbSaveSpinner->setEnabled(false);
    cbSpinner8Bit =
        put(new PushBevelButton(QStringLiteral("8bit"), page), "cbSpinner8Bit", 263, 432, 35, 22, L | B);
    setTextStyle(cbSpinner8Bit, 12);
    cbSpinner8Bit->setButtonType(BevelButton::TypeToggle);
    for (BevelButton* b :
         {static_cast<BevelButton*>(bbUploadSpinner), static_cast<BevelButton*>(bbDownloadSpinner), bbOpen,
          bbSaveSpinner, static_cast<BevelButton*>(cbSpinner8Bit)})
        b->setFocusPolicy(Qt::NoFocus);
    bindSpinnerPage();
}

void wControl::bindSpinnerPage() {
    using namespace wControlLayout;
    connect(gbSpinner, &GroupBox::Open, this, &wControl::gbSpinner_Open);
    onDropObject(gbSpinner,
                 [this](const QMimeData* item, int action) { gbSpinner_DropObject(item, action); });
    connect(cSpinnerPreview, &Canvas::Paint, this, &wControl::cSpinnerPreview_Paint);
    cSpinnerPreview->onMouseDown = [this](int x, int y) { return cSpinnerPreview_MouseDown(x, y); };
    connect(cSpinnerPreview, &Canvas::MouseUp, this, &wControl::cSpinnerPreview_MouseUp);
    connect(cSpinnerPreview, &Canvas::MouseDrag, this, &wControl::cSpinnerPreview_MouseDrag);
    connect(cSpinnerPlayback, &Canvas::Paint, this, &wControl::cSpinnerPlayback_Paint);
    connect(spinnerPlaybackTimer, &Timer::Action, this, &wControl::spinnerPlaybackTimer_Action);
    connect(FTPSpinnerPollTimer, &Timer::Action, this, &wControl::FTPSpinnerPollTimer_Action);
    connect(myFTPSocketSpinner, &FTPSocket::LoggedIn, this,
            [] { Globals::WriteToDebugWindow(QStringLiteral("Spinner successfull > #PERFORM QUEUE#")); });
    connect(myFTPSocketSpinner, &FTPSocket::LoginFailed, this,
            [] { Globals::WriteToDebugWindow(QStringLiteral("Spinner Login failed")); });
    m_spinnerFtp = new LogoFtpJob(myFTPSocketSpinner, QStringLiteral("Login Failed"), this);
    connect(bbUploadSpinner, &BevelButton::Action, this, &wControl::bbUploadSpinner_Action);
    connect(lGifCount, &Label::Open, this, &wControl::lGifCount_Open);
    connect(lGifSize, &Label::Open, this, &wControl::lGifSize_Open);
    connect(bbDownloadSpinner, &BevelButton::Action, this, &wControl::bbDownloadSpinner_Action);
    connect(bbOpen, &BevelButton::Open, this, &wControl::bbOpen_Open);
    // The menus open on a click, once the button is released.
    connect(bbOpen, &BevelButton::Action, this, &wControl::bbOpen_Action);
    connect(bbOpen, &BevelButton::Close, this, &wControl::bbOpen_Close);
    connect(bbSaveSpinner, &BevelButton::Action, this, &wControl::bbSaveSpinner_Action);
    connect(cbSpinner8Bit, &BevelButton::Open, this, &wControl::cbSpinner8Bit_Open);
    connect(cbSpinner8Bit, &BevelButton::Close, this, &wControl::cbSpinner8Bit_Close);
}
