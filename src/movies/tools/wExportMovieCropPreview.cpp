/*
 * Shows one film frame and lets the user draw, drag or nudge a crop rectangle on it, or in preview
 * mode step through the film. Rectangles are held in window pixels and multiplied by scale() when
 * they leave as "width:height:x:y" in picture pixels. m_crop is the settled frame, m_drag the one
 * being dragged; placeFrames() brings the two overlay widgets in line with them and has to follow
 * each change. New frames come from the export dialog's grabFrame, whose callback swaps the
 * picture and leaves the rectangle alone.
 */
#include "movies/tools/wExportMovieCropPreview.h"

#include "core/BundleResourcesPictures.h"
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "movies/FfmpegProbe.h"
#include "movies/wExportMovie.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/ccOkCancel.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace CropPreviewDetail {

// The crop frame and the drag frame: transparent, each paints only its dotted border.
class FrameCanvas : public QWidget {
public:
    // The drag frame lets mouse events through, so the crop frame beneath goes on receiving them.
    // The crop frame tracks the mouse without a button because framePress uses the action that the
    // last hover worked out.
    FrameCanvas(wExportMovieCropPreview* window, bool isDragFrame)
        : QWidget(window), m_window(window), m_isDragFrame(isDragFrame) {
        setAttribute(Qt::WA_TranslucentBackground);
        setMouseTracking(!isDragFrame);
        if (isDragFrame)
            setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // One border shows at a time: the crop frame's steps back during a drag, and in crop
        // preview until a drag begins.
        const bool draw = m_isDragFrame ? (!m_window->CropPreview || m_window->m_dragging)
                                        : (!m_window->CropPreview && !m_window->m_dragging);
        if (!draw || width() < 1 || height() < 1)
            return;
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(0, 0, width() - 1, height() - 1);
        p.setPen(QPen(Qt::white, 1));
        // White dashes of 10 pixels lie on the black rectangle at every 20th: 0 to 9 is white, 10
        // to 19 stays black. That keeps the border visible on light and on dark pictures.
        for (int at = 0; at < std::max(width(), height()); at += 20) {
            p.drawLine(at, 0, at + 9, 0);
            p.drawLine(at, height() - 1, at + 9, height() - 1);
            p.drawLine(0, at, 0, at + 9);
            p.drawLine(width() - 1, at, width() - 1, at + 9);
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        if (e->buttons() & Qt::LeftButton)
            m_window->frameDrag(p.x(), p.y());
        else
            m_window->frameHover(p.x(), p.y());
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        // Claimed either way: a press inside the frame never starts a new one.
        m_pressed = m_window->framePress(p.x(), p.y());
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A release counts only after a press that framePress accepted as the start of a drag.
        if (m_pressed)
            m_window->frameRelease(e->position().toPoint().x(), e->position().toPoint().y());
        m_pressed = false;
    }
    void enterEvent(QEnterEvent*) override {
        m_window->MouseIsOverCropFrame = true;
        // Takes the keys away from the position field, so Space and the arrows act on the frame
        // under the mouse.
        m_window->setFocus();
    }
    void leaveEvent(QEvent*) override { m_window->MouseIsOverCropFrame = false; }

private:
    wExportMovieCropPreview* m_window;
    bool m_isDragFrame;
    bool m_pressed = false;
};

} // namespace CropPreviewDetail

namespace {

using CropPreviewDetail::FrameCanvas;

// The narrowest window whose status strip holds its controls side by side.
constexpr int kStripWidth = 460;

// The number a text begins with ("1.5abc" 1.5, "x" 0).
double leadingDouble(const QString& text) {
    const QString t = text.trimmed();
    qsizetype end = 0;
    bool dot = false;
    if (end < t.size() && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+')))
        ++end;
    // One period is accepted, so "1.5.2" gives 1.5; reading stops at a colon too, so "12:30" gives
    // 12.
    while (end < t.size() && ((t.at(end).isDigit() && t.at(end).unicode() < 0x80) || (!dot && t.at(end) == QLatin1Char('.')))) {
        dot = dot || t.at(end) == QLatin1Char('.');
        ++end;
    }
    return t.left(end).toDouble();
}

// Arrow keys carry no text in Qt. They are mapped to the control characters 28 to 31, which
// DoKeyDown takes as its arrow codes.
QString keyOf(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    case Qt::Key_Escape:
        return QString(QChar(27));
    default:
        return e->text();
    }
}

} // namespace

wExportMovieCropPreview::wExportMovieCropPreview(wExportMovie* exportDialog, QWidget* parent)
    : Dialog(parent, Qt::Sheet), m_export(exportDialog) {
    using namespace Placement;
    namespace L = LanguageConstants;
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setDesignSize(this, QSize(600, 400));
    resize(600, 400);
    // The status texts go into the main window's title (the export dialog's window).
    QWidget* top = exportDialog ? exportDialog : parent;
    // The title is remembered here because the dialog overwrites it while it is open; done() puts
    // it back.
    m_titleWindow = top && top->parentWidget() ? top->parentWidget()->window() : top;
    WindowTitle = m_titleWindow ? m_titleWindow->windowTitle() : QString();

    cCropFrame = new FrameCanvas(this, false);
    dummy = new FrameCanvas(this, true);
    dummy->hide();

    tfMoviePosition = new NumbersLettersOnlyEditField(this);
    tfMoviePosition->AllowNumbers = true;
    tfMoviePosition->AllowPeriod = true;
    tfMoviePosition->AllowColon = true;
    tfMoviePosition->SelectAllOnGotFocus = true;
    tfMoviePosition->setText(QuarnPrefs::GetPref(QStringLiteral("LastExportCropMoviePosition"), QStringLiteral("2")));
    place(tfMoviePosition, 45, 400 - 42, 80, 22, LockLeft | LockBottom);
    tfMoviePosition->onReturnKeyAction = [this] {
        doCroptool();
        return true;
    };
    tfMoviePosition->onEscAction = [this] {
        setFocus();
        return true;
    };
    // Keys the field does not accept are handed on, so shortcuts such as "p" or "+" work while the
    // field has the focus.
    connect(tfMoviePosition, &NumbersLettersOnlyEditField::InvalidKeyPressed, this,
            [this](const QString& key) { DoKeyDown(key, QGuiApplication::keyboardModifiers()); });

    LabelPosition = new Label(L::kMoviePosition() + QStringLiteral(" (") + L::kMinutes() + QLatin1Char(')'), this);
    LabelPosition->setBold(true);
    LabelPosition->setTextSize(10);
    LabelPosition->setTextAlign(Label::AlignCenter);
    place(LabelPosition, 2, 400 - 19, 167, 16, LockLeft | LockBottom);

    bbCropInfo = new BevelButton(this);
    bbCropInfo->setCheckable(true);
    bbCropInfo->setIcon(QIcon(EyePic()));
    // Without focus of its own the button leaves the keyboard with the dialog when it is clicked.
    bbCropInfo->setFocusPolicy(Qt::NoFocus);
    place(bbCropInfo, 600 - 228 - 22, 400 - 31, 22, 22, LockRight | LockBottom);
    connect(bbCropInfo, &BevelButton::Action, this, [this] {
        CropPreview = bbCropInfo->isChecked();
        update();
        // The crop frame is a widget of its own, and whether it paints its border depends on
        // CropPreview.
        cCropFrame->update();
    });

    ccOkCancel1 = new ccOkCancel(this);
    place(ccOkCancel1, 600 - 12 - 202, 400 - 31, 202, 22, LockRight | LockBottom);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wExportMovieCropPreview::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &QDialog::reject);

    auto* selectAll = new QAction(this);
    selectAll->setShortcut(QKeySequence::SelectAll);
    selectAll->setShortcutContext(Qt::WindowShortcut);
    connect(selectAll, &QAction::triggered, this, [this] { _EditSelectAll_Action(); });
    addAction(selectAll);
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] { tfMoviePosition->setFocus(); });
    addAction(find);
    placeFrames();
}

wExportMovieCropPreview::~wExportMovieCropPreview() = default;

void wExportMovieCropPreview::setCropFrame(const QRect& r) {
    m_crop = r;
    placeFrames();
}

// Widget sizes are cut off at zero, while m_crop and m_drag keep their values. In preview mode the
// crop frame stays hidden even when the rectangle is valid.
void wExportMovieCropPreview::placeFrames() {
    // A frame with no area keeps its computed size; the widget shows nothing then.
    cCropFrame->setGeometry(m_crop.x(), m_crop.y(), std::max(0, m_crop.width()), std::max(0, m_crop.height()));
    cCropFrame->setVisible(m_cropVisible && !PreviewOnly);
    dummy->setGeometry(m_drag.x(), m_drag.y(), std::max(0, m_drag.width()), std::max(0, m_drag.height()));
    dummy->setVisible(m_dragging);
    update();
    cCropFrame->update();
    dummy->update();
}

// Pictures wider than 1300 pixels are shown at half size: 2048 by 1024 becomes 1024 by 512. myPic
// keeps the full size, which is why painting has to scale its source rectangle. resultRect must be
// set before the first call, since the starting frame is read from it.
void wExportMovieCropPreview::Init(const QPixmap& picture, bool keepFrame, bool previewOnly) {
    myPic = picture;
    const double ratio = picture.height() > 0 ? double(picture.width()) / picture.height() : 1.0;
    int w = picture.width();
    int h = picture.height();
    if (picture.width() > 1300) {
        w = picture.width() / 2;
        h = int(w / ratio);
        scaled = true;
    }
    m_pictureWidth = w;
    m_pictureHeight = h;
    setFixedSize(std::max(w, kStripWidth), h + StatusHeight);
    // A new film frame ends here: rectangle, visibility and mode stay as they were, and placing
    // the overlays is left to the caller.
    if (keepFrame) {
        update();
        return;
    }
    const QStringList f = resultRect.split(QLatin1Char(':'));
    if (f.size() == 4) {
        const double k = scaled ? 0.5 : 1.0;
        // The text's order is width, height, x, y. At half size "800:400:100:50" becomes a frame
        // at 50, 25 of 400 by 200. A text without exactly four fields leaves m_crop as it is.
        m_crop = QRect(int(leadingDouble(f[2]) * k), int(leadingDouble(f[3]) * k), int(leadingDouble(f[0]) * k),
                       int(leadingDouble(f[1]) * k));
    }
    // A rectangle that reaches beyond the picture is not shown, and cropString() then reports no
    // crop.
    m_cropVisible = !(m_crop.x() < 0 || m_crop.y() < 0 || m_crop.x() + m_crop.width() > pictureWidth() ||
                      m_crop.y() + m_crop.height() > pictureHeight());
    PreviewOnly = previewOnly;
    if (PreviewOnly) {
        tfMoviePosition->hide();
        LabelPosition->hide();
        bbCropInfo->hide();
        ccOkCancel1->pbCancel()->hide();
        previewTitle();
    }
    placeFrames();
    setFocus();
}

// Gives the position for grabFrame: in preview mode the time text as it stands, otherwise seconds.
// The field counts in minutes, so "1.5" gives "90".
QString wExportMovieCropPreview::seekPosition() {
    if (PreviewOnly)
        return PreviewTime;
    const QString text = tfMoviePosition->Text();
    double seconds = 0;
    if (text.contains(QLatin1Char(':'))) {
        seconds = Globals::TimeStringToSeconds(text);
        // A time with a colon is rewritten as minutes, because "+" and "-" read the field with
        // leadingDouble, which stops at the colon.
        tfMoviePosition->setText(QString::number(seconds / 60));
    } else {
        seconds = leadingDouble(text) * 60;
    }
    return QString::number(seconds);
}

void wExportMovieCropPreview::doCroptool() {
    setFocus();
    if (!PreviewOnly) {
        tfMoviePosition->setFocus();
        tfMoviePosition->selectAll();
    }
    const QString position = seekPosition();
    if (!m_export) {
        // Without an export dialog there is nothing to grab from; listeners still get their
        // answer.
        emit grabbed(false);
        return;
    }
    // The callback may come after the dialog is gone, for it lives on the stack of show(). The
    // guarded pointer turns null then.
    QPointer<wExportMovieCropPreview> self(this);
    m_export->grabFrame(position, [self](const QPixmap& frame) {
        if (!self)
            return;
        // A failed grab has beeped; the old frame stays.
        if (!frame.isNull()) {
            // Init returns before it looks at its last argument when the frame is kept, so this
            // false does not end preview mode.
            self->Init(frame, true, false);
            self->placeFrames();
        }
        emit self->grabbed(!frame.isNull());
    });
}

void wExportMovieCropPreview::setTitle(const QString& text) {
    if (m_titleWindow)
        m_titleWindow->setWindowTitle(text);
}

void wExportMovieCropPreview::previewTitle() {
    const QString name = m_export ? m_export->stMovieName->Text() : QString();
    const QString duration = m_export && m_export->myFfmpegClass ? m_export->myFfmpegClass->DurationString : QString();
    setTitle(name + QStringLiteral(" (") + duration + QStringLiteral(")   -   ") + PreviewTime);
}

void wExportMovieCropPreview::WriteInfoTitel(int x, int y) {
    const int s = scale();
    // During a drag the title follows m_drag, as m_crop changes only on release.
    const QRect r = m_dragging ? m_drag : m_crop;
    setTitle(QStringLiteral("Mouse: %1x%2      ").arg(x * s).arg(y * s) +
             (Delogo ? QStringLiteral("Logo: ") : QStringLiteral("Crop: ")) +
             QStringLiteral("%1:%2:%3:%4").arg(r.width() * s).arg(r.height() * s).arg(r.x() * s).arg(r.y() * s));
}

// With a scale of 2, a frame at 50, 25 of 400 by 200 gives "800:400:100:50". An empty or hidden
// frame gives all zeros, meaning no crop.
QString wExportMovieCropPreview::cropString() const {
    const int s = scale();
    if (m_crop.width() < 1 || m_crop.height() < 1 || !m_cropVisible)
        return QStringLiteral("0:0:0:0");
    return QStringLiteral("%1:%2:%3:%4").arg(m_crop.width() * s).arg(m_crop.height() * s).arg(m_crop.x() * s).arg(m_crop.y() * s);
}

void wExportMovieCropPreview::ccOkCancel1_OkAction() {
    resultRect = cropString();
    resultTime = PreviewTime;
    accept();
}

bool wExportMovieCropPreview::_EditSelectAll_Action() {
    if (PreviewOnly)
        return true;
    m_crop = QRect(0, 0, pictureWidth(), pictureHeight());
    m_cropVisible = true;
    placeFrames();
    return true;
}

// Corners are tested before edges, as a corner lies on two of them. In a frame of 100 by 50 the
// point 3, 3 is "TopLeft", 50, 3 is "top", 97, 48 is "ButtomRight" and 50, 25 is "none". Space
// makes the whole frame a handle for moving. frameDrag compares these names literally, so their
// spelling has to agree in both places.
QString wExportMovieCropPreview::frameAction(int x, int y, int w, int h, bool space, Qt::CursorShape* cursor) {
    const auto set = [cursor](Qt::CursorShape c) {
        if (cursor)
            *cursor = c;
    };
    if (space) {
        set(Qt::OpenHandCursor);
        return QStringLiteral("move");
    }
    if ((x <= 6 && y <= 6) || (x >= w - 6 && y >= h - 6)) {
        set(Qt::SizeFDiagCursor);
        return x <= 6 ? QStringLiteral("TopLeft") : QStringLiteral("ButtomRight");
    }
    if ((x <= 6 && y >= h - 6) || (x >= w - 6 && y <= 6)) {
        set(Qt::SizeBDiagCursor);
        return x <= 6 ? QStringLiteral("ButtomLeft") : QStringLiteral("TopRight");
    }
    if (y < 6 || y > h - 6) {
        set(Qt::SizeVerCursor);
        return y < 6 ? QStringLiteral("top") : QStringLiteral("buttom");
    }
    if (x < 6 || x > w - 6) {
        set(Qt::SizeHorCursor);
        return x < 6 ? QStringLiteral("left") : QStringLiteral("right");
    }
    set(Qt::CrossCursor);
    return QStringLiteral("none");
}

// Stores the action for the next press; framePress does not work it out again from its own
// coordinates.
void wExportMovieCropPreview::frameHover(int x, int y) {
    Qt::CursorShape shape = Qt::CrossCursor;
    CropFrameAction = frameAction(x, y, m_crop.width(), m_crop.height(), SpaceWasPressed, &shape);
    cCropFrame->setCursor(shape);
}

bool wExportMovieCropPreview::framePress(int x, int y) {
    setFocus();
    if (CropFrameAction == QLatin1String("none"))
        return false;
    if (CropFrameAction == QLatin1String("move"))
        cCropFrame->setCursor(Qt::ClosedHandCursor);
    // The geometry at the press is the base for the whole drag. Here ClickX and ClickY count from
    // the crop frame's corner, whereas mousePressEvent stores them in window coordinates.
    ClickLeft = m_crop.x();
    ClickTop = m_crop.y();
    ClickWidth = m_crop.width();
    ClickHeight = m_crop.height();
    ClickX = x;
    ClickY = y;
    m_drag = m_crop;
    m_dragging = true;
    placeFrames();
    return true;
}

// Each step starts from the geometry at the press plus the total mouse distance, so rounding or
// clamped steps do not add up. The distance holds because the crop frame, whose coordinates x and
// y are, stays in place while m_drag moves. L0 to H0 are the previous step's values, needed for
// the borders below.
void wExportMovieCropPreview::frameDrag(int x, int y) {
    if (!m_dragging)
        return;
    const int L0 = m_drag.x(), T0 = m_drag.y(), W0 = m_drag.width(), H0 = m_drag.height();
    const int dx = x - ClickX, dy = y - ClickY;
    int left = L0, top = T0, width = W0, height = H0;
    const QString& a = CropFrameAction;
    if (a == QLatin1String("move")) {
        left = ClickLeft + dx;
        top = ClickTop + dy;
    } else if (a == QLatin1String("TopLeft")) {
        left = ClickLeft + dx;
        top = ClickTop + dy;
        width = ClickWidth - dx;
        height = ClickHeight - dy;
    } else if (a == QLatin1String("TopRight")) {
        top = ClickTop + dy;
        width = ClickWidth + dx;
        height = ClickHeight - dy;
    } else if (a == QLatin1String("ButtomRight")) {
        width = ClickWidth + dx;
        height = ClickHeight + dy;
    } else if (a == QLatin1String("ButtomLeft")) {
        left = ClickLeft + dx;
        width = ClickWidth - dx;
        height = ClickHeight + dy;
    } else if (a == QLatin1String("right")) {
        width = ClickWidth + dx;
    } else if (a == QLatin1String("left")) {
        left = ClickLeft + dx;
        width = ClickWidth - dx;
    } else if (a == QLatin1String("buttom")) {
        height = ClickHeight + dy;
    } else if (a == QLatin1String("top")) {
        top = ClickTop + dy;
        height = ClickHeight - dy;
    }
    // The side that crossed the picture's border is put on it; the opposite side stays.
    if (left < 0) {
        // Pulling the left edge of a frame at 10 with width 100 by 30 to the left would give -20;
        // it becomes left 0 and width 110, with the right edge still at 110.
        left = 0;
        width = L0 + W0;
    }
    if (top < 0) {
        top = 0;
        height = T0 + H0;
    }
    if (left + width > pictureWidth()) {
        left = L0;
        width = pictureWidth() - L0;
    }
    if (top + height > pictureHeight()) {
        top = T0;
        height = pictureHeight() - T0;
    }
    // An edge pulled past its opposite makes the width or height negative; such a frame shows as
    // empty and counts as no crop.
    m_drag = QRect(left, top, width, height);
    placeFrames();
    WriteInfoTitel(x, y);
}

void wExportMovieCropPreview::frameRelease(int x, int y) {
    if (!m_dragging)
        return;
    // Cleared before placeFrames, which hides the drag frame by this flag and lets the crop frame
    // paint its border again.
    m_dragging = false;
    m_crop = m_drag;
    m_cropVisible = true;
    placeFrames();
    WriteInfoTitel(x, y);
}

void wExportMovieCropPreview::mousePressEvent(QMouseEvent* e) {
    if (PreviewOnly || e->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(e);
        return;
    }
    setFocus();
    ClickX = int(e->position().x());
    ClickY = int(e->position().y());
    // A press outside the crop frame drops the old rectangle. Until the mouse moves the frame has
    // no area, so a mere click ends with no crop.
    m_crop.setWidth(0);
    m_crop.setHeight(0);
    m_drag.setWidth(0);
    m_drag.setHeight(0);
    m_cropVisible = true;
    m_drawing = true;
    placeFrames();
}

void wExportMovieCropPreview::mouseMoveEvent(QMouseEvent* e) {
    if (PreviewOnly)
        return;
    const int x = int(e->position().x());
    const int y = int(e->position().y());
    // Drawing needs the button held down; a plain move goes on to the cursor and title below.
    if (m_drawing && (e->buttons() & Qt::LeftButton)) {
        int dx = x - ClickX;
        if (ClickX + dx > pictureWidth())
            dx = pictureWidth() - ClickX;
        else if (ClickX + dx < 0)
            dx = -ClickX;
        int dy = y - ClickY;
        if (ClickY + dy > pictureHeight())
            dy = pictureHeight() - ClickY;
        else if (ClickY + dy < 0)
            dy = -ClickY;
        const int w = std::abs(dx), h = std::abs(dy);
        // The frame may be drawn in any direction from the click: from x 100 to x 40 dx is -60,
        // which gives left 40 and width 60. The clamping above keeps the moving corner within the
        // picture.
        m_crop = QRect(dx < 0 ? ClickX + dx : ClickX, dy < 0 ? ClickY - h : ClickY, w, h);
        placeFrames();
        WriteInfoTitel(std::clamp(x, 0, pictureWidth()), std::clamp(y, 0, pictureHeight()));
        return;
    }
    // Below the picture lies the status strip, where the window's own title comes back.
    if (y < pictureHeight()) {
        setCursor(Qt::CrossCursor);
        WriteInfoTitel(x, y);
    } else {
        setCursor(Qt::ArrowCursor);
        setTitle(WindowTitle);
    }
}

// Takes keys as text from two sources, the dialog's key events and the position field. The
// shortcuts come first; the arrow codes further down need a frame with an area.
void wExportMovieCropPreview::DoKeyDown(const QString& key, Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool option = modifiers & Qt::AltModifier;
    const QString k = key.toLower();
    if (k == QLatin1String(" ")) {
        // The flag is set wherever the mouse is, so a frame entered later with Space still down
        // offers to move as well.
        if (!SpaceWasPressed) {
            SpaceWasPressed = true;
            if (MouseIsOverCropFrame) {
                cCropFrame->setCursor(Qt::OpenHandCursor);
                CropFrameAction = QStringLiteral("move");
                cCropFrame->update();
            }
        }
    } else if (k == QLatin1String("p")) {
        // "p" shows the preview while it is held, and keyReleaseEvent ends it; "i" switches it on
        // or off for good.
        if (!CropPreview) {
            CropPreview = true;
            bbCropInfo->setChecked(true);
            placeFrames();
        }
    } else if (k == QLatin1String("+") || k == QLatin1String("-")) {
        const int step = shift ? 10 : 1;
        const double now = leadingDouble(tfMoviePosition->Text());
        double next = 0;
        if (k == QLatin1String("+")) {
            const double length = m_export && m_export->myFfmpegClass ? m_export->myFfmpegClass->DurationSeconds / 60 : 0;
            // Steps are minutes and stop at the film's length: at 40 of 45 minutes, Shift and "+"
            // give 45. Without known film data the length is 0, and so is the result.
            next = std::min(length, now + step);
        } else {
            next = std::max(0.0, now - step);
        }
        tfMoviePosition->setText(QString::number(next));
        doCroptool();
    } else if (k == QLatin1String("i")) {
        setFocus();
        CropPreview = !CropPreview;
        bbCropInfo->setChecked(CropPreview);
        placeFrames();
    }
    if (m_crop.width() < 1 || m_crop.height() < 1 || key.size() != 1)
        return;
    const ushort code = key.at(0).unicode();
    if (code < 28 || code > 31)
        return;
    // Without Alt an arrow moves the left or top edge, with Alt the right or bottom one; the
    // opposite edge stays. Right turns x 10 and width 100 into 11 and 99. A step that would leave
    // the picture or use up the frame is left out whole: at x 4, Shift and Left change nothing.
    const int R = shift ? 10 : 1;
    QRect& c = m_crop;
    int left = c.x(), top = c.y(), width = c.width(), height = c.height();
    switch (code) {
    case 29: // right
        if (!option && width > R) {
            left += R;
            width -= R;
        } else if (option && left + width + R <= pictureWidth()) {
            width += R;
        }
        break;
    case 28: // left
        if (!option && left >= R) {
            left -= R;
            width += R;
        } else if (option && width > R) {
            width -= R;
        }
        break;
    case 30: // up
        if (!option && top >= R) {
            top -= R;
            height += R;
        } else if (option && height > R) {
            height -= R;
        }
        break;
    case 31: // down
        if (!option && height > R) {
            top += R;
            height -= R;
        } else if (option && top + height + R <= pictureHeight()) {
            height += R;
        }
        break;
    }
    c = QRect(left, top, width, height);
    placeFrames();
    // Keys carry no mouse position, so the title takes the pointer's present one in window
    // coordinates.
    const QPoint at = mapFromGlobal(QCursor::pos());
    WriteInfoTitel(at.x(), at.y());
}

void wExportMovieCropPreview::keyPressEvent(QKeyEvent* e) {
    const QString key = keyOf(e);
    if (PreviewOnly) {
        // Preview mode has no Cancel, so Escape closes it as accepted and hands the time back.
        if (e->key() == Qt::Key_Escape) {
            resultTime = PreviewTime;
            setTitle(WindowTitle);
            accept();
            return;
        }
        // Left and Right step one second, Up and Down a minute, each tenfold with Shift: Shift and
        // Up go 600 seconds on.
        const int s = e->modifiers() & Qt::ShiftModifier ? 10 : 1;
        int delta = 0;
        switch (e->key()) {
        case Qt::Key_Right:
            delta = s;
            break;
        case Qt::Key_Left:
            delta = -s;
            break;
        case Qt::Key_Up:
            delta = 60 * s;
            break;
        case Qt::Key_Down:
            delta = -60 * s;
            break;
        default:
            break;
        }
        if (delta != 0) {
            // The new time is stored first, because doCroptool reads it back through seekPosition.
            PreviewTime = Globals::SecondsToTimeString(Globals::TimeStringToSeconds(PreviewTime) + delta, false);
            doCroptool();
        }
        previewTitle();
        if (delta == 0)
            QDialog::keyPressEvent(e);
        return;
    }
    // A held Space repeats; the repeats are swallowed here, as the first press has already set the
    // flag.
    if (e->isAutoRepeat() && e->key() == Qt::Key_Space)
        return;
    // Escape and Return go past DoKeyDown to QDialog, which closes the dialog or presses its
    // default button.
    if (!key.isEmpty() && e->key() != Qt::Key_Escape && e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) {
        DoKeyDown(key, e->modifiers());
        return;
    }
    QDialog::keyPressEvent(e);
}

void wExportMovieCropPreview::keyReleaseEvent(QKeyEvent* e) {
    // A held key can send releases between its repeats; acting on them would make the preview
    // flicker and drop the move action.
    if (e->isAutoRepeat()) {
        QDialog::keyReleaseEvent(e);
        return;
    }
    if (e->key() == Qt::Key_Space) {
        SpaceWasPressed = false;
        if (MouseIsOverCropFrame) {
            cCropFrame->setCursor(Qt::CrossCursor);
            // Reset until the next hover works out the action afresh, so a press right after
            // letting go of Space starts no move.
            CropFrameAction = QStringLiteral("none");
        }
    } else if (e->key() == Qt::Key_P) {
        CropPreview = false;
        bbCropInfo->setChecked(false);
        placeFrames();
    }
    QDialog::keyReleaseEvent(e);
}

void wExportMovieCropPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int s = scale();
    const QRect area(0, 0, pictureWidth(), pictureHeight());
    // A picture narrower than the status strip's minimum width leaves a margin on its right, which
    // is filled in grey.
    if (width() > pictureWidth())
        p.fillRect(pictureWidth(), 0, width() - pictureWidth(), pictureHeight(), QColor(0x80, 0x80, 0x80));
    if (CropPreview) {
        p.fillRect(area, QColor(0x80, 0x80, 0x80));
        // In crop preview just the part inside the frame is painted, the rest is grey. The target
        // is in window pixels; the source is multiplied by the scale because myPic has its full
        // size.
        const QRect r = m_dragging ? m_drag : m_crop;
        if (r.width() > 0 && r.height() > 0)
            p.drawPixmap(r, myPic, QRect(r.x() * s, r.y() * s, r.width() * s, r.height() * s));
    } else if (!myPic.isNull()) {
        p.drawPixmap(area, myPic);
    }
    p.fillRect(0, height() - StatusHeight, width(), 2, Qt::black);
}

void wExportMovieCropPreview::closeEvent(QCloseEvent* e) {
    QDialog::closeEvent(e);
}

void wExportMovieCropPreview::done(int r) {
    // OK, Cancel and Escape all end here through accept() or reject(). The flag keeps a second
    // call from writing the title and the stored position again.
    if (!m_closed) {
        m_closed = true;
        QuarnPrefs::SetPref(QStringLiteral("LastExportCropMoviePosition"), tfMoviePosition->Text());
        setTitle(WindowTitle);
    }
    QDialog::done(r);
}

// Mode, time and rectangle have to be in place before Init, which reads them for the title and the
// starting frame. In crop mode time is left untouched, and rect changes only on OK. A parent that
// is no export dialog still gives a window, but one that cannot grab further frames.
bool wExportMovieCropPreview::show(QWidget* parent, const QPixmap& frame, int mode, QString& time, QString& rect) {
    wExportMovieCropPreview w(qobject_cast<wExportMovie*>(parent), parent);
    w.setMode(mode);
    w.PreviewTime = time;
    w.resultRect = rect;
    w.Init(frame, false, mode == Preview);
    const bool ok = w.exec() == QDialog::Accepted;
    // Preview mode has no Cancel: however it closes (OK, Escape), the time it shows goes back.
    if (mode == Preview) {
        time = w.PreviewTime;
        return true;
    }
    if (ok)
        rect = w.resultRect;
    return ok;
}
