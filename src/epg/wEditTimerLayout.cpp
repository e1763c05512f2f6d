// The timer editor's controls, in the order they are made.
#include "epg/wEditTimer.h"

#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TabPanel.h"
#include "receiver/Dreambox.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/ccOkCancel.h"

using namespace Placement;

namespace {

namespace L = LanguageConstants;

// Builds and places the controls of the timer editor. CreateControls() is called from the
// constructor and fills the pointers and lists that the rest of the class works with, using put(),
// dateField() and a local label helper. Positions are given in coordinates of the 597 by 364
// window, even for controls inside a box or page, so a parent must be placed before its children.
// The last part fills the popups, whose rows depend on the receiver's generation and whose row
// numbers double as timer values.
const QColor kCaptionGrey(0x5C, 0x5C, 0x5C);

} // namespace

// The header declares locks as a plain int and so needs no Placement types; the cast restores the
// flags here. The default 0 sets no lock.
void wEditTimer::put(QWidget* w, int left, int top, int width, int height, int locks) {
    Placement::placeInPane(w, left, top, width, height, Placement::Locks(locks));
}

// The limit also decides the first text: a field for 4 characters is taken as a year and starts
// with 2009, the others start with 12. init() overwrites both.
NumbersLettersOnlyEditField* wEditTimer::dateField(QWidget* parent, const char* name, int left, int top, int width,
                                                    int limit) {
    auto* f = new NumbersLettersOnlyEditField(parent);
    f->setObjectName(QLatin1String(name));
    put(f, left, top, width, 22);
    f->AllowNumbers = true;
    f->BeepOnError = true;
    f->setLimitText(limit);
    f->setText(limit == 4 ? "2009" : "12");
    return f;
}

void wEditTimer::CreateControls(const QStringList& locations, const QString& currentLocation) {
    setDesignSize(this, QSize(597, 364));
    setFixedSize(597, 364);
    setWindowTitle(LanguageConstants::kBoxTimer());
    // Makes room for label numbers 0 to 23. The helper below writes by index without growing the
    // list, so a higher number needs a larger size here.
    m_labels.resize(24);

    // Labels of the window are single-line and centred unless a row says otherwise.
    const auto label = [this](int index, QWidget* parent, const QString& text, QRect r, double size, bool bold,
                              QColor color = Qt::black, bool left = false) {
        auto* l = new Label(text, parent);
        put(l, r.x(), r.y(), r.width(), r.height());
        // A size of 0 keeps the label's own text size.
        if (size > 0)
            l->setTextSize(size);
        l->setBold(bold);
        l->setTextColor(color);
        l->setTextAlign(left ? Label::AlignLeft : Label::AlignCenter);
        // Labels with index -1 are reached through a member of their own; the numbered ones are
        // found through StaticText1().
        if (index >= 0)
            m_labels[index] = l;
        return l;
    };

    GroupBox3 = new GroupBox(this);
    put(GroupBox3, 20, 31, 557, 55, LockLeft | LockRight);
    stDescription = label(-1, GroupBox3, "Untitled", QRect(29, 59, 539, 20), 0, false);
    stDescription->setObjectName("stDescription");
    stChannelName = label(-1, GroupBox3, "Das Erste", QRect(29, 37, 539, 20), 16, true);
    stChannelName->setObjectName("stChannelName");
    // Heading for changing a timer; init() replaces it when the timer is new.
    stHeadline = label(-1, this, L::kChangeTimerEvent(), QRect(29, 7, 548, 20), 16, true, QColor(0x6D, 0x6D, 0x6D));
    cbRepeat = new CheckBox(L::kRepeatedTimer(), this);
    put(cbRepeat, 21, 92, 184, 20);

    gbLeft = new GroupBox(this);
    put(gbLeft, 18, 116, 259, 141);
    label(18, gbLeft, L::kStartTime(), QRect(179, 129, 92, 13), 10, true, kCaptionGrey);
    PagePanel1 = new PagePanel(gbLeft);
    put(PagePanel1, 20, 123, 153, 125);
    // The order of these two calls fixes the page numbers cbRepeat_Action() uses: dates is 0, days
    // is 1.
    QWidget* dates = PagePanel1->Append();
    QWidget* days = PagePanel1->Append();
    // The controls on the pages are given in window coordinates, like every control here.
    for (QWidget* page : {dates, days}) {
        // Each page takes over the panel's origin, so window coordinates of its children are
        // measured from the same point as the panel itself.
        setPaneOrigin(page, paneOrigin(PagePanel1));
        setDesignSize(page, QSize(153, 125));
    }
    stEventDays = label(-1, days, L::kEventDays(), QRect(20, 135, 87, 23), 10, true, kCaptionGrey);
    stEventDays->setMultiline(true);
    // Index 0 is Monday, beside the caption. The other six follow in three rows of two, such as 1
    // and 2 at height 163.
    const QRect dayRects[7] = {QRect(108, 133, 58, 20), QRect(27, 163, 71, 20), QRect(108, 163, 58, 20),
                               QRect(27, 194, 71, 20),  QRect(108, 194, 58, 20), QRect(27, 225, 71, 20),
                               QRect(108, 225, 58, 20)};
    m_weekDays.resize(7);
    // Runs backwards, so the boxes are stored by index into the list sized above. Caption fields
    // count from 1: i = 0 takes field 2, i = 5 takes field 7, and i = 6 goes back to field 1.
    for (int i = 6; i >= 0; --i) {
        auto* box = new CheckBox(days);
        box->setObjectName(QStringLiteral("cbWeekDay%1").arg(i));
        put(box, dayRects[i].x(), dayRects[i].y(), dayRects[i].width(), dayRects[i].height());
        // Monday first; the text's list starts with Sunday.
        box->setCaption(Globals::NthField(L::kWeekDayString(), ",", i == 6 ? 1 : i + 2));
        m_weekDays[i] = box;
    }
    // Label numbers do not follow the order of creation. What counts is that none is given twice
    // and that 23 stays the folder caption, which pmType_Change() enables and disables.
    label(16, dates, L::kStartDate(), QRect(29, 129, 117, 13), 10, true);
    label(0, dates, L::kDay(), QRect(22, 142, 37, 16), 10, false);
    label(1, dates, L::kMonth(), QRect(66, 142, 34, 16), 10, false);
    label(2, dates, L::kYear(), QRect(112, 142, 34, 16), 10, false);
    label(5, dates, ".", QRect(58, 160, 8, 20), 14, true, Qt::black, true);
    label(6, dates, ".", QRect(98, 160, 8, 20), 14, true, Qt::black, true);
    efEndYear = dateField(dates, "efEndYear", 109, 226, 45, 4);
    efEndMonth = dateField(dates, "efEndMonth", 69, 226, 28, 2);
    efEndDay = dateField(dates, "efEndDay", 27, 226, 28, 2);
    efStartYear = dateField(dates, "efStartYear", 109, 159, 45, 4);
    efStartMonth = dateField(dates, "efStartMonth", 69, 159, 28, 2);
    efStartDay = dateField(dates, "efStartDay", 27, 159, 28, 2);
    label(17, dates, L::kEndDate(), QRect(29, 195, 117, 13), 10, true);
    label(15, dates, L::kDay(), QRect(20, 207, 37, 20), 10, false);
    label(14, dates, L::kMonth(), QRect(66, 207, 34, 20), 10, false);
    label(13, dates, L::kYear(), QRect(112, 207, 34, 20), 10, false);
    label(10, dates, ".", QRect(99, 226, 8, 20), 14, true, Qt::black, true);
    label(9, dates, ".", QRect(58, 226, 8, 20), 14, true, Qt::black, true);
    // The times are children of gbLeft and not of a page, because a repeating timer needs them as
    // much as a single one.
    label(3, gbLeft, L::kHoursShort(), QRect(186, 143, 34, 16), 10, false);
    label(4, gbLeft, L::kMinutesShort(), QRect(224, 143, 37, 16), 10, false);
    label(7, gbLeft, ":", QRect(218, 159, 8, 20), 14, true, Qt::black, true);
    efStartMinute = dateField(gbLeft, "efStartMinute", 229, 159, 28, 2);
    efStartHour = dateField(gbLeft, "efStartHour", 189, 159, 28, 2);
    label(19, gbLeft, L::kEndTime(), QRect(179, 194, 92, 13), 10, true, kCaptionGrey);
    label(12, gbLeft, L::kHoursShort(), QRect(185, 207, 34, 20), 10, false);
    label(11, gbLeft, L::kMinutesShort(), QRect(223, 207, 37, 20), 10, false);
    label(8, gbLeft, ":", QRect(217, 226, 8, 20), 14, true, Qt::black, true);
    efEndMinute = dateField(gbLeft, "efEndMinute", 228, 226, 28, 2);
    efEndHour = dateField(gbLeft, "efEndHour", 188, 226, 28, 2);

    gbRight = new GroupBox(this);
    put(gbRight, 289, 116, 288, 141);
    pmLocation = new PopupMenu(gbRight);
    pmLocation->setObjectName("pmLocation");
    put(pmLocation, 295, 216, 273, 20);
    label(22, gbRight, L::kAfterEvent(), QRect(428, 135, 118, 15), 10, true);
    label(21, gbRight, L::kEventType(), QRect(298, 135, 124, 15), 10, true);
    pmAfter = new PopupMenu(gbRight);
    pmAfter->setObjectName("pmAfter");
    put(pmAfter, 428, 152, 140, 20);
    pmType = new PopupMenu(gbRight);
    pmType->setObjectName("pmType");
    put(pmType, 295, 152, 127, 20);
    label(23, gbRight, L::kMovieLocation(), QRect(310, 199, 224, 15), 10, true);
    cbEnabled = new CheckBox(L::kEnabled(), this);
    put(cbEnabled, 298, 92, 106, 20);
    cbEnabled->setValue(true);
    ccOkCancel1 = new ccOkCancel(this);
    put(ccOkCancel1, 375, 333, 202, 22);
    ccOkCancel1->setFocusPolicy(Qt::NoFocus);
    GroupBox1 = new GroupBox("Tags:", this);
    put(GroupBox1, 17, 272, 560, 50, LockLeft | LockTop);
    {
        QFont f = GroupBox1->font();
        f.setPointSizeF(10);
        f.setBold(true);
        GroupBox1->setFont(f);
    }
    // The label also stores the tags during editing: the chooser writes its text and OK reads it.
    lTags = label(-1, GroupBox1, "Tags", QRect(21, 288, 547, 29), 12, false);
    lTags->setMultiline(true);

    // What the Open handlers of the popups and boxes set.
    pmType->AddRows({L::kSwitch(), L::kRecord()});
    // Added last, so the rows before it keep the numbers 0 and 1 that init() and OK use as the
    // timer's EventAction.
    if (Dreambox::isEnigma1())
        pmType->AddRow("NGrab");
    pmType->setListIndex(1);
    // The row number is the timer's AfterEventAction, so a new row belongs at the end. The Enigma2
    // row becomes number 3.
    pmAfter->AddRows({L::kDoNothing(), L::kStandby(), L::kDeepSleep()});
    if (Dreambox::isEnigma2())
        pmAfter->AddRow(L::kAutomatically());
    pmAfter->setListIndex(0);
    if (Dreambox::isEnigma1()) {
        pmLocation->AddRow("/hdd/movie");
        pmLocation->setRowTag(0, QStringLiteral("/hdd/movie"));
        pmLocation->setListIndex(0);
    } else if (Dreambox::isEnigma2()) {
        // Stays on the first folder when the current location is not in the list. With /a and /b
        // listed and /B current, the comparison ignores case and row 1 is chosen.
        int chosen = 0;
        for (int i = 0; i < locations.size(); ++i) {
            pmLocation->AddRow(locations[i]);
            if (locations[i].compare(currentLocation, Qt::CaseInsensitive) == 0)
                chosen = i;
        }
        // An empty list leaves nothing selected, which OK turns into an empty recording path.
        pmLocation->setListIndex(locations.isEmpty() ? -1 : chosen);
    }
    GroupBox1->setVisible(Dreambox::isEnigma2());
    GroupBox1->setCursor(Qt::PointingHandCursor);
}

// Gives null for an index outside the list and for a number no label was given, such as 20.
Label* wEditTimer::StaticText1(int index) const {
    return m_labels.value(index);
}

CheckBox* wEditTimer::cbWeekDay(int index) const {
    return m_weekDays.value(index);
}
