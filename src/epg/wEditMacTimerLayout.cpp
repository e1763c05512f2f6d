// The computer-side timer editor's controls, in the order they are made.
#include "epg/wEditMacTimer.h"

#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TabPanel.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/ccOkCancel.h"

namespace {

namespace L = LanguageConstants;

const QColor kTimeCaption(0x33, 0x33, 0x33);

// Coordinates are those of the whole dialog, even for a control inside a group box: GroupBox3
// starts at 20,31 and its channel label is given as 29,37, which lies 9 right and 6 down inside
// the box. Give new controls dialog positions too.
void putMacTimerControl(QWidget* w, int left, int top, int width, int height,
                        Placement::Locks locks = Placement::Locks(Placement::LockLeft | Placement::LockTop)) {
    Placement::placeInPane(w, left, top, width, height, locks);
}

// Makes one digit field of the fixed height 22. The limit is the greatest number of characters and
// also picks the sample text: 4 means a year, anything else a two-digit value. init() replaces the
// sample.
NumbersLettersOnlyEditField* macTimerNumberField(QWidget* parent, const char* name, int left, int top,
                                                 int width, int limit) {
    auto* f = new NumbersLettersOnlyEditField(parent);
    f->setObjectName(QLatin1String(name));
    putMacTimerControl(f, left, top, width, 22);
    f->AllowNumbers = true;
    f->BeepOnError = true;
    f->setLimitText(limit);
    f->setText(limit == 4 ? QStringLiteral("2009") : QStringLiteral("12"));
    return f;
}

} // namespace

void wEditMacTimer::CreateControls() {
    // The design size is set before any control is placed and equals the fixed window size; change
    // both together.
    Placement::setDesignSize(this, QSize(581, 343));
    setFixedSize(581, 343);
    setWindowTitle(LanguageConstants::kMacTimer());
    // One slot for each numbered label, 0 to 20. label() writes by index without a range check, so
    // a label 21 would need a larger list.
    m_labels.resize(21);
    // Sized in advance because the boxes are stored by day and made from the last to the first.
    m_weekDays.resize(7);

    // Labels are single-line; size 0 keeps the system size.
    const auto label = [this](int index, QWidget* parent, const QString& text, QRect r, double size,
                              bool bold, bool centred, QColor color = Qt::black) {
        auto* l = new Label(text, parent);
        putMacTimerControl(l, r.x(), r.y(), r.width(), r.height());
        if (size > 0)
            l->setTextSize(size);
        l->setBold(bold);
        l->setTextColor(color);
        l->setTextAlign(centred ? Label::AlignCenter : Label::AlignLeft);
        // Index -1 is for labels that have a member of their own; they get no slot, and
        // StaticText1() does not find them.
        if (index >= 0)
            m_labels[index] = l;
        return l;
    };
    const auto box = [](QWidget* parent, const QString& caption, QRect r) {
        auto* b = new CheckBox(caption, parent);
        putMacTimerControl(b, r.x(), r.y(), r.width(), r.height());
        return b;
    };
    using Placement::LockLeft;
    using Placement::LockRight;

    GroupBox3 = new GroupBox(this);
    // Locked on both sides, where the other controls use the default left and top.
    putMacTimerControl(GroupBox3, 20, 31, 541, 64, Placement::Locks(LockLeft | LockRight));
    // The description and channel texts here are samples that only hold the place until init()
    // sets the timer's own.
    stDescription = label(-1, GroupBox3, QStringLiteral("Die Stunden der Deutschen (2/5)"),
                          QRect(29, 69, 523, 20), 0, false, true);
    stDescription->setObjectName(QStringLiteral("stDescription"));
    stChannelName = label(-1, GroupBox3, QStringLiteral("ZDF"), QRect(29, 37, 523, 20), 16, true, true);
    stChannelName->setObjectName(QStringLiteral("stChannelName"));
    // This is the wording for an existing timer; init() replaces it only when a new one is being
    // created.
    stHeadline = label(-1, this, L::kChangeTimerEvent(), QRect(29, 7, 532, 20), 16, true, true,
                       QColor(0x6D, 0x6D, 0x6D));
    // Repeating is not offered here: the box is disabled and hidden, and neither init() nor OK
    // reads or sets it.
    cbRepeat = box(this, L::kRepeatedTimer(), QRect(21, 116, 232, 20));
    cbRepeat->setEnabled(false);
    cbRepeat->setVisible(false);

    gbLeft = new GroupBox(this);
    putMacTimerControl(gbLeft, 18, 140, 259, 141);
    label(18, gbLeft, L::kStartTime(), QRect(186, 153, 68, 13), 10, true, true, kTimeCaption);
    PagePanel1 = new PagePanel(gbLeft);
    putMacTimerControl(PagePanel1, 32, 147, 138, 125);
    // Two pages share the same space, the date fields on the first and the week-day boxes on the
    // second. The hour and minute fields belong to gbLeft instead, outside both pages.
    QWidget* dates = PagePanel1->Append();
    QWidget* days = PagePanel1->Append();
    // The pages are made by the panel and not placed by putMacTimerControl(), so they are told
    // their origin here. It must equal the panel's position: the start date label at 41,153 then
    // lands 9 right and 6 down on its page.
    for (QWidget* page : {dates, days})
        Placement::setPaneOrigin(page, QPoint(32, 147));
    label(20, days, L::kEventDays(), QRect(32, 162, 71, 13), 10, true, true, QColor(0x5C, 0x5C, 0x5C));
    // Indexed by day, 0 for Monday. Monday sits at the top right beside the caption, and the
    // others follow in rows of two: Tuesday and Wednesday at height 187, down to Saturday and
    // Sunday at 249.
    const QRect dayRects[7] = {QRect(112, 157, 58, 20), QRect(39, 187, 61, 20),  QRect(112, 187, 58, 20),
                               QRect(39, 218, 61, 20),  QRect(112, 218, 58, 20), QRect(39, 249, 64, 20),
                               QRect(112, 249, 58, 20)};
    // Stand in only until cbWeekDay_Open() sets the translated name a few lines below.
    const char* layoutCaptions[7] = {"Mo", "Tue", "Wed", "Thu", "Fr", "Sa", "So"};
    // Sunday is made first and Monday last. Creation order decides Qt's default tab and stacking
    // order, so turning the loop round would change both.
    for (int i = 6; i >= 0; --i) {
        m_weekDays[i] = box(days, QLatin1String(layoutCaptions[i]), dayRects[i]);
        m_weekDays[i]->setObjectName(QStringLiteral("cbWeekDay%1").arg(i));
        // Must follow the assignment above, since it finds the box through m_weekDays and does
        // nothing for an empty slot.
        cbWeekDay_Open(i);
    }
    label(16, dates, L::kStartDate(), QRect(41, 153, 117, 13), 10, true, true);
    label(0, dates, L::kDay(), QRect(33, 166, 37, 16), 10, false, true);
    label(1, dates, L::kMonth(), QRect(78, 166, 34, 16), 10, false, false);
    label(2, dates, L::kYear(), QRect(124, 166, 34, 16), 10, false, true);
    label(5, dates, QStringLiteral("."), QRect(70, 184, 8, 20), 14, true, false);
    label(6, dates, QStringLiteral("."), QRect(110, 184, 8, 20), 14, true, false);
    // The end fields are made before the start fields, and the minutes before the hours, so
    // creation order does not match typing order; the tab chain at the end of this method puts
    // that right.
    efEndYear = macTimerNumberField(dates, "efEndYear", 121, 250, 45, 4);
    efEndMonth = macTimerNumberField(dates, "efEndMonth", 81, 250, 28, 2);
    efEndDay = macTimerNumberField(dates, "efEndDay", 39, 250, 28, 2);
    efStartYear = macTimerNumberField(dates, "efStartYear", 121, 183, 45, 4);
    efStartMonth = macTimerNumberField(dates, "efStartMonth", 81, 183, 28, 2);
    efStartDay = macTimerNumberField(dates, "efStartDay", 39, 183, 28, 2);
    label(17, dates, L::kEndDate(), QRect(41, 217, 117, 13), 10, true, true);
    label(15, dates, L::kDay(), QRect(35, 228, 37, 20), 10, false, true);
    label(14, dates, L::kMonth(), QRect(78, 228, 34, 20), 10, false, false);
    label(13, dates, L::kYear(), QRect(124, 228, 34, 20), 10, false, true);
    label(10, dates, QStringLiteral("."), QRect(111, 250, 8, 20), 14, true, false);
    label(9, dates, QStringLiteral("."), QRect(70, 250, 8, 20), 14, true, false);
    label(3, gbLeft, L::kHoursShort(), QRect(184, 166, 34, 16), 10, false, true);
    label(4, gbLeft, L::kMinutesShort(), QRect(224, 166, 37, 16), 10, false, true);
    label(7, gbLeft, QStringLiteral(":"), QRect(218, 183, 8, 20), 14, true, false);
    efStartMinute = macTimerNumberField(gbLeft, "efStartMinute", 229, 183, 28, 2);
    efStartHour = macTimerNumberField(gbLeft, "efStartHour", 189, 183, 28, 2);
    label(19, gbLeft, L::kEndTime(), QRect(185, 218, 68, 13), 10, true, true, kTimeCaption);
    label(12, gbLeft, L::kHoursShort(), QRect(183, 229, 34, 20), 10, false, true);
    label(11, gbLeft, L::kMinutesShort(), QRect(223, 229, 37, 20), 10, false, true);
    label(8, gbLeft, QStringLiteral(":"), QRect(217, 250, 8, 20), 14, true, false);
    efEndMinute = macTimerNumberField(gbLeft, "efEndMinute", 228, 250, 28, 2);
    efEndHour = macTimerNumberField(gbLeft, "efEndHour", 188, 250, 28, 2);

    gbRight = new GroupBox(L::kRecordLocation(), this);
    putMacTimerControl(gbRight, 295, 191, 266, 90);
    {
        // The font is changed on a copy and set back as a whole, because a widget's font cannot be
        // edited in place.
        QFont f = gbRight->font();
        f.setPointSizeF(10);
        f.setBold(true);
        gbRight->setFont(f);
    }
    // The sample text gives way to the folder name when init() calls showFolder().
    stRecordLocation =
        label(-1, gbRight, QStringLiteral("Untitled"), QRect(304, 212, 248, 22), 0, true, true);
    stRecordLocation->setObjectName(QStringLiteral("stRecordLocation"));
    pbChangeRecordLocation = new PushButton(L::kChange(), gbRight);
    putMacTimerControl(pbChangeRecordLocation, 368, 249, 131, 20);
    cbZapBeforeRecording = box(this, L::kZapBoxBeforeRecording(), QRect(295, 131, 277, 35));
    // Another sample; init() writes "Box: " and the name of the timer's receiver.
    stBoxName = label(-1, this, QStringLiteral("Box: DB 800"), QRect(20, 303, 309, 20), 0, true, true,
                      QColor(0x57, 0x57, 0x57));
    ccOkCancel1 = new ccOkCancel(this);
    putMacTimerControl(ccOkCancel1, 359, 303, 202, 22);

    // The date and time fields in the order one types them.
    QWidget::setTabOrder(efStartDay, efStartMonth);
    // Each call links just two fields, so the second field of one call must be the first of the
    // next. A new field needs both its neighbours changed, and the calls must stay in this order
    // to form one chain.
    QWidget::setTabOrder(efStartMonth, efStartYear);
    // From here the chain crosses from the date page to the time fields in gbLeft, which works
    // because both are in the same window.
    QWidget::setTabOrder(efStartYear, efStartHour);
    QWidget::setTabOrder(efStartHour, efStartMinute);
    // Joins the start to the end: after the start minute, Tab goes to the end day.
    QWidget::setTabOrder(efStartMinute, efEndDay);
    QWidget::setTabOrder(efEndDay, efEndMonth);
    QWidget::setTabOrder(efEndMonth, efEndYear);
    QWidget::setTabOrder(efEndYear, efEndHour);
    QWidget::setTabOrder(efEndHour, efEndMinute);
}

// An index outside 0 to 20 gives null and does not fail, as value() falls back to an empty
// pointer; so does a label that has been deleted.
Label* wEditMacTimer::StaticText1(int index) const {
    return m_labels.value(index);
}

// Takes 0 for Monday to 6 for Sunday, and gives null for any other index or a box not made yet.
CheckBox* wEditMacTimer::cbWeekDay(int index) const {
    return m_weekDays.value(index);
}

// Fields are counted from 1, so Monday (0) takes field 2, Saturday (5) takes field 7, and Sunday
// (6) goes back to field 1.
void wEditMacTimer::cbWeekDay_Open(int index) {
    // Monday first; the text's list starts with Sunday.
    if (CheckBox* b = cbWeekDay(index))
        b->setCaption(Globals::NthField(LanguageConstants::kWeekDayString(), QStringLiteral(","),
                                        index == 6 ? 1 : index + 2));
}
