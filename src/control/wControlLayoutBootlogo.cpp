// The Bootlogo page: the logo preview with its crop frame, the TV format and the buttons that
// move logos to and from the receiver.
#include "control/wControl.h"
#include "control/wControlLayout.h"

#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/RadioButton.h"
#include "ui/PictureButtons.h"
#include "ui/SmallCanvasControls.h"

void wControl::createBootlogoPage(QWidget* page) {
    using namespace wControlLayout;
    namespace LC = LanguageConstants;

    gbBootlogoPreview =
        put(new GroupBox(LC::kLogoPreview(), page), "gbBootlogoPreview", 27, 92, 565, 339, kAll);
    setTextStyle(gbBootlogoPreview, 10, true);
    cBootlogo = put(new Canvas(gbBootlogoPreview), "cBootlogo", 36, 114, 545, 290, kAll);
    const QColor grey(0x5E, 0x5E, 0x5E);
    stBootlogoSourceImage =
        put(new Label(gbBootlogoPreview), "stBootlogoSourceImage", 104, 408, 417, 19, L | R | B);
    setTextStyle(stBootlogoSourceImage, 0, true);
    stBootlogoSourceImage->setTextAlign(Label::AlignLeft);
    stBootlogoSourceImage->setTextColor(grey);
    stBootlogoSource = put(new Label(LC::kPicture() + QLatin1Char(':'), gbBootlogoPreview),
                           "stBootlogoSource", 36, 408, 60, 19, L | B);
    setTextStyle(stBootlogoSource, 10, true);
    stBootlogoSource->setTextAlign(Label::AlignRight);
    stBootlogoSource->setTextColor(grey);
    bbCropBootlogo = put(new CanvasButtonQNL(gbBootlogoPreview), "bbCropBootlogo", 555, 405, 26, 23, R | B);
    bbCropBootlogo->Image = CropPic();
    bbCropBootlogo->ImageValue = CropSelectedPic();
    bbCropBootlogo->ImageDisabled = CropDisabledPic();
    bbCropBootlogo->setToolTip(
        QStringLiteral("Crop Image\nKeyboard Shortcut: [C]\n(lasso to set selection)"));
    bbCropBootlogo->setEnabled(false);

    bbBootlogoPutInBox =
        put(new BevelButton(LC::kPutInBox(), page), "bbBootlogoPutInBox", 333, 439, 130, 22, R | B);

    GroupBox7 = put(new GroupBox(LC::kTVFormat(), page), "GroupBox7", 27, 35, 565, 49, L);
    setTextStyle(GroupBox7, 10, true);
    // Made in the order 1, 0, 3, 2; on screen they stand 3, 2, 0, 1.
    const struct {
        int index;
        QString caption;
        QRect rect;
    } formats[] = {{1, LC::kTVFormatWidescreen(), QRect(447, 51, 140, 29)},
                   {0, LC::kTVFormatRegular(), QRect(329, 56, 116, 20)},
                   {3, LC::kTVFormatFullHD(), QRect(36, 56, 128, 20)},
                   {2, LC::kTVFormatHDReady(), QRect(170, 56, 142, 20)}};
    m_rbBootlogoTvFormat.resize(4);
    for (const auto& f : formats) {
        auto* rb = new RadioButton(f.caption, GroupBox7);
        rb->setObjectName(QStringLiteral("rbBootlogoTvFormat(%1)").arg(f.index));
        Placement::placeInPane(rb, f.rect, kNone);
        m_rbBootlogoTvFormat[f.index] = rb;
    }

    cCropBootlogo = put(new DoubleClickCanvasQNL(page), "cCropBootlogo", 563, 420, 43, 35, kNone);
    cCropBootlogo->DoubleClickTime = 30;
    cCropBootlogo->hide();
    dummy = put(new Canvas(page), "dummy", 576, 431, 43, 35, kNone);
    dummy->hide();

    bbBootlogoBackup =
        put(new BevelButton(LC::kBackupRestore(), page), "bbBootlogoBackup", 161, 439, 130, 22, B);
    myFTPSocketBootlogo = new FTPSocket(this);
    myFTPSocketBootlogo->setObjectName(QStringLiteral("myFTPSocketBootlogo"));
    bbBootlogoGetFromBox =
        put(new BevelButton(LC::kGetFromBox(), page), "bbBootlogoGetFromBox", 32, 439, 130, 22, B);
    bbBootlogoSaveAs =
        put(new BevelButton(LC::kSaveAsMVI(), page), "bbBootlogoSaveAs", 462, 439, 130, 22, R | B);
    for (BevelButton* b : {bbBootlogoPutInBox, bbBootlogoBackup, bbBootlogoGetFromBox, bbBootlogoSaveAs})
        b->setFocusPolicy(Qt::NoFocus);
    bindBootlogoPage();
}

void wControl::bindBootlogoPage() {
    using namespace wControlLayout;
    connect(gbBootlogoPreview, &GroupBox::Open, this, &wControl::gbBootlogoPreview_Open);
    onDropObject(gbBootlogoPreview,
                 [this](const QMimeData* item, int action) { gbBootlogoPreview_DropObject(item, action); });
    connect(cBootlogo, &Canvas::Paint, this, &wControl::cBootlogo_Paint);
    cBootlogo->onMouseDown = [this](int x, int y) { return cBootlogo_MouseDown(x, y); };
    connect(cBootlogo, &Canvas::MouseDrag, this, &wControl::cBootlogo_MouseDrag);
    connect(cBootlogo, &Canvas::MouseUp, this, &wControl::cBootlogo_MouseUp);
    connect(cBootlogo, &Canvas::MouseMove, this, &wControl::cBootlogo_MouseMove);
    connect(stBootlogoSourceImage, &Label::Open, this, &wControl::stBootlogoSourceImage_Open);
    stBootlogoSourceImage->onMouseDown = [this](int x, int y) {
        return stBootlogoSourceImage_MouseDown(x, y);
    };
    stBootlogoSource->onMouseDown = [this](int x, int y) { return stBootlogoSource_MouseDown(x, y); };
    connect(stBootlogoSource, &Label::Open, this, &wControl::stBootlogoSource_Open);
    connect(bbCropBootlogo, &CanvasButtonQNL::Action, this, &wControl::bbCropBootlogo_Action);
    connect(bbCropBootlogo, &Canvas::Open, this, &wControl::bbCropBootlogo_Open);
    bbBootlogoPutInBox->onMouseDown = [this](int x, int y) { return bbBootlogoPutInBox_MouseDown(x, y); };
    connect(bbBootlogoPutInBox, &BevelButton::Open, this, &wControl::bbBootlogoPutInBox_Open);
    for (RadioButton* rb : m_rbBootlogoTvFormat)
        connect(rb, &RadioButton::Action, this, [this, rb] { rbBootlogoTvFormat_Action(rb); });
    connect(cCropBootlogo, &Canvas::Paint, this, &wControl::cCropBootlogo_Paint);
    connect(cCropBootlogo, &Canvas::Open, this, &wControl::cCropBootlogo_Open);
    cCropBootlogo->onMouseDown = [this](int x, int y) { return cCropBootlogo_MouseDown(x, y); };
    connect(cCropBootlogo, &Canvas::MouseDrag, this, &wControl::cCropBootlogo_MouseDrag);
    connect(cCropBootlogo, &Canvas::MouseUp, this, &wControl::cCropBootlogo_MouseUp);
    connect(cCropBootlogo, &Canvas::DoubleClick, this, &wControl::cCropBootlogo_DoubleClick);
    connect(dummy, &Canvas::Paint, this, &wControl::dummy_Paint);
    bbBootlogoBackup->onMouseDown = [this](int x, int y) { return bbBootlogoBackup_MouseDown(x, y); };
    connect(bbBootlogoBackup, &BevelButton::Open, this, &wControl::bbBootlogoBackup_Open);
    m_logoFtp = new LogoFtpJob(myFTPSocketBootlogo, QStringLiteral("FTP-Login failed"), this);
    bbBootlogoGetFromBox->onMouseDown = [this](int x, int y) { return bbBootlogoGetFromBox_MouseDown(x, y); };
    connect(bbBootlogoGetFromBox, &BevelButton::Open, this, &wControl::bbBootlogoGetFromBox_Open);
    bbBootlogoSaveAs->onMouseDown = [this](int x, int y) { return bbBootlogoSaveAs_MouseDown(x, y); };
    connect(bbBootlogoSaveAs, &BevelButton::Open, this, &wControl::bbBootlogoSaveAs_Open);
}
