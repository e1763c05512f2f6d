/*
 * Shows one receiver timer in a sheet and keeps track of the sheet that is open. showFor closes
 * the tracked sheet, builds and registers a new one, fills it through init and then opens it. The
 * constructor creates the controls first, since the connections, the restored bounds and
 * PlaceButtons all work on them. closeEvent stores the bounds under the key the constructor reads
 * and takes the sheet off the register.
 */
#include "epg/wTimerInfo.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Placement.h"
#include "epg/wEpgTimer.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "receiver/Dreambox.h"
#include "ui/CaptionButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/SheetMenus.h"
#include "core/ShortDateTimeTexts.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QLocale>

using namespace Placement;

namespace {

namespace L = LanguageConstants;

// The QPointer turns null by itself when the window is deleted, so the register cannot hold a
// dangling pointer.
QPointer<wTimerInfo>& openOne() {
    static QPointer<wTimerInfo> w;
    return w;
}

QString whenText(const QDateTime& d) {
    const QLocale locale;
    return locale.toString(d.date(), QLocale::LongFormat) + "   " + ShortDateTimeTexts::shortTime(d.time(), locale);
}

} // namespace

// The window deletes itself on close, so a caller that keeps the returned pointer needs a QPointer
// or current(). The old window has to be closed before the new one is registered: afterwards
// openOne() would already name the new one.
wTimerInfo* wTimerInfo::showFor(wEpgTimer* pane, const TimerClass& timer) {
    if (openOne())
        openOne()->close();
    auto* w = new wTimerInfo(pane, pane ? pane->window() : nullptr);
    openOne() = w;
    // Filling comes before open() so that the placeholder texts of the value labels are never
    // shown.
    w->init(timer);
    w->open();
    return w;
}

wTimerInfo* wTimerInfo::current() {
    return openOne();
}

wTimerInfo::wTimerInfo(wEpgTimer* pane, QWidget* parent) : ResizeableSheetWindow(parent), m_pane(pane) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Window modality blocks only the parent's windows; without a parent there is nothing to
    // attach to, so the whole application is blocked.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setWindowTitle(L::kBoxTimer());
    Resizeable = true;
    setMinimumSize(695, 313);
    setMaximumSize(32000, 32000);
    resize(695, 313);
    CreateControls();
    connect(pbClose, &PushButton::Action, this, &QDialog::close);
    connect(bbEditTimer, &BevelButton::Action, this, &wTimerInfo::bbEditTimer_Action);
    SheetMenus::bind(this, {QStringLiteral("FileClose")});
    // Open: the bounds it had when it last closed.
    QuarnPrefs::GetPref(QStringLiteral("wTimerInfo"), this, true, true, true, true);
    // A hidden widget gets its resize event only when it is shown, so the button is centred here
    // for the restored width.
    PlaceButtons();
}

// Coordinates refer to the 695 x 313 window, also for children of a group box: lbLog sits at y 248
// although its box is only 44 high.
void wTimerInfo::CreateControls() {
    setDesignSize(this, QSize(695, 313));
    const auto put = [this](QWidget* w, int l, int t, int width, int h, int locks) {
        Placement::placeInPane(w, l, t, width, h, Placement::Locks(locks));
    };
    pbClose = new CloseButtonClass(this);
    pbClose->setCaption(L::kClose());
    pbClose->setDefault(true);
    pbClose->setCancel(true);
    put(pbClose, 262, 285, 139, 20, LockBottom);
    GroupBox1 = new GroupBox("Timer Info:", this);
    put(GroupBox1, 20, 20, 655, 197, LockLeft | LockTop | LockRight);
    // The order of this table is the index StaticText1 takes: 0 is the channel caption, 5 the
    // action, 8 the status.
    const struct {
        QString text;
        QRect rect;
        int locks;
    } captions[] = {
        {L::kChannel(), QRect(26, 46, 85, 20), 0},        {L::kDescription(), QRect(26, 74, 85, 20), 0},
        {L::kType(), QRect(26, 102, 85, 20), 0},          {L::kStart(), QRect(26, 130, 85, 20), 0},
        {L::kEnd(), QRect(26, 158, 85, 20), 0},           {L::kAction(), QRect(423, 46, 88, 20), LockRight},
        {L::kAfterEvent(), QRect(423, 74, 88, 20), LockRight}, {L::kMovieLocation(), QRect(423, 102, 88, 20), LockRight},
        {L::kStatus(), QRect(423, 158, 71, 20), LockRight},
    };
    for (const auto& c : captions) {
        auto* l = new Label(c.text, GroupBox1);
        put(l, c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height(), c.locks);
        l->setBold(true);
        l->setTextColor(QColor(0x57, 0x57, 0x57));
        l->setTextSize(10);
        m_captions << l;
    }
    const auto value = [&](QRect r, int locks, bool bold) {
        auto* l = new Label("stType", GroupBox1);
        put(l, r.x(), r.y(), r.width(), r.height(), locks);
        l->setBold(bold);
        l->setTextAlign(Label::AlignLeft);
        return l;
    };
    stChannel = value(QRect(123, 45, 292, 20), 0, true);
    // Locked left and right, unlike the other values in this column, so a long title gains room in
    // a wider window.
    stDescription = value(QRect(123, 74, 292, 20), LockLeft | LockRight, true);
    stDescription->setTextSize(12);
    stType = value(QRect(123, 101, 292, 20), 0, false);
    stStart = value(QRect(123, 129, 292, 20), 0, false);
    stEnd = value(QRect(123, 157, 292, 20), 0, false);
    stAction = value(QRect(523, 45, 145, 20), LockRight, false);
    stAfterAction = value(QRect(523, 73, 145, 20), LockRight, false);
    stLocation = value(QRect(523, 101, 145, 20), LockRight, false);
    stStatus = value(QRect(523, 157, 145, 20), LockRight, false);
    iwStatus = new Label(GroupBox1);
    put(iwStatus, 486, 154, 28, 28, LockRight);
    iwStatus->setTextAlign(Label::AlignCenter);
    bbEditTimer = new BevelButton(L::kEditShort(), GroupBox1);
    put(bbEditTimer, 273, 189, 128, 22, 0);
    bbEditTimer->setFocusPolicy(Qt::NoFocus);
    gbTimerLogInfo = new GroupBox("Timer Log Info:", this);
    put(gbTimerLogInfo, 20, 229, 655, 44, LockLeft | LockTop | LockRight | LockBottom);
    for (GroupBox* g : {GroupBox1, gbTimerLogInfo}) {
        QFont f = g->font();
        f.setBold(true);
        f.setPointSizeF(10);
        g->setFont(f);
    }
    if (Dreambox::isEnigma1())
        gbTimerLogInfo->setCaption("Timer Log Info: (Enigma2 only)");
    lbLog = new DropOnRowListbox(gbTimerLogInfo);
    lbLog->setObjectName("lbLog");
    put(lbLog, 26, 248, 643, 17, LockLeft | LockTop | LockRight | LockBottom);
    lbLog->setColumnCount(3);
    lbLog->setColumnWidths("150, 50");
    lbLog->setColumnFitsContent(0); // the date and time, as long as the user's locale writes them
    lbLog->setHasHeading(true);
    // Row -1 addresses the heading; its tab-separated texts match the three columns set above.
    lbLog->setHeading(-1, QStringList{L::kDate(), L::kID(), L::kLogEvent()}.join('\t'));
    lbLog->UseLine = true;
    lbLog->Disabled = true;
}

// QList::value gives null for an index outside the table instead of asserting.
Label* wTimerInfo::StaticText1(int index) const {
    return m_captions.value(index);
}

// m_timer keeps the timer as it was received, for the editor. The log entries are created in the
// local copy t, because the parameter is const and m_timer is to stay unchanged.
void wTimerInfo::init(const TimerClass& timer) {
    m_timer = timer;
    TimerClass t = timer;
    t.CreateMyLogentries();
    lbLog->DeleteAllRows();
    // Fields 1 to 3 of a comma-separated entry fill the date, ID and event columns.
    for (const QString& entry : t.myLogentries)
        lbLog->AddRow(QStringList{Globals::NthField(entry, ",", 1), Globals::NthField(entry, ",", 2),
                                  Globals::NthField(entry, ",", 3)});
    stChannel->setText(t.ServiceName);
    stDescription->setText(t.NameOfTvShow);
    // The + binds tighter than ?:, so the start date in brackets is added for repeated timers
    // only.
    stType->setText(t.Repeat == 0 ? L::kSingleTimer() : L::kRepeatedTimer() + " (" + t.StartDate() + ")");
    stStart->setText(whenText(t.Start_Date()));
    stEnd->setText(whenText(t.End_Date()));
    stAction->setText(t.EventActionString());
    stAfterAction->setText(t.AfterEventActionString());
    stLocation->setText(t.RecordPath);
    stStatus->setText(t.StatusString());
    iwStatus->setPixmap(t.StatusPicture());
    gbTimerLogInfo->setEnabled(Dreambox::isEnigma2());
}

// Sets only x and keeps the y it finds. With a window 695 wide and a button 139 wide, x is 347.5 -
// 69.5 = 278, which replaces the 262 given at creation.
void wTimerInfo::PlaceButtons() {
    pbClose->move(int(width() / 2.0 - pbClose->width() / 2.0), pbClose->y());
}

// The window manager's frame, restoring and the stored bounds resize the window as well as
// the grip does: the Close button stays centred after each.
void wTimerInfo::resizeEvent(QResizeEvent* e) {
    ResizeableSheetWindow::resizeEvent(e);
    PlaceButtons();
}

// m_pane reads null once the pane has been deleted; the button then just closes the window.
void wTimerInfo::bbEditTimer_Action() {
    if (m_pane)
        m_pane->editTimerFromTimerInfo(m_timer);
    close();
}

void wTimerInfo::closeEvent(QCloseEvent* e) {
    QuarnPrefs::SetPref(QStringLiteral("wTimerInfo"), static_cast<QWidget*>(this));
    // The comparison keeps a window that is not the registered one from clearing another window's
    // entry.
    if (openOne() == this)
        openOne() = nullptr;
    ResizeableSheetWindow::closeEvent(e);
}
