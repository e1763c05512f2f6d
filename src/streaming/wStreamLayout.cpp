// The streaming pane's controls in their creation order, with their design properties, and
// the bindings of their events.
#include "streaming/wStream.h"

#include "streaming/StreamTexts.h"

#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Timer.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/GraphicsModul.h"
#include "ui/HeadingPresses.h"
#include "ui/ProgressbarQNL.h"
#include "ui/SlideRectControl.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {

// One bit per pane edge, combined with | and cast to Placement::Locks in wsPut without any
// mapping, so the values must stay equal to that type's own. For example kStreamL | kStreamT |
// kStreamR is 1 + 2 + 4 = 7.
constexpr int kStreamL = 1, kStreamT = 2, kStreamR = 4, kStreamB = 8;

// Coordinates are those of the whole 651 by 534 pane, even for a control nested inside a canvas or
// group box. EventProgress, for instance, is put at (29, 69) inside cProgress, whose origin is
// (29, 66), which leaves it 3 pixels below the top of its parent.
void wsPut(QWidget* w, int left, int top, int width, int height, int locks) {
    Placement::placeInPane(w, left, top, width, height, Placement::Locks(locks));
}

// A container whose children are given in pane coordinates.
void wsOrigin(QWidget* container, int left, int top, int width, int height) {
    // Takes the same four numbers as the container's own wsPut, and the two must be changed
    // together. It is called before the first child is placed, so the origin is already known when
    // the children's pane coordinates have to be turned into local ones.
    Placement::setPaneOrigin(container, QPoint(left, top));
    Placement::setDesignSize(container, QSize(width, height));
}

// Builds a label owned by its parent through Qt. Position, alignment and colour are left to the
// caller, because they differ from label to label.
Label* wsLabel(QWidget* parent, const char* name, const QString& text, double size, bool bold) {
    auto* l = new Label(parent);
    l->setObjectName(QLatin1String(name));
    l->setText(text);
    l->setTextSize(size);
    l->setBold(bold);
    return l;
}

// "Disk" and "Net": a contextual click that the pane leaves (no channel selected) is a plain
// click. A Control-click already is one; a right-button press is made a left one here, since
// the button itself answers the left button only.
class ContextClickButton : public BevelButton {
public:
    using BevelButton::BevelButton;

protected:
    // The base class sees the press first, so the pane's own handler gets its say. Only a right
    // press that is neither accepted nor kept goes on to be replayed as a left press, and
    // m_rightAsLeft then carries that decision to the move and release handlers.
    void mousePressEvent(QMouseEvent* e) override {
        // Cleared at each press, so a translated press whose release never arrived cannot affect
        // the next one.
        m_rightAsLeft = false;
        BevelButton::mousePressEvent(e);
        if (e->button() != Qt::RightButton || e->isAccepted() || m_pressKept)
            return;
        // Button and held buttons both say left, since Qt reports the pressed button as already
        // held in a press event.
        QMouseEvent left(e->type(), e->position(), e->scenePosition(), e->globalPosition(), Qt::LeftButton,
                         Qt::LeftButton, e->modifiers(), e->pointingDevice());
        // Calls QPushButton directly and skips BevelButton, which has already handled this press
        // once. Going through it again would hand the same click to the pane a second time.
        QPushButton::mousePressEvent(&left);
        // The button accepts the press only if it really went down, so the later events are
        // translated only in that case.
        m_rightAsLeft = left.isAccepted();
        e->setAccepted(m_rightAsLeft);
    }
    // While a translated press is held, moves have to be translated as well: the physical button
    // is the right one, and QPushButton ignores moves without the left button held. Without this
    // the button would not pop up and down as the pointer leaves and comes back.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!m_rightAsLeft) {
            BevelButton::mouseMoveEvent(e);
            return;
        }
        // A move names no button of its own, so the button is NoButton while the held state says
        // left.
        QMouseEvent left(e->type(), e->position(), e->scenePosition(), e->globalPosition(), Qt::NoButton,
                         Qt::LeftButton, e->modifiers(), e->pointingDevice());
        QPushButton::mouseMoveEvent(&left);
    }
    // Ends a translated press. The release of some other button during it still goes to
    // BevelButton and leaves m_rightAsLeft set, so the right button's own release is still
    // recognised.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!m_rightAsLeft || e->button() != Qt::RightButton) {
            BevelButton::mouseReleaseEvent(e);
            return;
        }
        // Reset before the release is passed on, because that call can emit the click and run
        // slots, which should find the button with no press pending.
        m_rightAsLeft = false;
        // The left button is the one released, and no button remains held, as Qt reports it for a
        // real left release.
        QMouseEvent left(e->type(), e->position(), e->scenePosition(), e->globalPosition(), Qt::LeftButton,
                         Qt::NoButton, e->modifiers(), e->pointingDevice());
        QPushButton::mouseReleaseEvent(&left);
    }

private:
    // True from a right press that was replayed as a left one until the right button is released.
    bool m_rightAsLeft = false;
};

// A size of 0 keeps the button's own text size. contextClickIsPlain is set for the Disk and Net
// buttons, whose contextual click falls back to a plain one.
BevelButton* wsButton(QWidget* parent, const char* name, const QString& caption, double size = 0,
                      bool contextClickIsPlain = false) {
    auto* b = contextClickIsPlain ? new ContextClickButton(caption, parent) : new BevelButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // A click must not take the keyboard focus away from the lists, whose key handlers drive
    // zapping and streaming.
    b->setFocusPolicy(Qt::NoFocus);
    if (size > 0)
        b->setTextSize(size);
    return b;
}

// Look shared by the three lists. The caller still has to set the column count and headings. The
// offsets are 4 and 4 for bouquets and channels, and 0 and 0 for the sub-channels, whose rows are
// therefore lower.
DropOnRowListbox* wsList(QWidget* parent, const char* name, int rowOffset, int textOffset) {
    auto* lb = new DropOnRowListbox(parent);
    lb->setObjectName(QLatin1String(name));
    lb->RowHeigtOffset = rowOffset;
    lb->RowTextSizeOffset = textOffset;
    lb->Disabled = true;
    lb->UseLine = true;
    lb->LineColor = Qt::black;
    lb->UseFrame = false;
    lb->FrameColor = QColor(0, 0, 0xFF);
    lb->SearchColumn = 0;
    lb->setHasHeading(true);
    return lb;
}

// Background shared by the current and next show boxes. The gradient comes first because it covers
// the whole area. The dark top and left edges and the light bottom and right edges then make the
// box look sunken.
void wsPaintEventBox(Graphics& g) {
    GraphicsModul::DrawVerticalGradient(g, QColor(60, 80, 180), QColor(100, 120, 220));
    g.ForeColor = QColor(0x46, 0x46, 0x46);
    g.DrawLine(0, 0, g.Width(), 0);
    g.DrawLine(0, 0, 0, g.Height());
    g.ForeColor = QColor(0xC8, 0xC8, 0xC8);
    // The last visible pixel row is Height() - 1: in the 24 pixel high current show box this line
    // is drawn at y = 23, while y = 24 would already lie outside.
    g.DrawLine(0, g.Height() - 1, g.Width(), g.Height() - 1);
    g.DrawLine(g.Width() - 1, 0, g.Width() - 1, g.Height());
}

} // namespace

// Creates the upper part of the pane and then calls CreateControlsLower for the rest. bindEvents
// dereferences these pointers, so it can run only after both. The creation order matters too,
// since Qt stacks a later sibling above an earlier one.
void wStream::CreateControls() {
    namespace L = LanguageConstants;
    // The size that the numbers below refer to. The description field, for example, starts at 21
    // and is 610 wide, so it ends at 631 and leaves a margin of 20 on the right.
    Placement::setDesignSize(this, QSize(651, 534));
    setFocusPolicy(Qt::NoFocus);

    cChannelInfo = new Canvas(this);
    cChannelInfo->setObjectName("cChannelInfo");
    wsPut(cChannelInfo, 21, 9, kChannelInfoWidth, 112, kStreamL | kStreamR);
    wsOrigin(cChannelInfo, 21, 9, kChannelInfoWidth, 112);

    // A child of cChannelInfo and itself a container, so it gets an origin of its own. Its pane
    // position (29, 39) is (8, 30) inside cChannelInfo, whose origin is (21, 9).
    cCurrentShow = new Canvas(cChannelInfo);
    cCurrentShow->setObjectName("cCurrentShow");
    wsPut(cCurrentShow, 29, 39, 595, 24, kStreamL | kStreamR);
    wsOrigin(cCurrentShow, 29, 39, 595, 24);
    stEventName = wsLabel(cCurrentShow, "stEventName", QString(), 14, true);
    wsPut(stEventName, 93, 41, 444, 20, kStreamL | kStreamT | kStreamR);
    stEventStart = wsLabel(cCurrentShow, "stEventStart", QStringLiteral("00:00"), 14, true);
    wsPut(stEventStart, 34, 41, 51, 20, kStreamL | kStreamT);
    stEventDuration = wsLabel(cCurrentShow, "stEventDuration", QStringLiteral("00 min"), 14, true);
    wsPut(stEventDuration, 549, 41, 68, 20, kStreamT | kStreamR);
    stEventDuration->setTextAlign(3);

    cNextShow = new Canvas(cChannelInfo);
    cNextShow->setObjectName("cNextShow");
    wsPut(cNextShow, 29, 93, 595, 19, kStreamL | kStreamR);
    wsOrigin(cNextShow, 29, 93, 595, 19);
    stNextEventStart = wsLabel(cNextShow, "stNextEventStart", QStringLiteral("00:00"), 12, false);
    wsPut(stNextEventStart, 34, 96, 51, 13, kStreamL);
    stNextEventName = wsLabel(cNextShow, "stNextEventName", QString(), 12, false);
    wsPut(stNextEventName, 93, 95, 447, 13, kStreamL | kStreamR);
    stNextEventDuration = wsLabel(cNextShow, "stNextEventDuration", QStringLiteral("00 min"), 12, false);
    wsPut(stNextEventDuration, 551, 96, 68, 13, kStreamR);
    stNextEventDuration->setTextAlign(3);
    // White keeps these six labels readable on the blue gradient that wsPaintEventBox draws behind
    // them.
    for (Label* l : {stEventName, stEventStart, stEventDuration, stNextEventStart, stNextEventName,
                     stNextEventDuration})
        l->setTextColor(Qt::white);

    stChannel = wsLabel(cChannelInfo, "stChannel", QString(), 16, true);
    wsPut(stChannel, 35, 14, 590, 21, kStreamL | kStreamR);
    stChannel->setTextAlign(2);
    stChannel->setTextColor(QColor(0x5F, 0x5F, 0x5F));

    cProgress = new Canvas(cChannelInfo);
    cProgress->setObjectName("cProgress");
    wsPut(cProgress, 29, 66, 595, 24, kStreamL | kStreamR);
    wsOrigin(cProgress, 29, 66, 595, 24);
    EventProgress = new ProgressbarQNL(cProgress);
    EventProgress->setObjectName("EventProgress");
    wsPut(EventProgress, 29, 69, 511, 17, kStreamL | kStreamR);
    EventProgress->Maximum = 0;
    EventProgress->BackColor = QColor(0xB5, 0xB5, 0xB5);
    EventProgress->LeftColor = QColor(0xCD, 0xFF, 0xD1);
    EventProgress->RightColor = QColor(0x76, 0xFF, 0x70);
    EventProgress->LeftTopColor = QColor(0x83, 0x83, 0x83);
    EventProgress->ButtomRightColor = QColor(0xE4, 0xE4, 0xE4);
    EventProgress->Addjustable = false;
    stEventRemaining = wsLabel(cProgress, "stEventRemaining", QStringLiteral("00 min"), 12, false);
    wsPut(stEventRemaining, 557, 69, 60, 17, kStreamR);
    stEventRemaining->setTextAlign(3);

    efEventDescriptionExtended = new EditFieldQNL(this);
    efEventDescriptionExtended->setObjectName("efEventDescriptionExtended");
    wsPut(efEventDescriptionExtended, 21, 133, 610, 52, kStreamL | kStreamT | kStreamR);
    // The field only displays text. The press handlers of the two show boxes put the extended
    // descriptions into it.
    efEventDescriptionExtended->setReadOnly(true);
    efEventDescriptionExtended->setStyleSheet(QStringLiteral("background-color: #E8E8E8; color: #000000;"));

    GroupBox1 = new GroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setCaption(L::kBouquet() + QLatin1Char(':'));
    // Starts from the box's current font and changes only size and weight, so the family stays the
    // same.
    QFont gf = GroupBox1->font();
    gf.setPointSizeF(10);
    gf.setBold(true);
    GroupBox1->setFont(gf);
    wsPut(GroupBox1, 21, 457, 263, 75, kStreamL | kStreamB);
    wsOrigin(GroupBox1, 21, 457, 263, 75);
    bbRefreshEPG = new PushBevelButton(L::kRefresh(), GroupBox1);
    bbRefreshEPG->setObjectName("bbRefreshEPG");
    bbRefreshEPG->setFont(QFont());
    bbRefreshEPG->setTextSize(10);
    bbRefreshEPG->setToolTip(L::kRefresh());
    bbRefreshEPG->setFocusPolicy(Qt::NoFocus);
    wsPut(bbRefreshEPG, 29, 507, 80, 17, 0);
    // Reaches from x = 184 to 264. Together with bbRefreshEPG from 29 and bbPlayable from 108 it
    // forms one row, in which the neighbours overlap by a few pixels instead of leaving gaps.
    bbShowEpgOfSelectedChannel = new PushBevelButton(L::kShowEPG(), GroupBox1);
    bbShowEpgOfSelectedChannel->setObjectName("bbShowEpgOfSelectedChannel");
    bbShowEpgOfSelectedChannel->setFont(QFont());
    bbShowEpgOfSelectedChannel->setTextSize(10);
    bbShowEpgOfSelectedChannel->setToolTip(L::kShowEpgOfSelectedChannel());
    bbShowEpgOfSelectedChannel->setFocusPolicy(Qt::NoFocus);
    bbShowEpgOfSelectedChannel->setEnabled(false);
    wsPut(bbShowEpgOfSelectedChannel, 184, 507, 80, 17, 0);
    bbPlayable = wsButton(GroupBox1, "bbPlayable", L::kPlayable(), 10);
    bbPlayable->setFont(QFont());
    // The size is given once more after setFont, so that the new font cannot undo the size passed
    // to wsButton.
    bbPlayable->setTextSize(10);
    bbPlayable->setToolTip(L::kHelpTagStreamingPlayable());
    wsPut(bbPlayable, 108, 507, 80, 17, 0);
    // A small dot lying on the right end of the refresh button: it starts at x = 103, and the
    // button spans 29 to 109. It is created after the button so that it is stacked above it.
    ovRefresh = new Canvas(GroupBox1);
    ovRefresh->setObjectName("ovRefresh");
    wsPut(ovRefresh, 103, 514, 3, 3, 0);
    ovRefresh->setVisible(false);
    connect(ovRefresh, &Canvas::Paint, this, [](Graphics& g) {
        g.ForeColor = QColor(0x99, 0, 0);
        g.FillOval(0, 0, g.Width(), g.Height());
    });
    // Index 0 is TV and index 1 is radio. radioShown, setBouquetType and
    // rbStreamBouquetType_Action rely on the same order, so it cannot be changed here alone.
    const QString kinds[2] = {L::kTV(), L::kRadio()};
    const QString tips[2] = {L::kShowTVUserBouquets(), L::kShowRadioUserBouquets()};
    for (int i = 0; i < 2; ++i) {
        rbStreamBouquetType[i] = wsButton(GroupBox1, "rbStreamBouquetType", kinds[i]);
        rbStreamBouquetType[i]->setFont(QFont());
        rbStreamBouquetType[i]->setProperty("index", i);
        // The two buttons work as a pair, but nothing in their type links them: the code that
        // presses one also releases the other, through 1 - index.
        rbStreamBouquetType[i]->setButtonType(BevelButton::TypeSticky);
        rbStreamBouquetType[i]->setToolTip(tips[i]);
        // TV starts pressed, so exactly one of the two is down from the beginning and radioShown
        // has a definite answer.
        rbStreamBouquetType[i]->setValue(i == 0);
        wsPut(rbStreamBouquetType[i], i == 0 ? 29 : 144, 480, 120, 22, 0);
    }

    // Column 0 holds the channel name and, as its cell tag, the event record that rowEvent reads
    // back. Column 1 holds the running show.
    lbStreamEpgDescription = wsList(this, "lbStreamEpgDescription", 4, 4);
    wsPut(lbStreamEpgDescription, 119, 218, 512, 130, kStreamL | kStreamT | kStreamR | kStreamB);
    lbStreamEpgDescription->setColumnCount(2);
    lbStreamEpgDescription->setColumnsResizable(true);
    lbStreamEpgDescription->DontUseRowPicture = true;
    lbStreamEpgDescription->setHeading(0, L::kChannel());
    lbStreamEpgDescription->setHeading(1, L::kShow());

    RefreshTimer = new Timer(this);
    RefreshTimer->setObjectName("RefreshTimer");
    RefreshTimer->setPeriod(10000);
    // Starts repeating at once. bindEvents switches it off while the next show box or one of the
    // two wide dividers is held down, and back to this mode on release.
    RefreshTimer->setMode(Timer::ModeMultiple);

    SlideRectControlStream = new SlideRectControl(this);
    SlideRectControlStream->setObjectName("SlideRectControlStream");
    wsPut(SlideRectControlStream, 21, 204, 610, 10, kStreamL | kStreamT | kStreamR);
    // Horizontal describes the direction in which the divider moves, not the shape of the bar.
    // This bar is 610 wide and 10 high and moves up and down, while SlideRectControlStream2 is 5
    // wide and 230 high and has the flag set.
    SlideRectControlStream->Horizontal = false;
    SlideRectControlStream->RememberState = true;
    SlideRectControlStream->MaxOffset = 10;
    SlideRectControlStream->MinRect2Size = 17;
    SlideRectControlStream->Rect2Master = 2;

    stopRecordingTimer = new Timer(this);
    stopRecordingTimer->setObjectName("stopRecordingTimer");
    stopRecordingTimer->setPeriod(10000);
    stopRecordingTimer->setMode(Timer::ModeMultiple);

    // Off, and nothing switches it on: File > Export is the way to the stream address.
    TimerExportPlaylist = new Timer(this);
    TimerExportPlaylist->setObjectName("TimerExportPlaylist");
    TimerExportPlaylist->setPeriod(10);
    TimerExportPlaylist->setMode(Timer::ModeOff);

    CreateControlsLower();
}

// Creates the lower controls and then ties the three dividers to the controls they resize. It has
// to run after the upper part, because the lists of controls at its end use the description field,
// the channel list and the first divider made there.
void wStream::CreateControlsLower() {
    namespace L = LanguageConstants;
    gbStreaming = new GroupBox(this);
    gbStreaming->setObjectName("gbStreaming");
    gbStreaming->setCaption(L::kStreamTo());
    QFont gf = gbStreaming->font();
    gf.setPointSizeF(10);
    gf.setBold(true);
    gbStreaming->setFont(gf);
    wsPut(gbStreaming, 427, 457, 204, 75, kStreamR | kStreamB);
    wsOrigin(gbStreaming, 427, 457, 204, 75);

    bbStreamToVlc = wsButton(gbStreaming, "bbStreamToVlc", QStringLiteral("VLC"));
    bbStreamToVlc->setFont(QFont());
    bbStreamToVlc->setBold(true);
    bbStreamToVlc->setIcon(VLCpicOFF());
    bbStreamToVlc->setToolTip(L::kHelpTagStreamToVLC());
    wsPut(bbStreamToVlc, 438, 480, 62, 24, kStreamB);
    bbStreamToDisk = wsButton(gbStreaming, "bbStreamToDisk", QStringLiteral("Disk"), 0, true);
    bbStreamToDisk->setFont(QFont());
    bbStreamToDisk->setBold(true);
    bbStreamToDisk->setIcon(MiniStreamPic());
    bbStreamToDisk->setToolTip(L::kHelpTagStreamToDisk());
    // The buttons of this box overlap by one pixel so that their borders merge: VLC covers 438 to
    // 500 and Disk starts at 499, Disk ends at 561 and Net starts at 560.
    wsPut(bbStreamToDisk, 499, 480, 62, 24, kStreamB);
    bbPlayDiskStream = wsButton(gbStreaming, "bbPlayDiskStream", QString());
    bbPlayDiskStream->setFont(QFont(QStringLiteral("helvetica")));
    bbPlayDiskStream->setTextSize(10);
    bbPlayDiskStream->setIcon(EyePic());
    bbPlayDiskStream->setToolTip(L::kHelpTagStreamingPlayRecordings());
    bbPlayDiskStream->setEnabled(false);
    wsPut(bbPlayDiskStream, 499, 507, 32, 17, 0);
    bbStreamToNetwork = wsButton(gbStreaming, "bbStreamToNetwork", QStringLiteral("Net"), 0, true);
    bbStreamToNetwork->setFont(QFont());
    bbStreamToNetwork->setBold(true);
    bbStreamToNetwork->setIcon(LED_off_pic());
    bbStreamToNetwork->setToolTip(L::kHelpTagStreamToNetwork());
    // Qt delivers drag and drop events only to widgets that accept drops. The event filter set in
    // bindEvents then handles them.
    bbStreamToNetwork->setAcceptDrops(true);
    wsPut(bbStreamToNetwork, 560, 480, 62, 24, 0);
    bbVlcOnZap = wsButton(gbStreaming, "bbVlcOnZap", QStringLiteral("auto"));
    bbVlcOnZap->setFont(QFont(QStringLiteral("helvetica")));
    bbVlcOnZap->setTextSize(10);
    // A toggle keeps its state between clicks. ZapBox and zapContinue read it to decide whether
    // VLC follows a zap, and bindEvents loads and saves it as a preference.
    bbVlcOnZap->setButtonType(BevelButton::TypeToggle);
    bbVlcOnZap->setToolTip(L::kHelpTagStreamingAutoVLC());
    wsPut(bbVlcOnZap, 438, 507, 62, 17, 0);
    bbPlayNetworkStream = wsButton(gbStreaming, "bbPlayNetworkStream", QString());
    bbPlayNetworkStream->setFont(QFont(QStringLiteral("helvetica")));
    bbPlayNetworkStream->setTextSize(10);
    bbPlayNetworkStream->setIcon(EyePic());
    bbPlayNetworkStream->setToolTip(L::kHelpTagPlayNetworkStream());
    bbPlayNetworkStream->setEnabled(false);
    wsPut(bbPlayNetworkStream, 561, 507, 62, 17, 0);
    bbEditStreamsToDisk = wsButton(gbStreaming, "bbEditStreamsToDisk", QString());
    bbEditStreamsToDisk->setFont(QFont(QStringLiteral("helvetica")));
    bbEditStreamsToDisk->setTextSize(10);
    bbEditStreamsToDisk->setIcon(EditIconPic());
    bbEditStreamsToDisk->setToolTip(L::kHelpTagStreamingEditRecordings());
    bbEditStreamsToDisk->setEnabled(false);
    wsPut(bbEditStreamsToDisk, 530, 507, 32, 17, 0);

    SlideRectControlStream2 = new SlideRectControl(this);
    SlideRectControlStream2->setObjectName("SlideRectControlStream2");
    wsPut(SlideRectControlStream2, 107, 218, 5, 230, kStreamL | kStreamT | kStreamB);
    SlideRectControlStream2->Horizontal = true;
    SlideRectControlStream2->RememberState = true;
    // Also the upper limit for the automatic widening in fitBouquetList.
    SlideRectControlStream2->MaxSize = 500;

    lbBouquets = wsList(this, "lbBouquets", 4, 4);
    wsPut(lbBouquets, 21, 218, 61, 230, kStreamL | kStreamT | kStreamB);
    lbBouquets->setColumnCount(1);
    lbBouquets->setHeading(0, L::kBouquet());

    cPicon = new Canvas(this);
    cPicon->setObjectName("cPicon");
    // Placed at x = 710, to the right of the 651 wide design area, and hidden as well.
    wsPut(cPicon, 710, 39, 110, 66, 0);
    cPicon->setVisible(false);

    SlideRectControlStream3 = new SlideRectControl(this);
    SlideRectControlStream3->setObjectName("SlideRectControlStream3");
    wsPut(SlideRectControlStream3, 119, 373, 512, 5, kStreamL | kStreamR | kStreamB);
    SlideRectControlStream3->Horizontal = false;
    SlideRectControlStream3->RememberState = true;
    SlideRectControlStream3->MaxOffset = 5;
    SlideRectControlStream3->MinRect2Size = 17;

    lbSubChannels = wsList(this, "lbSubChannels", 0, 0);
    wsPut(lbSubChannels, 119, 395, 512, 50, kStreamL | kStreamR | kStreamB);
    lbSubChannels->setColumnCount(1);
    lbSubChannels->setHeading(0, L::kSubchannel());

    // The dividers' controls, before they open and take their saved positions.
    SlideRectControlStream->RectControl1 = {efEventDescriptionExtended};
    // The channel list belongs to all three dividers: here and for SlideRectControlStream2 in the
    // second group, for SlideRectControlStream3 in the first. Moving one divider therefore changes
    // the area that the others divide.
    SlideRectControlStream->RectControl2 = {lbBouquets, SlideRectControlStream2, lbStreamEpgDescription};
    SlideRectControlStream->Rect2OffsetControls = {SlideRectControlStream3, lbSubChannels};
    // Has as many entries as RectControl2 and in the same order, so a control added there needs a
    // flag here.
    SlideRectControlStream->Rect2UseOffset = {true, true, false};
    SlideRectControlStream2->RectControl1 = {lbBouquets};
    SlideRectControlStream2->RectControl2 = {lbStreamEpgDescription, SlideRectControlStream3, lbSubChannels};
    SlideRectControlStream3->RectControl1 = {lbStreamEpgDescription};
    SlideRectControlStream3->RectControl2 = {lbSubChannels};
}

// Connects the controls to the pane's methods. Plain notifications go through signals, with the
// pane as context, so Qt drops them when it is destroyed. Where an answer is needed, an on...
// callback is set instead, and returning true means that the event is dealt with and goes no
// further.
void wStream::bindEvents() {
    connect(cChannelInfo, &Canvas::Paint, this, [](Graphics& g) {
        g.ForeColor = QColor(0xBB, 0xBB, 0xBB);
        g.FillRoundRect(0, 0, g.Width(), g.Height(), 15, 15);
        g.ForeColor = QColor(0x90, 0x90, 0x90);
        g.DrawRoundRect(0, 0, g.Width(), g.Height(), 15, 15);
    });
    connect(cCurrentShow, &Canvas::Paint, this, [](Graphics& g) { wsPaintEventBox(g); });
    connect(cNextShow, &Canvas::Paint, this, [](Graphics& g) { wsPaintEventBox(g); });
    cCurrentShow->onMouseDown = [this](int, int) {
        // Set as plain text, so markup characters in the receiver's description are shown and not
        // interpreted.
        efEventDescriptionExtended->setPlainText(
            StreamTexts::withLineBreaks(Dreambox::state().CurrentEventDescriptionExtended));
        return false;
    };
    cNextShow->onMouseDown = [this](int, int) {
        efEventDescriptionExtended->setPlainText(
            StreamTexts::withLineBreaks(Dreambox::state().NextEventDescriptionExtended));
        // Keeps the periodic refresh from running while the button is held on the next show. The
        // MouseUp handler below is the counterpart and must stay paired with it, or the refresh
        // would stay off.
        RefreshTimer->setMode(Timer::ModeOff);
        return true;
    };
    connect(cNextShow, &Canvas::MouseUp, this, [this](int, int) {
        RefreshTimer->setMode(Timer::ModeMultiple);
        setFocus();
    });
    // Underlines the two show names under the pointer, as links are. The label is its own context
    // and is captured by value, so the lambda does not depend on the loop variable.
    for (Label* l : {stEventName, stNextEventName}) {
        connect(l, &Label::MouseEnter, l, [l] { l->setUnderline(true); });
        connect(l, &Label::MouseExit, l, [l] { l->setUnderline(false); });
    }

    // false is keepInfo, so a refresh asked for by hand closes its progress display when the list
    // has loaded.
    connect(bbRefreshEPG, &BevelButton::Action, this, [this] { RefreshChannelList(false); });
    connect(bbShowEpgOfSelectedChannel, &BevelButton::Action, this, [this] { showEpgOfSelectedChannel(); });
    connect(bbPlayable, &BevelButton::Action, this, [this] { doPlayable(); });
    for (int i = 0; i < 2; ++i) {
        // A click on the pressed button is swallowed.
        rbStreamBouquetType[i]->onMouseDown = [this, i](int, int) { return rbStreamBouquetType[i]->Value(); };
        connect(rbStreamBouquetType[i], &BevelButton::Action, this, [this, i] { rbStreamBouquetType_Action(i); });
    }

    DropOnRowListbox* lb = lbStreamEpgDescription;
    connect(lb, &Listbox::Change, this, [this] { lbStreamEpgDescription_Change(); });
    lb->onKeyDown = [this](const QString& key) { return lbStreamEpgDescription_KeyDown(key); };
    connect(lb, &DropOnRowListbox::DoubleClick, this, [this](int, int) { lbStreamEpgDescription_DoubleClick(); });
    connect(lb, &Listbox::Open, this, [lb] {
        // Without a saved preference the first column gets 130 and the second takes the remaining
        // width. The Close handler writes the widths back under the same key.
        lb->setColumnWidths(QuarnPrefs::GetPref(QStringLiteral("StreamListBoxColumnWidths"), QStringLiteral("130, 1*")));
        lb->setHeading(0, LanguageConstants::kChannel());
        lb->setHeading(1, LanguageConstants::kShow());
    });
    connect(lb, &Listbox::Close, this,
            [lb] { QuarnPrefs::SetPref(QStringLiteral("StreamListBoxColumnWidths"), lb->ColumnWidths()); });
    // Keeps a flag in step with the list's focus, so other methods can ask for it without touching
    // the list.
    connect(lb, &Listbox::GotFocus, this, [this] { DescriptionListBoxHasFocus = true; });
    connect(lb, &Listbox::LostFocus, this, [this] { DescriptionListBoxHasFocus = false; });
    connect(lb, &DropOnRowListbox::InfoAction, this, [this] { lbStreamEpgDescription_InfoAction(); });
    lb->onCopyAction = [this] { return lbStreamEpgDescription_CopyAction(); };
    lb->onHeaderPressed = [this](int column) { return lbStreamEpgDescription_HeaderPressed(column); };
    lb->onMouseDown = [this](int x, int y) { return lbStreamEpgDescription_MouseDown(x, y); };
    lb->onCellTextPainting = [this](Graphics& g, int row, int column) {
        return lbStreamEpgDescription_CellTextPainting(g, row, column, 0, 0);
    };
    connect(lb, &Listbox::MouseMove, this, [this](int x, int y) { ShowEpgToolTip(x, y); });
    // The wheel moves the rows under a resting pointer without any mouse move, so the tooltip has
    // to be renewed here too. Returning false leaves the scrolling to the list.
    lb->onMouseWheel = [this](int x, int y, int, int) {
        ShowEpgToolTip(x, y);
        return false;
    };
    connect(lb, &Listbox::MouseExit, this, [lb] {
        // Hooks may be unset and are tested before they are called. The empty text takes the
        // tooltip away once the pointer has left.
        if (hooks().showToolTip)
            hooks().showToolTip(QString(), QPoint(), lb);
    });
    connect(lb, &DropOnRowListbox::EnableMenuItems, this, [] {});

    connect(RefreshTimer, &Timer::Action, this, [this] { RefreshTimer_Action(); });
    connect(stopRecordingTimer, &Timer::Action, this, [this] { stopRecordingTimer_Action(); });
    connect(TimerExportPlaylist, &Timer::Action, this, [this] { TimerExportPlaylist_Action(); });
    // No periodic refresh while this divider is dragged. The MouseUpAction handler turns it on
    // again.
    connect(SlideRectControlStream, &SlideRectControl::MouseDownAction, this,
            [this] { RefreshTimer->setMode(Timer::ModeOff); });
    connect(SlideRectControlStream, &SlideRectControl::MouseUpAction, this,
            [this] { RefreshTimer->setMode(Timer::ModeMultiple); });
    connect(SlideRectControlStream3, &SlideRectControl::MouseDownAction, this,
            [this] { RefreshTimer->setMode(Timer::ModeOff); });
    connect(SlideRectControlStream3, &SlideRectControl::MouseUpAction, this,
            [this] { RefreshTimer->setMode(Timer::ModeMultiple); });
    // The sub-channel area starts out folded. getSubChannels opens it when the current channel has
    // sub-channels.
    connect(SlideRectControlStream3, &SlideRectControl::Open2, this, [this] { SlideRectControlStream3->setToMax(); });
    // Both a double click and the end of a drag record that the user has placed this divider. From
    // then on fitBouquetList leaves the width alone, also in later sessions, since the mark is a
    // preference.
    connect(SlideRectControlStream2, &SlideRectControl::Double_Click, this, [this](int, int) {
        SlideRectControlStream2->TogglePosition();
        QuarnPrefs::SetPref(kBouquetDividerPlaced, true);
    });
    connect(SlideRectControlStream2, &SlideRectControl::MouseUpAction, this,
            [] { QuarnPrefs::SetPref(kBouquetDividerPlaced, true); });

    bbStreamToVlc->onMouseDown = [this](int x, int y) { return bbStreamToVlc_MouseDown(x, y); };
    connect(bbStreamToDisk, &BevelButton::Action, this, [this] { bbStreamToDisk_Action(); });
    // Runs on the press, before the Action above, and can keep the click for itself. What it
    // leaves of a contextual click comes back as a plain click through ContextClickButton.
    bbStreamToDisk->onMouseDown = [this](int x, int y) { return bbStreamToDisk_MouseDown(x, y); };
    bbPlayDiskStream->onMouseDown = [this](int x, int y) { return bbPlayDiskStream_MouseDown(x, y); };
    connect(bbStreamToNetwork, &BevelButton::Action, this, [this] { bbStreamToNetwork_Action(); });
    bbStreamToNetwork->onMouseDown = [this](int x, int y) { return bbStreamToNetwork_MouseDown(x, y); };
    bbStreamToNetwork->installEventFilter(this); // dropped files
    connect(bbVlcOnZap, &BevelButton::Open, this,
            [this] { bbVlcOnZap->setValue(QuarnPrefs::GetPref(QStringLiteral("bbVlcOnZap"), false)); });
    connect(bbVlcOnZap, &BevelButton::Close, this,
            [this] { QuarnPrefs::SetPref(QStringLiteral("bbVlcOnZap"), bbVlcOnZap->Value()); });
    connect(bbPlayNetworkStream, &BevelButton::Action, this, [this] { PlayStreamToNetwork(); });
    connect(bbEditStreamsToDisk, &BevelButton::Action, this, [] {
        if (hooks().showRecordings)
            hooks().showRecordings();
    });

    DropOnRowListbox* bq = lbBouquets;
    connect(bq, &Listbox::Change, this, [this] { lbBouquets_Change(); });
    bq->onMouseDown = [this](int x, int y) { return lbBouquets_MouseDown(x, y); };
    // Presses in the heading go to the same handler as those on the rows. It tells them apart by
    // y.
    HeadingPresses::route(bq, [this](int x, int y) { return lbBouquets_MouseDown(x, y); });
    bq->onKeyDown = [this](const QString& key) { return lbBouquets_KeyDown(key); };

    connect(cPicon, &Canvas::Paint, this, [this](Graphics& g) { paintPicon(g); });
    cPicon->onMouseDown = [this](int, int) {
        cPicon_MouseDown();
        return false;
    };

    DropOnRowListbox* sub = lbSubChannels;
    connect(sub, &DropOnRowListbox::DoubleClick, this, [this](int, int) { lbSubChannels_DoubleClick(); });
    sub->onKeyDown = [this](const QString& key) { return lbSubChannels_KeyDown(key); };
    sub->onCellTextPainting = [this](Graphics& g, int row, int column) {
        return lbSubChannels_CellTextPainting(g, row, column, 0, 0);
    };
}
