#include "tools/wAbout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

#include "channels/ChannelContext.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Desktop.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "receiver/Dreambox.h"
#include "ui/CaptionButtons.h"

namespace {

Label* aboutLabel(QWidget* parent, const QString& text, const QRect& paneRect, double size, bool bold,
                  const QColor& color, Placement::Locks locks = Placement::LockLeft | Placement::LockTop) {
    auto* l = new Label(text, parent);
    Placement::placeInPane(l, paneRect, locks);
    l->setTextAlign(Label::AlignCenter);
    if (size > 0)
        l->setTextSize(size);
    l->setBold(bold);
    l->setTextColor(color);
    return l;
}

// The largest text size up to the label's own at which its text fits the width.
void fitTextSize(Label* l, int width) {
    QFont f = l->font();
    while (f.pointSizeF() > 8 && QFontMetrics(f).horizontalAdvance(l->text()) > width)
        f.setPointSizeF(f.pointSizeF() - 1);
    l->setFont(f);
}

// Controls the pane centres itself: placed once at their design rectangle, never moved by
// the anchoring (which would put them back at their design left).
void placeFree(QWidget* w, const QRect& paneRect) {
    const QPoint origin = Placement::paneOrigin(w->parentWidget());
    w->setGeometry(paneRect.translated(-origin));
    Placement::setPaneOrigin(w, paneRect.topLeft());
}

} // namespace

wAbout::wAbout(QWidget* parent, std::function<void()> leave)
    : MainPane(QStringLiteral("About"), parent), m_leave(std::move(leave)) {
    setObjectName(QStringLiteral("wAbout"));
    resize(652, 533);
    Placement::setDesignSize(this, QSize(652, 533));
    Placement::setPaneOrigin(this, QPoint(0, 0));
    using namespace Placement;
    const Locks lr = LockLeft | LockRight | LockTop;

    pbOk = new OkButtonClass(this);
    placeInPane(pbOk, 257, 499, 138, 20, LockBottom);
    pbOk->setDefault(true);
    pbOk->setCancel(true);
    connect(pbOk, &PushButton::Action, this, &wAbout::pbOk_Action);

    GroupBox1 = new GroupBox(QString(), this);
    placeInPane(GroupBox1, 20, 14, 612, 473, LockLeft | LockTop | LockRight | LockBottom);
    gbVeltrano = new GroupBox(QString(), GroupBox1);
    placeFree(gbVeltrano, QRect(214, 27, 213, 177));
    m_version = aboutLabel(gbVeltrano, QStringLiteral("version:"), {268, 157, 100, 20}, 0, true, QColor(0x73, 0x73, 0x73),
                           LockNone);
    StaticText2 = aboutLabel(gbVeltrano, ChannelContext::shortVersion(), {220, 176, 200, 20}, 16, true, Qt::black, LockNone);
    m_rights = aboutLabel(GroupBox1, QStringLiteral("© The Veltrano developers. All rights reserved."),
                          {26, 447, 594, 18}, 0, false, QColor(0x87, 0x87, 0x87), LockLeft | LockRight | LockBottom);
    stRequiredE1WebIF = aboutLabel(GroupBox1, LanguageConstants::kRequiredE1Webinterface(), {26, 84, 176, 20}, 10, true,
                                   QColor(0x64, 0x64, 0x64), lr);
    stRequiredE2WebIF = aboutLabel(GroupBox1, LanguageConstants::kRequiredE2Webinterface(), {443, 84, 176, 20}, 10, true,
                                   QColor(0x64, 0x64, 0x64), lr);
    StaticText5 = aboutLabel(GroupBox1, Dreambox::TestedWebInterface(1), {29, 107, 178, 20}, 16, true,
                             QColor(0x64, 0x64, 0x64), lr);
    StaticText6 = aboutLabel(GroupBox1, Dreambox::TestedWebInterface(2), {441, 107, 178, 20}, 16, true,
                             QColor(0x64, 0x64, 0x64), lr);
    Canvas1 = new Canvas(GroupBox1);
    placeFree(Canvas1, QRect(29, 216, 590, 231));
    Canvas1->setFocusPolicy(Qt::NoFocus);
    GroupBox3 = new GroupBox(QString(), Canvas1);
    placeInPane(GroupBox3, 45, 370, 558, 66, LockNone);
    StaticText10 = aboutLabel(GroupBox3, LanguageConstants::kStreamingNeedsVLC() + QStringLiteral(" 2.0.5"),
                              {45, 382, 558, 17}, 0, false, Qt::black, LockNone);
    StaticText10->setMultiline(true);
    StaticText11 = aboutLabel(GroupBox3, vlcHomePage(), {52, 406, 539, 19}, 0, true, QColor(0x00, 0x32, 0x0C), LockNone);
    StaticText11->setCursor(Qt::PointingHandCursor);
    connect(StaticText11, &Label::MouseEnter, this, &wAbout::StaticText11_MouseEnter);
    connect(StaticText11, &Label::MouseExit, this, &wAbout::StaticText11_MouseExit);
    StaticText11->onMouseDown = [this](int, int) { return StaticText11_MouseDown(); };
    stTranslationInfo = aboutLabel(GroupBox1, LanguageConstants::kTranslationInfo(), {26, 464, 594, 18}, 10, false,
                                   QColor(0x9B, 0x9B, 0x9B), LockLeft | LockRight | LockBottom);
    if (!showsTranslationInfo(LanguageConstants::kActiveLanguage()))
        stTranslationInfo->setText(QString());
    StaticText7 = aboutLabel(GroupBox1, QStringLiteral("Open Webif OWIF 0.1.2"), {432, 143, 200, 20}, 16, true,
                             QColor(0x64, 0x64, 0x64), lr);
    // In fonts wider than the layout's, the text would reach under the version box beside it.
    fitTextSize(StaticText7, 200);
    stRequiredE2WebIF1 = aboutLabel(GroupBox1, LanguageConstants::kOr(), {444, 127, 176, 17}, 12, true,
                                    QColor(0x8F, 0x8F, 0x8F), lr);
}

bool wAbout::showsTranslationInfo(const QString& activeLanguage) {
    return activeLanguage.compare(QLatin1String("english"), Qt::CaseInsensitive) != 0 &&
           activeLanguage.compare(QLatin1String("german"), Qt::CaseInsensitive) != 0;
}

QString wAbout::vlcHomePage() {
    return QuarnPrefs::GetPref(QStringLiteral("VlcHomePage"), QStringLiteral("https://www.videolan.org/vlc/"));
}

void wAbout::pbOk_Action() {
    Globals::state().ShowAbout = false;
    if (m_leave)
        m_leave();
}

void wAbout::StaticText11_MouseEnter() {
    StaticText11->setUnderline(true);
}

void wAbout::StaticText11_MouseExit() {
    StaticText11->setUnderline(false);
}

bool wAbout::StaticText11_MouseDown() {
    Desktop::openUrl(vlcHomePage());
    return true;
}

void wAbout::PlaceControls() {
    const int w = width();
    for (QWidget* c : {static_cast<QWidget*>(pbOk), static_cast<QWidget*>(gbVeltrano), static_cast<QWidget*>(Canvas1)}) {
        // Pane coordinates: the frame and the canvas sit inside GroupBox1.
        const int parentLeft = c->parentWidget() == this ? 0 : Placement::paneOrigin(c->parentWidget()).x();
        // Toward zero, as the pane has always dropped the half pixel.
        const int left = int(w / 2.0 - c->width() / 2.0);
        c->move(left - parentLeft, c->y());
    }
    update();
}

void wAbout::resizeEvent(QResizeEvent* e) {
    MainPane::resizeEvent(e);
    PlaceControls();
}

void wAbout::showEvent(QShowEvent* e) {
    MainPane::showEvent(e);
    PlaceControls();
    // Return, Enter and Space go to Ok at once: the pane of a first start leads nowhere else.
    pbOk->setFocus(Qt::OtherFocusReason);
}

void wAbout::paintEvent(QPaintEvent* e) {
    MainPane::paintEvent(e);
    // The program's icon inside the frame, following it when the pane re-centres it.
    const QPoint at = gbVeltrano->mapTo(this, QPoint(50, 5));
    QPainter p(this);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        p.drawPixmap(at.x(), at.y(), icon.pixmap(128, 128));
}
