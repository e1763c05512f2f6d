// The pane's controls: the three tabs of EpgPanel and the pane's hidden members.
#include "epg/wEpgTimer.h"

#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/Timer.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/SlideRectControl.h"

using namespace Placement;

namespace {

namespace L = LanguageConstants;

// Where a tab's page starts in the pane: the design puts its first controls just below the
// small tabs, which are taller here; the page's bottom-locked controls keep their place.
const QPoint kPageOrigin(1, 20);
// The coordinates below are measured on this design size of 633 by 462. Controls with right or
// bottom locks take their distance to those edges from it, so changing it shifts them all.
const QSize kPaneSize(633, 462);

// The lock sets are kept as plain ints because put takes an int and turns it back into
// Placement::Locks. LTRB ties a control to all four edges, so it grows with its parent.
constexpr int LTRB = LockLeft | LockTop | LockRight | LockBottom;
constexpr int LT = LockLeft | LockTop;

// Help tags are written with CR line breaks.
QString tag(QString text) {
    // The text is a copy, so the caller's string keeps its CRs. A text without any comes back
    // unchanged.
    return text.replace('\r', '\n');
}

// A template, so that the caller gets the concrete button type back and can set members such as
// EndNumber without a cast. A size of 0 leaves the button's own text size alone.
template <class Button> Button* bevel(QWidget* parent, const QString& caption, const QString& help, double size) {
    auto* b = new Button(parent);
    b->setCaption(caption);
    b->setToolTip(tag(help));
    if (size > 0)
        b->setTextSize(size);
    return b;
}

// A list of the pane with the settings its three lists share.
DropOnRowListbox* list(QWidget* parent, const char* name, int columns, int rowHeight) {
    auto* lb = new DropOnRowListbox(parent);
    lb->setObjectName(QLatin1String(name));
    lb->setColumnCount(columns);
    lb->setHasHeading(true);
    // Several rows may be selected at once. DeleteTimer and AddTimerEventFromEPG rely on it: they
    // ask for SelCount and walk over the selected rows when it is above one.
    lb->setSelectionType(Listbox::SelectionMultiple);
    lb->setColumnsResizable(true);
    lb->setDefaultRowHeight(rowHeight);
    lb->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lb->UseLine = true;
    lb->LineColor = Qt::black;
    lb->UseFrame = false;
    lb->FrameColor = QColor(0, 0, 0xFF);
    lb->Disabled = true;
    return lb;
}

} // namespace

// Takes pane coordinates, whatever the parent is. The search group lies at 10, 383 and its global
// button is given as 21, 429, which puts the button 11 right of and 46 below the group's corner.
// Moving a group therefore means changing the numbers of its children too.
void wEpgTimer::put(QWidget* w, int left, int top, int width, int height, int locks) {
    Placement::placeInPane(w, left, top, width, height, Placement::Locks(locks));
}

// Builds the controls from the outside in: a parent is made and placed, and a page gets its pane
// origin, before anything is put on it. The handlers use these members without a null check, so
// this has to run before any of them.
void wEpgTimer::CreateControls() {
    setDesignSize(this, kPaneSize);
    setFocusPolicy(Qt::NoFocus);

    EpgPanel = new TabPanel(this);
    EpgPanel->setObjectName("EpgPanel");
    put(EpgPanel, 0, 0, kPaneSize.width(), kPaneSize.height(), LTRB);
    // Centred tabs leave the top left corner to the Multi EPG button.
    EpgPanel->setStyleSheet("QTabWidget::tab-bar { alignment: center; }");
    QWidget* pages[3];
    for (int i = 0; i < 3; ++i) {
        // The order of the names is the order of the tabs, and the three pointers taken from the
        // array below depend on it.
        pages[i] = EpgPanel->Append(QStringList{"EPG", "Box Timer", "Computer Timer"}[i]);
        // Must come before the page's controls are placed, because their pane coordinates are
        // reduced by this origin. With 1, 20 the EPG list's 10, 41 becomes 9, 21 on the page.
        Placement::setPaneOrigin(pages[i], kPageOrigin);
        // The page is 633 - 2 = 631 wide, with 1 left free on both sides, and 462 - 20 - 1 = 441
        // high, with 1 left free at the bottom.
        setDesignSize(pages[i], QSize(kPaneSize.width() - 2 * kPageOrigin.x(), kPaneSize.height() - kPageOrigin.y() - 1));
    }
    QWidget* epg = pages[0];
    QWidget* box = pages[1];
    QWidget* mac = pages[2];

    lbEpg = list(epg, "lbEpg", 4, 16);
    put(lbEpg, 10, 41, 612, 212, LTRB);
    lbEpg->RowHeigtOffset = 3;
    lbEpg->RowTextSizeOffset = 3;
    lbEpg->SearchColumn = 3;
    // Day, date and times as long as the user's locale writes them.
    lbEpg->setColumnFitsContent(1);
    lbEpg->setColumnFitsContent(2);

    // Six columns, although lbTimers_Open heads five: the last one gets a width of 0% there and
    // holds what the user is not meant to see.
    lbTimers = list(box, "lbTimers", 6, 20);
    put(lbTimers, 20, 53, 593, 367, LTRB);
    lbTimers->setTextSize(14);
    for (int column : {0, 1, 2}) // date, start and end
        lbTimers->setColumnFitsContent(column);

    bbGetTimer = bevel<BevelButton>(box, L::kRefresh(), L::kRefresh(), 0);
    // Ends at 481 + 132 = 613, the same right edge as the list above it (20 + 593). Both are
    // locked to the right, so they stay in line when the pane gets wider.
    put(bbGetTimer, 481, 432, 132, 20, LockRight | LockBottom);
    bbCleanUpTimerlist = bevel<BevelButton>(box, L::kCleanUp(), L::kRemoveFinsishedTimer(), 0);
    put(bbCleanUpTimerlist, 80, 432, 122, 20, LockBottom);
    bbDeleteTimerEvent = bevel<BevelButton>(box, "-", L::kRemoveSelectedTimer(), 0);
    put(bbDeleteTimerEvent, 41, 432, 20, 20, LockBottom);
    // Nothing is selected yet. lbTimers_Change enables this button and the edit button as soon as
    // the list has a current row.
    bbDeleteTimerEvent->setEnabled(false);
    bbEditTimerEvent = bevel<BevelButton>(box, L::kEditShort(), L::kEditShort(), 0);
    put(bbEditTimerEvent, 214, 432, 122, 20, LockBottom);
    bbEditTimerEvent->setEnabled(false);
    bbCreateNewTimerEvent = bevel<BevelButton>(box, "+", L::kCreateTimerEvent(), 0);
    put(bbCreateNewTimerEvent, 20, 432, 20, 20, LockBottom);

    efDescription = new EditFieldQNL(epg);
    efDescription->setObjectName("efDescription");
    put(efDescription, 10, 265, 612, 112, LockLeft | LockRight | LockBottom);
    efDescription->setReadOnly(true);
    efDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    efDescription->setStyleSheet("background-color: #E8E8E8; color: black;");

    bbAddTimerEvent = bevel<PushBevelButton>(epg, L::kBoxTimer(), L::kHelpTagAddBoxTimer(), 0);
    put(bbAddTimerEvent, 498, 396, 124, 24, LockRight | LockBottom);
    bbAddTimerEvent->setIcon(timerPic());

    SlideRectControlEPG = new SlideRectControl(epg);
    SlideRectControlEPG->setObjectName("SlideRectControlEPG");
    // Fills the gap between the list, which ends at 41 + 212 = 253, and the description, which
    // starts at 265. Strip and description are locked to the bottom but not to the top, so a
    // taller pane gives its extra height to the list.
    put(SlideRectControlEPG, 10, 255, 612, 10, LockLeft | LockRight | LockBottom);
    SlideRectControlEPG->Horizontal = false;
    SlideRectControlEPG->MaxOffset = 10;
    SlideRectControlEPG->RememberState = false;

    gbEpgSearch = new GroupBox(epg);
    put(gbEpgSearch, 10, 383, 168, 71, LockBottom);
    gbEpgSearch->setCaption(L::kSearch() + ":");
    bbSearchInBouquet = bevel<PushBevelButton>(gbEpgSearch, L::kGlobal(), L::kHelpTagSearchGlobal(), 10);
    // Locked to the left and top of the group, not of the pane. The group itself follows the
    // bottom edge and takes its buttons along.
    put(bbSearchInBouquet, 21, 429, 71, 18, LT);
    bbSearchInChannel = bevel<BevelButton>(gbEpgSearch, L::kInChannel(), L::kHelpTagSearchInChannel(), 10);
    put(bbSearchInChannel, 21, 404, 146, 18, LT);
    bbSimilar = bevel<PushBevelButton>(gbEpgSearch, L::kSimilar(), L::kHelpTagSearchSimilar(), 10);
    put(bbSimilar, 96, 429, 71, 18, LT);
    // Starts disabled because a similar search needs a selected event; doEpgSimilar does nothing
    // without one.
    bbSimilar->setEnabled(false);

    bbMultiEPG = bevel<BevelButton>(epg, "Multi EPG", "Show Multi EPG", 0);
    put(bbMultiEPG, 11, 20, 74, 17, LT);
    // The toggle state is itself the mode of the EPG tab: multiEpgShown reads it from the button,
    // so there is no second flag to keep in step.
    bbMultiEPG->setButtonType(BevelButton::TypeToggle);

    PagePanel1 = new PagePanel(epg);
    put(PagePanel1, 182, 377, 314, 81, LockBottom);
    // The order of the two Append calls matters: bbMultiEPG_Action picks the channel page with 0
    // and the bouquet page with 1.
    QWidget* channelPage = PagePanel1->Append();
    QWidget* bouquetPage = PagePanel1->Append();
    // The group boxes on the pages are given in pane coordinates, like every control here.
    for (QWidget* page : {channelPage, bouquetPage}) {
        // The pages take over the panel's origin of 182, 377, so a group given as 188, 383 lands
        // at 6, 6 on its page. The panel has to be placed before its origin is read.
        Placement::setPaneOrigin(page, Placement::paneOrigin(PagePanel1));
        setDesignSize(page, QSize(314, 81));
    }

    gbEpgChannel = new GroupBox(channelPage);
    put(gbEpgChannel, 188, 383, 246, 71, LockBottom);
    gbEpgChannel->setCaption(L::kChannel() + ":");
    bbRefreshEPG = bevel<PushBevelButton>(gbEpgChannel, L::kRefreshEPG(), L::kRefreshEPG(), 10);
    put(bbRefreshEPG, 195, 432, 111, 17, LT);
    // The caption is more than a display: doSearchEPG hands it to loadEPG as the channel's name.
    // The empty help text leaves the button without a tool tip.
    bbChannelSelect = bevel<PushBevelButton>(gbEpgChannel, "Channel", QString(), 0);
    put(bbChannelSelect, 195, 404, 230, 22, LT);
    bbChannelSelect->setBold(true);
    bbZapBox = bevel<PushBevelButton>(gbEpgChannel, L::kZapBox(), L::kZapBox(), 10);
    put(bbZapBox, 312, 432, 113, 17, LT);

    gbEpgBouquet = new GroupBox(bouquetPage);
    put(gbEpgBouquet, 188, 383, 183, 71, LockBottom);
    gbEpgBouquet->setCaption(L::kBouquet() + ":");
    bbNow = bevel<BevelButton>(gbEpgBouquet, L::kNow(), "now broadcasting", 0);
    put(bbNow, 195, 430, 55, 22, LT);
    bbNext = bevel<BevelButton>(gbEpgBouquet, L::kNext(), "next broadcast", 0);
    // Starts at 249 while bbNow ends at 195 + 55 = 250, so the two buttons share one pixel column.
    // bbless and bbMore overlap in the same way at 337.
    put(bbNext, 249, 430, 55, 22, LT);
    // Stays empty here. setMultiEPG fills it together with m_popupBouquets, whose entries have to
    // match its rows one for one.
    pmBouquets = new PopupMenu(gbEpgBouquet);
    pmBouquets->setObjectName("pmBouquets");
    put(pmBouquets, 195, 404, 167, 20, LT);
    bbMore = bevel<BevelButton>(gbEpgBouquet, ">", "show next broadcast of selected channel", 0);
    put(bbMore, 337, 430, 22, 22, LT);
    // Both step buttons start from the selected event, so they are disabled until there is one.
    bbMore->setEnabled(false);
    bbless = bevel<BevelButton>(gbEpgBouquet, "<", "show previous broadcast of selected channel", 0);
    put(bbless, 316, 430, 22, 22, LT);
    bbless->setEnabled(false);

    GroupBox2 = new GroupBox(bouquetPage);
    put(GroupBox2, 383, 383, 102, 71, 0);
    GroupBox2->setCaption(L::kDateTime());
    // The caption has to keep the form dd.mm.yy, since setMultiEpgTimeFromDateAndTimeButton cuts
    // day, month and year out of it by position.
    bbEpgDate = bevel<PopUpDateBB>(GroupBox2, "10.04.10", "Click to set EPG date", 14);
    put(bbEpgDate, 389, 404, 93, 20, LT);
    bbEpgDate->EndNumber = 7;
    bbEpgDate->setBold(true);
    {
        // A widget's font can't be changed in place, so a copy is altered and set again. Courier
        // gives every digit the same width.
        QFont f = bbEpgDate->font();
        f.setFamily("courier");
        bbEpgDate->setFont(f);
    }
    StaticText12 = new Label(":", GroupBox2);
    put(StaticText12, 417, 431, 5, 20, LT);
    StaticText12->setBold(true);
    bbEpgHour = bevel<PopUpBB>(GroupBox2, "00", "Click to set EPG hour", 12);
    put(bbEpgHour, 388, 431, 27, 20, LT);
    // The highest hour, as 59 is the highest minute below. The captions are read back into a
    // QTime, which is invalid beyond these limits.
    bbEpgHour->EndNumber = 23;
    bbEpgHour->setBold(true);
    bbSetDate = bevel<BevelButton>(GroupBox2, L::kOkButton(), "set EPG time", 10);
    put(bbSetDate, 455, 432, 27, 20, LT);
    bbEpgMinute = bevel<PopUpBB>(GroupBox2, "00", "Click to set EPG minute", 12);
    put(bbEpgMinute, 422, 431, 27, 20, LT);
    bbEpgMinute->EndNumber = 59;
    bbEpgMinute->setBold(true);
    // The casts give the list one element type, which the loop needs. Qt hands a parent's font
    // down to its children for whatever they have not set themselves, so a change here can also
    // reach the controls inside the groups.
    for (QWidget* g : {static_cast<QWidget*>(gbEpgSearch), static_cast<QWidget*>(gbEpgChannel),
                       static_cast<QWidget*>(gbEpgBouquet), static_cast<QWidget*>(GroupBox2)}) {
        QFont f = g->font();
        f.setPointSizeF(10);
        f.setBold(true);
        g->setFont(f);
    }

    // The computer tab repeats the places and sizes of the box tab's list and buttons. A change to
    // one has to be made in the other if the tabs are to stay alike.
    lbTimersMac = list(mac, "lbTimersMac", 5, 20);
    put(lbTimersMac, 20, 53, 593, 367, LTRB);
    lbTimersMac->setTextSize(14);
    for (int column : {0, 1, 2}) // date, start and end
        lbTimersMac->setColumnFitsContent(column);
    bbRefrshTimerMac = bevel<BevelButton>(mac, L::kRefresh(), L::kRefresh(), 0);
    put(bbRefrshTimerMac, 481, 432, 132, 20, LockRight | LockBottom);
    bbEditTimerEventMac = bevel<BevelButton>(mac, L::kEditShort(), L::kEditShort(), 0);
    put(bbEditTimerEventMac, 214, 432, 122, 20, LockBottom);
    bbEditTimerEventMac->setEnabled(false);
    bbCleanUpTimerlistMac = bevel<BevelButton>(mac, L::kCleanUp(), L::kRemoveFinsishedTimer(), 0);
    put(bbCleanUpTimerlistMac, 80, 432, 122, 20, LockBottom);
    bbDeleteTimerEventMac = bevel<BevelButton>(mac, "-", L::kRemoveSelectedTimer(), 0);
    put(bbDeleteTimerEventMac, 41, 432, 20, 20, LockBottom);
    bbDeleteTimerEventMac->setEnabled(false);
    bbCreateNewTimerEventMac = bevel<BevelButton>(mac, "+", L::kCreateTimerEvent(), 0);
    put(bbCreateNewTimerEventMac, 20, 432, 20, 20, LockBottom);

    bbAddTimerEventMac = bevel<BevelButton>(epg, L::kMacTimer(), L::kHelpTagAddMacTimer(), 10);
    // Belongs to the EPG tab, although it is made among the computer tab's controls. It sits 9
    // below the box timer button, which ends at 396 + 24 = 420, and shares its right edge of 622
    // with the list.
    put(bbAddTimerEventMac, 498, 429, 124, 24, LockRight | LockBottom);
    bbAddTimerEventMac->setIcon(timerPic());
    bbAddTimerEventMac->setEnabled(false);

    stBoxTimerHeading = new Label("Timer: ", box);
    put(stBoxTimerHeading, 20, 33, 593, 16, LockLeft | LockTop | LockRight);
    stBoxTimerHeading->setTextColor(QColor(0x4E, 0x4E, 0x4E));
    stBoxTimerHeading1 = new Label("Timer: Computer", mac);
    put(stBoxTimerHeading1, 20, 33, 593, 16, LockLeft | LockTop | LockRight);
    stBoxTimerHeading1->setTextColor(QColor(0x4E, 0x4E, 0x4E));

    tEditTimerFromTimerInfo = new Timer(this);
    tEditTimerFromTimerInfo->setPeriod(500);
    // Off until editTimerFromTimerInfo sets it to a single run, which then ends in
    // tEditTimerFromTimerInfo_Action.
    tEditTimerFromTimerInfo->setMode(Timer::ModeOff);

    // Never shown or enabled: the global search always covers every bouquet.
    cbSearchAllBouquets = new CheckBox("All Bouquets", this);
    // The top of 498 lies below the pane's design height of 462.
    put(cbSearchAllBouquets, 512, 498, 86, 30, LockRight | LockBottom);
    cbSearchAllBouquets->setValue(true);
    cbSearchAllBouquets->setToolTip("Search in (all) Bouquet(s)\n(enigma2 only)");
    cbSearchAllBouquets->setVisible(false);
    cbSearchAllBouquets->setEnabled(false);

    tMacTimer = new Timer(this);
    tMacTimer->setPeriod(15000);
    // Unlike the timer above, this one gets its repeating mode right here and does not wait for a
    // handler to set it.
    tMacTimer->setMode(Timer::ModeMultiple);

    // Rectangle and text belong together by index. Both rectangles start to the right of the
    // pane's width of 633, and the labels are hidden and disabled as well.
    const QRect infoRects[2] = {QRect(668, 270, 100, 20), QRect(645, 137, 184, 20)};
    const char* infoTexts[2] = {"tMacTimer", "tEditTimerFromTimerInfo"};
    for (int i = 0; i < 2; ++i) {
        auto* l = new Label(QLatin1String(infoTexts[i]), this);
        put(l, infoRects[i].x(), infoRects[i].y(), infoRects[i].width(), infoRects[i].height(), 0);
        l->setVisible(false);
        l->setEnabled(false);
        m_stGUIInfo[i] = l;
    }
}
