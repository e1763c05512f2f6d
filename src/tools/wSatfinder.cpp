/*
 * Shows the receiver's signal quality in a small dialog and, on demand, in a second, larger
 * window. A timer calls init() every 500 ms; it posts a reading to ReceiverQueue, and
 * showReading() puts the answer on the bars and hands it on to the large window if that is open.
 * The large window never asks the receiver itself. Each window exists at most once, held by a
 * QPointer that becomes null when the closed window is deleted. Answers may arrive after the
 * finder has gone, so the callbacks test such a pointer before they touch it.
 */
#include "tools/wSatfinder.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include "channels/GlobalsChannels.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Timer.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxControl.h"
#include "receiver/ReceiverQueue.h"
#include "tools/ToolWindowMenus.h"
#include "receiver/VLCShell.h"
#include "ui/CaptionButtons.h"
#include "ui/ProgressbarQNL.h"

namespace {

QPointer<wSatfinder> g_satFinder;
QPointer<wSatfinderBig> g_satFinderBig;

// The rectangle is in coordinates of the window, also for a bar inside a group box. The AGC bar at
// y 126 in a group that begins at y 84 therefore lies 42 below the group's top edge.
ProgressbarQNL* meter(QWidget* parent, const QRect& paneRect, int maximum, const QColor& left, const QColor& right) {
    auto* m = new ProgressbarQNL(parent);
    Placement::placeInPane(m, paneRect);
    m->Maximum = maximum;
    m->LeftColor = left;
    m->RightColor = right;
    m->BackColor = QColor(0xCF, 0xCF, 0xCF);
    m->LeftTopColor = QColor(0x85, 0x85, 0x85);
    m->ButtomRightColor = QColor(0xF0, 0xF0, 0xF0);
    m->Addjustable = false;
    m->setFocusPolicy(Qt::NoFocus);
    return m;
}

// Uses window coordinates like meter(). A size of 0 keeps the label's own text size.
Label* finderLabel(QWidget* parent, const QString& text, const QRect& paneRect, double size, bool bold,
                   const QColor& color, int align) {
    auto* l = new Label(text, parent);
    Placement::placeInPane(l, paneRect);
    if (size > 0)
        l->setTextSize(size);
    l->setBold(bold);
    l->setTextColor(color);
    l->setTextAlign(align);
    return l;
}

} // namespace

// ---- the finder ----

wSatfinder* wSatfinder::instance(QWidget* parent) {
    // The parent counts only when a finder is created; one that is already open keeps the parent
    // it has.
    if (!g_satFinder)
        g_satFinder = new wSatfinder(parent);
    return g_satFinder;
}

bool wSatfinder::isOpen() {
    return !g_satFinder.isNull();
}

// With a parent the finder is a sheet that blocks that window alone; without one it is an ordinary
// dialog.
wSatfinder::wSatfinder(QWidget* parent) : Dialog(parent, parent ? Qt::Sheet : Qt::Dialog) {
    setObjectName(QStringLiteral("wSatfinder"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Sat Finder"));
    setFixedSize(278, 226);
    Placement::setDesignSize(this, QSize(278, 226));
    Placement::setPaneOrigin(this, QPoint(0, 0));
    using Placement::placeInPane;

    Timer1 = new Timer(this);
    Timer1->setPeriod(500);
    connect(Timer1, &Timer::Action, this, &wSatfinder::Timer1_Action);
    stInputTitle = finderLabel(this, QStringLiteral("Sat Finder:"), {2, 5, 274, 20}, 14, true, QColor(0x81, 0x81, 0x81),
                               Label::AlignCenter);
    GroupBox1 = new GroupBox(LanguageConstants::kChannel() + QLatin1Char(':'), this);
    placeInPane(GroupBox1, 8, 37, 258, 40);
    QFont f = GroupBox1->font();
    f.setBold(true);
    f.setPointSizeF(10);
    GroupBox1->setFont(f);
    stChannel = finderLabel(GroupBox1, QString(), {9, 53, 251, 21}, 0, true, QColor(0x0C, 0x00, 0xCC), Label::AlignCenter);
    stChannel->setToolTip(QStringLiteral("Current Channel (click to change)\nKeyboard: [C]"));
    stChannel->setCursor(Qt::PointingHandCursor);
    // The Option key is read at the moment of the click and decides whether the chosen channel is
    // also played.
    stChannel->onMouseDown = [this](int, int) { return stChannel_MouseDown(Keyboard::optionKey()); };
    connect(stChannel, &Label::MouseEnter, this, [this] { stChannel->setUnderline(true); });
    connect(stChannel, &Label::MouseExit, this, [this] { stChannel->setUnderline(false); });
    GroupBox2 = new GroupBox(QString(), this);
    placeInPane(GroupBox2, 8, 84, 258, 103);
    pbAGC = meter(GroupBox2, {62, 126, 148, 18}, 100, QColor(0xB9, 0xC4, 0xFF), QColor(0x00, 0x01, 0xFF));
    pbAGC->setToolTip(QStringLiteral("Automatic Gain Control"));
    // Full scale is 20 here and 100 for the other two bars. The label beside it shows the number
    // itself, so a rate of 35 can still be read there.
    pbBER = meter(GroupBox2, {62, 157, 148, 18}, 20, QColor(0xFF, 0x9F, 0x96), QColor(0xDC, 0x07, 0x00));
    pbBER->setToolTip(QStringLiteral("Bit Error Rate\n(must be 0)"));
    m_agcLabel = finderLabel(GroupBox2, QStringLiteral("AGC:"), {19, 124, 37, 20}, 0, true, Qt::black, Label::AlignLeft);
    m_berLabel = finderLabel(GroupBox2, QStringLiteral("BER:"), {19, 153, 37, 20}, 0, true, Qt::black, Label::AlignLeft);
    stSNR = finderLabel(GroupBox2, QStringLiteral("81%"), {222, 94, 40, 20}, 0, false, Qt::black, Label::AlignLeft);
    stAGC = finderLabel(GroupBox2, QStringLiteral("81%"), {222, 126, 40, 20}, 0, false, Qt::black, Label::AlignLeft);
    stBER = finderLabel(GroupBox2, QStringLiteral("81%"), {222, 155, 40, 20}, 0, false, Qt::black, Label::AlignLeft);
    pbSNR = meter(GroupBox2, {62, 97, 148, 18}, 100, QColor(0xAA, 0xFB, 0xA0), QColor(0x4D, 0xB6, 0x1F));
    pbSNR->setToolTip(QStringLiteral("Signal to Noise"));
    bbBig = new BevelButton(QStringLiteral("SNR:"), GroupBox2);
    placeInPane(bbBig, 16, 96, 37, 18);
    bbBig->setButtonType(BevelButton::TypeToggle);
    bbBig->setTextSize(12);
    bbBig->setBold(true);
    // Without focus the button leaves the key presses to the dialog, where S and C are handled.
    bbBig->setFocusPolicy(Qt::NoFocus);
    bbBig->setToolTip(QStringLiteral("Big \"Signal to Noise\" display.\nKeyboard: [S]"));
    connect(bbBig, &BevelButton::Action, this, &wSatfinder::bbBig_Action);
    pbClose = new CloseButtonClass(this);
    placeInPane(pbClose, 79, 199, 114, 20);
    pbClose->setDefault(true);
    pbClose->setCancel(true);
    connect(pbClose, &PushButton::Action, this, &wSatfinder::pbClose_Action);
    // File > Close closes the finder alone; an open big meter stays with its last values.
    ToolWindowMenus::bindItems(this, {QStringLiteral("FileClose")});

    // The channel label names the running service.
    QPointer<wSatfinder> self(this);
    // The first function fetches the state and returns it by value, and the second receives it.
    // The result is adopted even if the finder has been closed, since that state is not the
    // finder's own; only the label needs the window.
    ReceiverQueue::post(
        this, [] { Dreambox::setCurrentValues(); return Dreambox::state(); },
        [self](const Dreambox::State& s) {
            Dreambox::adopt(s, Dreambox::Adopt::RunningService);
            if (self)
                self->stChannel->setText(Dreambox::state().CurrentServiceName);
        });
    // Asks for the first reading at once, so the user does not wait for the first tick of the
    // timer.
    init();
    Timer1->setMode(Timer::ModeMultiple);
}

// Starts one reading unless one is still on its way, so a slow receiver does not fill the queue.
// If an answer takes 1.2 seconds, the ticks at 500 and 1000 ms return here and the one at 1500 ms
// asks again.
void wSatfinder::init() {
    if (m_polling)
        return;
    // Offline counts as a missed reading and ends the poll at once. m_polling stays false, so the
    // next tick tries again.
    if (Dreambox::state().OFFLINE) {
        ++m_missed;
        emit pollEnded();
        return;
    }
    m_polling = true;
    QPointer<wSatfinder> self(this);
    // The receiver type is fetched in the same job as the reading, so showReading() gets both
    // together.
    ReceiverQueue::post(
        this, [] { return std::make_pair(Dreambox::getSatFinder(), Dreambox::isEnigma2()); },
        [self](const std::pair<SatFinderClass, bool>& r) {
            if (!self)
                return;
            // Cleared for valid and invalid readings alike; if it stayed set, no further poll
            // would start. After an invalid reading the bars keep their last values.
            self->m_polling = false;
            if (r.first.Valid)
                self->showReading(r.first, r.second);
            else
                ++self->m_missed;
            emit self->pollEnded();
        });
}

void wSatfinder::showReading(const SatFinderClass& r, bool enigma2) {
    pbAGC->setValue(r.AGC);
    pbSNR->setValue(r.SNR);
    pbBER->setValue(r.BER);
    stAGC->setText(QString::number(r.AGC) + QLatin1Char('%'));
    stSNR->setText(QString::number(r.SNR) + QLatin1Char('%'));
    stBER->setText(QString::number(r.BER));
    // The decibel text is written on the SNR bar for Enigma2 only. It is assigned to a plain
    // field, so the bar has to be told to repaint.
    if (enigma2) {
        pbSNR->myText = r.SnrDB;
        pbSNR->update();
    }
    // isOpen() is tested first because instance() would otherwise create the big meter.
    if (wSatfinderBig::isOpen())
        wSatfinderBig::instance()->showReading(r);
    else if (bbBig->Value())
        bbBig->setValue(false); // the big meter was closed by its own means
    ++m_readings;
    emit readingShown();
}

void wSatfinder::Timer1_Action() {
    init();
}

// Opens the channel menu and switches to the choice; nothing happens if none is made or the finder
// is gone by then. The label takes the new name at once, before the receiver has carried out the
// switch.
bool wSatfinder::stChannel_MouseDown(bool playToo) {
    QPointer<wSatfinder> self(this);
    Globals::getChannelFromPopupMenu(this, false, [self, playToo](const std::optional<ChannelClass>& chosen) {
        if (!self || !chosen)
            return;
        const ChannelClass channel = *chosen;
        self->stChannel->setText(channel.Name);
        if (!playToo) {
            ReceiverQueue::post(self, [channel] { Dreambox::zap(channel.ServiceRef); });
            return;
        }
        ReceiverQueue::post(
            self,
            [channel] {
                // The switch and the request for the address share one job, so the address is
                // asked for only after the switch. The request is repeated without a service
                // reference if the first gives nothing or the receiver is an Enigma1.
                Dreambox::zap(channel.ServiceRef);
                QString address = Dreambox::getStreamURL(channel.ServiceRef);
                if (address.isEmpty() || Dreambox::isEnigma1())
                    address = Dreambox::getStreamURL(QString());
                return address;
            },
            [self](const QString& address) {
                // Through a private playlist when the address carries the login.
                if (!address.isEmpty() && self)
                    VLCShell::startPlain(QCoreApplication::instance(), address,
                                         {QStringLiteral("--meta-title=") + self->stChannel->Text()},
                                         self->stChannel->Text());
                Globals::BringMyAppInFront(false);
            });
    });
    return true;
}

// Used by the button and the S key. Opening twice only brings the existing window to the front,
// and closing without one does nothing.
void wSatfinder::setBigMeter(bool open) {
    if (open) {
        wSatfinderBig* big = wSatfinderBig::instance();
        big->show();
        big->raise();
    } else {
        wSatfinderBig::closeIfOpen();
    }
}

void wSatfinder::bbBig_Action() {
    setBigMeter(bbBig->Value());
}

// The button takes the big meter down as well, whereas closeEvent() only stops the timer.
void wSatfinder::pbClose_Action() {
    Timer1->setMode(Timer::ModeOff);
    wSatfinderBig::closeIfOpen();
    close();
}

bool wSatfinder::Event_KeyDown(const QString& key) {
    if (key.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0) {
        bbBig->setValue(!bbBig->Value());
        // Called explicitly after the button's value is set, so the key opens or closes the window
        // without relying on the button's signal.
        setBigMeter(bbBig->Value());
    } else if (key.compare(QLatin1String("c"), Qt::CaseInsensitive) == 0) {
        const QPoint corner = stChannel->mapToGlobal(QPoint(0, 0));
        // The menu call is given no position, so the pointer is first moved to the channel label.
        Globals::MoveMouse(corner.x(), corner.y());
        stChannel_MouseDown(false);
    }
    return false;
}

// Keys without text are skipped, as are combinations with Control or Alt, so shortcuts containing
// S or C do not act here. Shift is let through, as the comparison ignores case. The base class
// still gets each key, which keeps Escape working.
void wSatfinder::keyPressEvent(QKeyEvent* e) {
    if (!e->text().isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        Event_KeyDown(e->text());
    QDialog::keyPressEvent(e);
}

void wSatfinder::closeEvent(QCloseEvent* e) {
    // Covers the ways of closing that do not pass through pbClose_Action(), so no new poll starts
    // while the dialog waits to be deleted.
    Timer1->setMode(Timer::ModeOff);
    QDialog::closeEvent(e);
}

// ---- the big meter ----

std::function<QObject*(QObject* parent)>& wSatfinderBig::keepAwake() {
    // Empty until a function is assigned through the returned reference. The big meter then calls
    // it once in its constructor, with itself as the parent.
    static std::function<QObject*(QObject*)> make;
    return make;
}

wSatfinderBig* wSatfinderBig::instance() {
    if (!g_satFinderBig)
        g_satFinderBig = new wSatfinderBig;
    return g_satFinderBig;
}

bool wSatfinderBig::isOpen() {
    return !g_satFinderBig.isNull();
}

// Deletion after close() is deferred to the event loop, so isOpen() can still be true directly
// after this call.
void wSatfinderBig::closeIfOpen() {
    if (g_satFinderBig)
        g_satFinderBig->close();
}

// Has no parent, so it can outlive the finder.
wSatfinderBig::wSatfinderBig()
    : Dialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("wSatfinderBig"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Modal without a parent means that it blocks the whole application. While it is open the
    // finder's button cannot be clicked, which is why showReading() resets that button afterwards.
    setModal(true);
    setFixedSize(800, 500);
    Placement::setDesignSize(this, QSize(800, 500));
    Placement::setPaneOrigin(this, QPoint(0, 0));
    setMouseTracking(true);
    const QColor caption(0x35, 0x35, 0x35);
    // Siblings stack in the order of their creation. Each caption is made after the bar it lies
    // on, or the bar would cover the text.
    pbBER = meter(this, {49, 418, 602, 37}, 20, QColor(0xFF, 0x9F, 0x96), QColor(0xDC, 0x07, 0x00));
    stSNR = finderLabel(this, QStringLiteral("----"), {0, 108, 800, 267}, 300, true, Qt::black, Label::AlignCenter);
    pbAGC = meter(this, {49, 369, 602, 37}, 100, QColor(0xB9, 0xC4, 0xFF), QColor(0x00, 0x01, 0xFF));
    StaticText3 = finderLabel(this, QStringLiteral("Automatic Gain Control"), {69, 369, 582, 37}, 30, false, caption,
                              Label::AlignLeft);
    stAGC = finderLabel(this, QStringLiteral("---"), {663, 369, 106, 37}, 40, true, Qt::black, Label::AlignLeft);
    StaticText1 = finderLabel(this, QStringLiteral("Bit Error Rate"), {69, 417, 582, 37}, 30, false, caption,
                              Label::AlignLeft);
    stBER = finderLabel(this, QStringLiteral("---"), {663, 418, 106, 37}, 40, true, Qt::black, Label::AlignLeft);
    pbSNR = meter(this, {49, 58, 702, 37}, 100, QColor(0xAA, 0xFB, 0xA0), QColor(0x4D, 0xB6, 0x1F));
    StaticText4 = finderLabel(this, QStringLiteral("Signal to Noise"), {69, 56, 582, 37}, 30, false, caption,
                              Label::AlignLeft);
    stClickToClose = finderLabel(this, LanguageConstants::kClickToClose(), {20, 459, 760, 20}, 0, false,
                                 QColor(0x78, 0x78, 0x78), Label::AlignCenter);
    stClickToClose->hide();
    // The channel name is taken once, at opening, and is empty if there is no finder.
    stChannel = finderLabel(this, g_satFinder ? g_satFinder->stChannel->Text() : QString(), {49, 30, 702, 22}, 18, false,
                            QColor(0x9A, 0x9A, 0x9A), Label::AlignCenter);
    // Has to come after the last label or bar is created, since it reaches only the children that
    // exist by now. Without focus on them, key presses arrive at the window itself.
    for (QWidget* w : findChildren<QWidget*>()) {
        // Presses on the labels and bars close the window as well.
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->setFocusPolicy(Qt::NoFocus);
    }
    // Centres the window on the primary screen. At 1920 by 1080 with its origin at 0, 0, the 800
    // by 500 window goes to x 960 - 400 = 560 and y 540 - 250 = 290.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + s.width() / 2 - width() / 2, s.y() + s.height() / 2 - height() / 2);
    }
    if (keepAwake())
        dst = keepAwake()(this);
}

// Called by the finder with each valid reading. The bit error rate is a plain number, so it gets
// no percent sign.
void wSatfinderBig::showReading(const SatFinderClass& r) {
    stSNR->setText(QString::number(r.SNR) + QLatin1Char('%'));
    pbSNR->setValue(r.SNR);
    stAGC->setText(QString::number(r.AGC) + QLatin1Char('%'));
    pbAGC->setValue(r.AGC);
    pbBER->setValue(r.BER);
    stBER->setText(QString::number(r.BER));
}

void wSatfinderBig::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    QPainter p(this);
    // The pen is 20 wide and is drawn centred on a rectangle set in by 10, so the border fills the
    // outer 20 pixels exactly and none of it is cut off.
    p.setPen(QPen(Qt::black, 20));
    p.drawRect(rect().adjusted(10, 10, -10, -10));
}

void wSatfinderBig::keyPressEvent(QKeyEvent* e) {
    // A key closes it; Shift or Control alone is no key yet.
    if (!Keyboard::isModifierKey(e->key()))
        close();
}

void wSatfinderBig::mousePressEvent(QMouseEvent*) {
    close();
}

void wSatfinderBig::enterEvent(QEnterEvent*) {
    // The hint starts hidden and is visible only while the pointer is over the window.
    stClickToClose->show();
}

void wSatfinderBig::leaveEvent(QEvent*) {
    stClickToClose->hide();
}
