// The Bootlogo page's editor: the source and edit pictures, how pictures come in, the TV
// format, the preview and the crop tool. Its transfers and menus are in wControlBootlogoBox.cpp.
#include "control/wControl.h"

#include "control/BootlogoModel.h"
#include "control/ControlDialogs.h"
#include "control/LogoTools.h"
#include "control/ToolJobs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/RadioButton.h"
#include "receiver/Dreambox.h"
#include "ui/GraphicsModul.h"
#include "ui/PictureButtons.h"
#include "ui/SmallCanvasControls.h"

#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace {
namespace LC = LanguageConstants;
} // namespace

// ---- the pictures ----------------------------------------------------------------------------

int wControl::bootlogoTvFormat() const {
    // The index is the button's place in the list and serves as the format number for editPicture,
    // tvFormatSize and cropAspect. When no button is on, format 0 stands in, so callers need no
    // check of their own.
    for (int i = 0; i < m_rbBootlogoTvFormat.size(); ++i)
        if (m_rbBootlogoTvFormat[i]->Value())
            return i;
    return 0;
}

// Builds the edit picture afresh from the given picture, the chosen TV format and the background
// colour, so an earlier crop is replaced. A null picture changes nothing, which lets callers pass
// the stored source without testing whether one has been loaded.
void wControl::CreateBootlogoPic(const QImage& picture) {
    if (picture.isNull())
        return;
    Globals::State& g = Globals::state();
    g.BootlogoPic = BootlogoModel::editPicture(picture, bootlogoTvFormat(), g.BootlogoBackgroundColor);
    cBootlogo->update();
    bbCropBootlogo->setEnabled(true);
    cCropBootlogo->hide();
}

// A new source picture with its label; the edit picture is built from it.
void wControl::takeBootlogoSource(const QImage& picture, const QString& label) {
    Globals::state().OriginalOpenedBootlogoPic = picture;
    stBootlogoSourceImage->setText(label);
    CreateBootlogoPic(picture);
}

void wControl::OpenBootLogoImage(const QString& file) {
    // Read through its bytes: a picture named in Latin-1 opens too.
    QFile device;
    PathBytes::openForReading(device, file);
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    const QString name = QFileInfo(file).fileName();
    if (picture.isNull()) {
        tellUser(QStringLiteral("Can't open \"") + name + QStringLiteral("\" as a picture!"));
        return;
    }
    takeBootlogoSource(picture, BootlogoModel::fileLabel(name, picture.size()));
}

// The job works on copies of the programs, the file name and the temporary folder, taken before it
// starts, so it does not reach back into this object. `done` receives the jpg's path and has to
// find out for itself whether a picture is there.
void wControl::decodeMvi(const QString& file, std::function<void(const QString& jpg)> done) {
    const LogoTools::Programs programs = LogoTools::Programs::current();
    const QString temp = Globals::TempFolder();
    ToolJobs::run(
        this,
        [programs, file, temp] {
            return LogoTools::mviToJpg(programs, file, QDir(temp).filePath(QStringLiteral("mvi-decode")),
                                       temp);
        },
        std::move(done));
}

// Does more than answer: for an .mvi name it starts the decoding and returns true, which tells the
// caller that the file is taken care of and must not be opened as a picture too. The decision
// rests on the name; the contents are not looked at here.
bool wControl::isMviFile(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    if (!BootlogoModel::isMviName(name))
        return false;
    // Settled before the decoding starts, so the key counts as it was when the file was chosen,
    // not when the picture appears. The upload is offered if the key is up, the name leads to a
    // path on the receiver and the kind suits its firmware.
    const bool ask = !ControlDialogs::optionKey() &&
                     !BootlogoModel::getLogoPathFromFileName(name).isEmpty() &&
                     BootlogoModel::isKindOfFirmware(name, Dreambox::isEnigma1(), Dreambox::isEnigma2());
    decodeMvi(file, [this, file, name, ask](const QString& jpg) {
        OpenBootLogoImage(jpg);
        if (!ask)
            return;
        const QString question =
            name + QLatin1Char('\r') + LC::kDoYouWantToUpload() + Dreambox::state().BoxName;
        if (askYesNo(question, Globals::DefaultAnswer::Safe))
            UploadMviFileToBox(file);
    });
    return true;
}

void wControl::OpenDialogBootlogo() {
    // No folder of its own: the dialog opens where the user last chose a file.
    const QString file =
        ControlDialogs::chooseOpenFile(mainWindow(), LC::kOpenPicture(), QString(), QString());
    // isMviFile already starts a decoding for an .mvi, so it is asked once, after the empty name
    // of a cancelled dialog has been sorted out.
    if (!file.isEmpty() && !isMviFile(file))
        OpenBootLogoImage(file);
}

void wControl::doFileOpen() {
    if (tpControl->Value() == PageBootlogo)
        OpenDialogBootlogo();
}

void wControl::doPasteBootlogo() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return;
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    if (picture.isNull())
        return;
    takeBootlogoSource(picture, LC::kFromClipboard() + BootlogoModel::sizeSuffix(picture.size()));
    cCropBootlogo->move(-cCropBootlogo->width(), cCropBootlogo->y());
}

void wControl::doDragedBootlogo(const QImage& picture, const QString& name) {
    if (picture.isNull())
        return;
    takeBootlogoSource(picture, BootlogoModel::draggedLabel(name, picture.size()));
}

void wControl::gbBootlogoPreview_Open() {
    gbBootlogoPreview->setAcceptDrops(true);
}

void wControl::gbBootlogoPreview_DropObject(const QMimeData* item, int) {
    if (!item)
        return;
    // Files go before picture data, since a drop can carry both and a file's name is needed to
    // know an .mvi and to make the label. Of several files the first is taken.
    const QStringList paths = DragItem::FolderItems(item);
    if (!paths.isEmpty()) {
        Globals::BringMyAppInFront(true);
        const QString file = paths.first();
        if (!isMviFile(file))
            OpenBootLogoImage(file);
        return;
    }
    if (item->hasImage()) {
        Globals::BringMyAppInFront(true);
        const QString text = item->hasText() ? item->text().trimmed() : QString();
        doDragedBootlogo(qvariant_cast<QImage>(item->imageData()),
                         text.isEmpty() ? QString() : BootlogoModel::draggedName(text));
    }
}

// ---- clearing and the labels ---------------------------------------------------------------

bool wControl::clearBootlogo(bool emptyLabel) {
    if (!ControlDialogs::optionKey())
        return false;
    Globals::State& g = Globals::state();
    g.OriginalOpenedBootlogoPic = QImage();
    g.BootlogoPic = QImage();
    bbCropBootlogo->setValue(false);
    bbCropBootlogo->setEnabled(false);
    // Crop mode switches these two off, so leaving it here has to switch them on. Without a
    // picture their menus come up greyed.
    bbBootlogoPutInBox->setEnabled(true);
    bbBootlogoSaveAs->setEnabled(true);
    dummy->hide();
    cCropBootlogo->move(-cCropBootlogo->width(), cCropBootlogo->y());
    cBootlogo->update();
    if (emptyLabel)
        stBootlogoSourceImage->setText(QString());
    return true;
}

bool wControl::stBootlogoSourceImage_MouseDown(int, int) {
    return clearBootlogo(true);
}

bool wControl::stBootlogoSource_MouseDown(int, int) {
    return clearBootlogo(false);
}

void wControl::stBootlogoSourceImage_Open() {
    stBootlogoSourceImage->setText(QString());
}

void wControl::stBootlogoSource_Open() {
    stBootlogoSource->setText(LC::kPicture() + QLatin1Char(':'));
}

void wControl::rbBootlogoTvFormat_Action(RadioButton* sender) {
    // Turning one button on turns another off, and both may report; the one now on is acted upon.
    // The flag keeps out the changes made by setBootlogoTvFormat, which would otherwise be written
    // back through setSelectedBoxCell.
    if (m_settingTvFormat || !sender || !sender->Value())
        return;
    CreateBootlogoPic(Globals::state().OriginalOpenedBootlogoPic);
    if (Globals::hooks().setSelectedBoxCell)
        Globals::hooks().setSelectedBoxCell(15, QString::number(bootlogoTvFormat()));
}

void wControl::setBootlogoTvFormat(const ReceiverInfo& info) {
    m_settingTvFormat = true;
    for (int i = 0; i < m_rbBootlogoTvFormat.size(); ++i) {
        RadioButton* rb = m_rbBootlogoTvFormat[i];
        if (i >= 2)
            rb->setEnabled(info.enigma2);
        // Qt does not let the checked button of an exclusive group be switched off directly, so
        // exclusivity is lifted for the moment. After the loop no button is on.
        rb->setAutoExclusive(false);
        rb->setValue(false);
        rb->setAutoExclusive(true);
    }
    // value() gives a null pointer for an index outside the list. Then no button is switched on
    // and bootlogoTvFormat falls back to 0.
    if (RadioButton* rb = m_rbBootlogoTvFormat.value(info.tvFormat))
        rb->setValue(true);
    m_settingTvFormat = false;
    CreateBootlogoPic(Globals::state().OriginalOpenedBootlogoPic);
}

// ---- the preview -----------------------------------------------------------------------------

void wControl::cBootlogo_Paint(Graphics& g) {
    const Globals::State& s = Globals::state();
    const int W = g.Width();
    const int H = g.Height();
    if (s.BootlogoPic.isNull()) {
        const QColor grey(0x6E, 0x6E, 0x6E);
        g.ForeColor = grey;
        g.DrawRect(0, 0, W, H);
        // The lines scale with the canvas. At a height of 360, size is 40: the title has its
        // baseline at 160, the second line, of 20 points, at 200, and the third, of 16 points, at
        // 180 + 84 / 2 = 222.
        const int size = H / 9;
        const auto line = [&g, W](const QString& text, double points, int baseline) {
            g.TextSize = qMax(1.0, points);
            g.DrawString(text, W / 2 - g.StringWidth(text) / 2, baseline);
        };
        line(QStringLiteral("Bootlogo"), size, H / 2 - size / 2);
        line(LC::kDropPictureFile(), size / 2.0, H / 2 + size / 2);
        line(LC::kOrUseFileOpen(), 0.4 * size, H / 2 + int(2.1 * size) / 2);
        return;
    }
    if (!bbCropBootlogo->Value()) {
        const QRect r = BootlogoModel::fitRect(s.BootlogoPic.size(), QSize(W, H));
        g.painter().setRenderHint(QPainter::SmoothPixmapTransform);
        g.painter().drawImage(r, s.BootlogoPic);
        return;
    }
    const QRect r = BootlogoModel::fitRect(s.OriginalOpenedBootlogoPic.size(), QSize(W, H));
    g.painter().setRenderHint(QPainter::SmoothPixmapTransform);
    g.painter().drawImage(r, s.OriginalOpenedBootlogoPic);
    // Canvas coordinates for the mouse methods. Right and bottom are one past the last pixel,
    // unlike QRect::right(): a picture 300 wide at left 10 gives 310, not 309, so bootlogoEditRect
    // gets the full width back by subtraction.
    BootlogoEditPicLeft = r.left();
    BootlogoEditPicTop = r.top();
    BootlogoEditPicRight = r.left() + r.width();
    BootlogoEditPicBottom = r.top() + r.height();
    GraphicsModul::DrawDottedFrame(g, 2, 20, QColor(0xDD, 0xDD, 0xDD), QColor(0x88, 0x88, 0x88));
}

// ---- the crop tool ---------------------------------------------------------------------------

QPoint wControl::bootlogoCanvasOrigin() const {
    // The crop frame and its ghost are placed in the parent's coordinates, the canvas mouse and
    // the picture bounds in the canvas's own; adding this point goes from the second to the first.
    // mapTo requires that the frame's parent is also an ancestor of the canvas.
    return cBootlogo->mapTo(cCropBootlogo->parentWidget(), QPoint(0, 0));
}

QRect wControl::bootlogoEditRect() const {
    return QRect(BootlogoEditPicLeft, BootlogoEditPicTop, BootlogoEditPicRight - BootlogoEditPicLeft,
                 BootlogoEditPicBottom - BootlogoEditPicTop);
}

bool wControl::CursorOverBootlogoEditPic(int x, int y) const {
    return x >= BootlogoEditPicLeft && x <= BootlogoEditPicRight && y >= BootlogoEditPicTop &&
           y <= BootlogoEditPicBottom;
}

void wControl::bbCropBootlogo_Open() {
    bbCropBootlogo->setImage();
}

void wControl::bbCropBootlogo_Action() {
    doBootlogoCropButton();
}

void wControl::doBootlogoCropButton() {
    if (bbCropBootlogo->Value()) {
        cCropBootlogo->resize(0, 0);
        // While cropping, the canvas shows the source, so the edit picture that these two would
        // send or save is not what the user sees.
        bbBootlogoPutInBox->setEnabled(false);
        bbBootlogoSaveAs->setEnabled(false);
        // Where the source picture lies; the painting records it again at every paint.
        const QRect r =
            BootlogoModel::fitRect(Globals::state().OriginalOpenedBootlogoPic.size(), cBootlogo->size());
        BootlogoEditPicLeft = r.left();
        BootlogoEditPicTop = r.top();
        BootlogoEditPicRight = r.left() + r.width();
        BootlogoEditPicBottom = r.top() + r.height();
        cBootlogo->update();
        return;
    }
    // A frame up to 10 pixels wide counts as a stray click and raises no question. Answering no
    // leaves the edit picture as it was.
    if (cCropBootlogo->width() > 10) {
        if (askYesNo(LC::kPerformCrop()))
            doCropBootlogo();
        else
            cCropBootlogo->hide();
    }
    bbBootlogoPutInBox->setEnabled(true);
    bbBootlogoSaveAs->setEnabled(true);
    cBootlogo->update();
}

void wControl::doCropBootlogo() {
    Globals::State& g = Globals::state();
    const QPoint canvas = bootlogoCanvasOrigin();
    // Brings the frame into canvas coordinates, the same as the picture bounds passed with it: a
    // frame at 120, 90 in the parent, with the canvas at 20, 50, lies at 100, 40.
    const QRect frame(cCropBootlogo->pos() - canvas, cCropBootlogo->size());
    const QSize size = BootlogoModel::tvFormatSize(bootlogoTvFormat());
    const QRect source =
        BootlogoModel::cropSourceRect(bootlogoEditRect(), frame, g.OriginalOpenedBootlogoPic.size());
    // The cut is taken from the source at its own resolution, so a second crop starts from the
    // whole picture again and not from the result of the first.
    g.BootlogoPic = BootlogoModel::croppedPicture(g.OriginalOpenedBootlogoPic, source, size);
    bbBootlogoPutInBox->setEnabled(true);
    bbBootlogoSaveAs->setEnabled(true);
    // Width 0 stands for "no frame" in the tests against 10, so a finished crop is not taken for
    // one still waiting.
    cCropBootlogo->resize(0, cCropBootlogo->height());
    cCropBootlogo->hide();
    cBootlogo->unsetCursor();
    cBootlogo->update();
}

void wControl::cBootlogo_MouseMove(int x, int y) {
    if (bbCropBootlogo->Value() && CursorOverBootlogoEditPic(x, y))
        cBootlogo->setCursor(Qt::CrossCursor);
    else
        cBootlogo->unsetCursor();
}

void wControl::cBootlogo_MouseUp(int, int) {
    cBootlogo->unsetCursor();
}

bool wControl::cBootlogo_MouseDown(int x, int y) {
    if (Mouse::IsContextualClick()) {
        showBootlogoContextMenu(false);
        return true;
    }
    if (!bbCropBootlogo->Value())
        return false;
    if (x < BootlogoEditPicLeft) {
        x = BootlogoEditPicLeft;
        cBootlogo->setCursor(Qt::CrossCursor);
    } else if (x > BootlogoEditPicRight) {
        x = BootlogoEditPicRight;
        QCursor::setPos(cBootlogo->mapToGlobal(QPoint(x, y)));
        cBootlogo->setCursor(Qt::CrossCursor);
    } else if (y > BootlogoEditPicBottom) {
        y = BootlogoEditPicBottom;
        cBootlogo->setCursor(Qt::CrossCursor);
    } else if (y < BootlogoEditPicTop) {
        y = BootlogoEditPicTop;
        cBootlogo->setCursor(Qt::CrossCursor);
    }
    const QPoint canvas = bootlogoCanvasOrigin();
    // Here the click point is kept in the parent's coordinates. A press on the frame itself stores
    // a point within the frame in the same two fields, so their meaning depends on which drag is
    // under way.
    clickX = x + canvas.x();
    clickY = y + canvas.y();
    cCropBootlogo->setGeometry(clickX, clickY, 0, 0);
    cCropBootlogo->show();
    cCropBootlogo->raise();
    return true;
}

void wControl::cBootlogo_MouseDrag(int x, int y) {
    if (!bbCropBootlogo->Value())
        return;
    const QPoint canvas = bootlogoCanvasOrigin();
    // u is the signed width from the press point, cut off at the picture's sides. With the press
    // at 400, the canvas at 20 and the picture's right bound at 440, a drag to x = 500 gives 120,
    // and the limit makes it 460 - 400 = 60.
    int u = x + canvas.x() - clickX;
    if (clickX + u > canvas.x() + BootlogoEditPicRight)
        u = canvas.x() + BootlogoEditPicRight - clickX;
    else if (clickX + u < canvas.x() + BootlogoEditPicLeft)
        u = canvas.x() + BootlogoEditPicLeft - clickX;
    const int w = qAbs(u);
    // The height follows from the width, so the frame keeps the format's proportions; an aspect of
    // 1.6 would make a frame 160 wide 100 high. The pointer's own height merely decides whether
    // the frame opens upward or downward from the press point.
    const int h = qRound(w / BootlogoModel::cropAspect(bootlogoTvFormat()));
    const int left = u < 0 ? clickX + u : clickX;
    const int top = y + canvas.y() < clickY ? clickY - h : clickY;
    cCropBootlogo->setGeometry(left, top, w, h);
    cCropBootlogo->update();
}

void wControl::cCropBootlogo_Open() {
    cCropBootlogo->resize(0, cCropBootlogo->height());
    cCropBootlogo->setCursor(Qt::OpenHandCursor);
}

void wControl::cCropBootlogo_Paint(Graphics& g) {
    if (bbCropBootlogo->Value() && !CropFrameMoving)
        GraphicsModul::DrawDottedFrame(g, 1, 10, Qt::black, Qt::white);
}

void wControl::dummy_Paint(Graphics& g) {
    GraphicsModul::DrawDottedFrame(g, 1, 10, Qt::black, Qt::white);
}

bool wControl::cCropBootlogo_MouseDown(int x, int y) {
    cCropBootlogo->setCursor(Qt::ClosedHandCursor);
    ClickLeft = cCropBootlogo->x();
    ClickTop = cCropBootlogo->y();
    clickX = x;
    clickY = y;
    // Hidden, the frame would lose the mouse: the drag, the release and a double click would
    // never reach it. It only stops drawing itself while the ghost moves.
    CropFrameMoving = true;
    cCropBootlogo->update();
    dummy->setGeometry(cCropBootlogo->geometry());
    dummy->show();
    dummy->raise();
    return true;
}

void wControl::cCropBootlogo_MouseDrag(int x, int y) {
    const QPoint canvas = bootlogoCanvasOrigin();
    // The frame stays put while the ghost moves, so x stays relative to the frame's old place:
    // with ClickLeft 100, clickX 15 and x 45 the ghost goes to 130. It is then held at the
    // picture's sides; a right bound at 460 and a width of 120 let it go no further than 340.
    int left = qMax(x + ClickLeft - clickX, canvas.x() + BootlogoEditPicLeft);
    if (left > canvas.x() + BootlogoEditPicRight - dummy->width())
        left = canvas.x() + BootlogoEditPicRight - dummy->width();
    int top = qMax(y + ClickTop - clickY, canvas.y() + BootlogoEditPicTop);
    if (top > canvas.y() + BootlogoEditPicBottom - dummy->height())
        top = canvas.y() + BootlogoEditPicBottom - dummy->height();
    dummy->move(left, top);
}

void wControl::cCropBootlogo_MouseUp(int, int) {
    cCropBootlogo->setCursor(Qt::OpenHandCursor);
    CropFrameMoving = false;
    dummy->hide();
    // The ghost took the frame's geometry at the press, so a click without a drag puts the frame
    // back where it was.
    cCropBootlogo->move(dummy->pos());
    cCropBootlogo->show();
    cCropBootlogo->raise();
}

void wControl::cCropBootlogo_DoubleClick(int, int) {
    // Its second press began a move; the double click moves nothing.
    CropFrameMoving = false;
    dummy->hide();
    cCropBootlogo->update();
    if (cCropBootlogo->width() <= 10)
        return;
    // Crop mode ends before the crop, so the repaint requested by doCropBootlogo shows the cropped
    // edit picture instead of the source.
    bbCropBootlogo->setValue(false);
    doCropBootlogo();
}
