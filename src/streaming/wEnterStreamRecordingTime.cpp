/*
 * Runs a small modal sheet that turns a typed length or end time into an optional number of
 * minutes. The ask function builds the sheet on the stack, lets init fill it from the recording's
 * creation date and a proposed end, runs its event loop and then reads the stored answer. A change
 * of the length rewrites the five end fields, and a change of an end field rewrites the length;
 * two flags keep a rewrite from setting off the opposite handler. A guarded pointer to the latest
 * sheet lets closeOpen reject it while that loop is still running.
 */
#include "streaming/wEnterStreamRecordingTime.h"

#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/Beep.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/Dreambox.h"
#include "receiver/VLCShell.h"
#include "streaming/StreamTexts.h"
#include "ui/CaptionButtons.h"
#include "ui/NumbersLettersOnlyEditField.h"

#include <QPointer>
#include <algorithm>

namespace {

// QPointer turns null by itself when the sheet is destroyed, so the destructor need not clear it.
QPointer<wEnterStreamRecordingTime> g_recordingTime;

// Serves as the sheet's object name and as the preference key for its place; the constructor reads
// under it and the destructor writes, so both must use the same text.
const char* const kRecordingTimeKey = "setRecordToDiskEndTime";

NumbersLettersOnlyEditField* wertField(QWidget* parent, const char* name) {
    auto* f = new NumbersLettersOnlyEditField(parent);
    f->setObjectName(QLatin1String(name));
    f->AllowNumbers = true;
    f->BeepOnError = true;
    return f;
}

} // namespace

std::optional<qint64> wEnterStreamRecordingTime::ask(VLCShell& recording, const QDateTime& selectedEventEnd,
                                                      QWidget* parent) {
    wEnterStreamRecordingTime sheet(parent);
    sheet.init(recording, selectedEventEnd);
    sheet.exec();
    // The result of exec is not needed: m_answer stays empty unless "Ok" stored a number.
    return sheet.answer();
}

void wEnterStreamRecordingTime::closeOpen() {
    if (g_recordingTime)
        g_recordingTime->reject();
}

wEnterStreamRecordingTime* wEnterStreamRecordingTime::openInstance() {
    return g_recordingTime.data();
}

wEnterStreamRecordingTime::wEnterStreamRecordingTime(QWidget* parent) : ResizeableSheetWindow(parent) {
    namespace L = LanguageConstants;
    using namespace Placement;
    g_recordingTime = this;
    setObjectName(QLatin1String(kRecordingTimeKey));
    setWindowTitle(QStringLiteral("Recording Length"));
    // Without a parent there is no window to be modal to, so the whole application is blocked
    // instead.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    Resizeable = false;
    setFixedSize(418, 195);
    setDesignSize(this, QSize(418, 195));

    GroupBox1 = new GroupBox(this);
    place(GroupBox1, 134, 14, 253, 35);
    gbLength = new GroupBox(this);
    gbLength->setCaption(L::kLength() + QLatin1Char(':'));
    place(gbLength, 40, 69, 69, 67);
    GroupBox2 = new GroupBox(this);
    GroupBox2->setCaption(L::kEndTime() + QLatin1Char(':'));
    place(GroupBox2, 146, 69, 241, 67);
    for (GroupBox* g : {gbLength, GroupBox2}) {
        QFont f = g->font();
        f.setBold(true);
        f.setPointSizeF(10);
        g->setFont(f);
    }

    // Texts and rectangles run in parallel: 0 belongs to the length, 1 to 5 to the end fields in
    // their order, and 6 is the grey line at the top that keeps its own text size.
    const QString texts[7] = {L::kMinutesShort(), L::kDay(),        L::kMonth(),     L::kYear(),
                              L::kHoursShort(),   L::kMinutesShort(), L::kSetEndTime()};
    const QRect labelRects[7] = {{55, 116, 38, 14},  {149, 116, 38, 14}, {194, 116, 41, 14}, {240, 116, 49, 14},
                                 {300, 116, 27, 14}, {339, 116, 27, 14}, {146, 23, 232, 17}};
    for (int i = 0; i < 7; ++i) {
        StaticText1[i] = new Label(this);
        StaticText1[i]->setObjectName(QStringLiteral("StaticText1"));
        StaticText1[i]->setText(texts[i]);
        StaticText1[i]->setTextAlign(2);
        StaticText1[i]->setTextColor(i == 6 ? QColor(0x6B, 0x6B, 0x6B) : QColor(Qt::black));
        if (i < 6)
            StaticText1[i]->setTextSize(12);
        place(StaticText1[i], labelRects[i]);
    }

    efLength = wertField(this, "efLength");
    place(efLength, 52, 91, 45, 22);
    // The order is day, month, year, hour, minute. setEndFields and efEndTime_TextChange rely on
    // these indexes.
    const QRect fieldRects[5] = {{155, 91, 27, 22}, {200, 91, 26, 22}, {245, 91, 39, 22}, {300, 91, 27, 22},
                                 {339, 91, 27, 22}};
    for (int i = 0; i < 5; ++i) {
        efEndTime[i] = wertField(this, "efEndTime");
        efEndTime[i]->setProperty("index", i);
        place(efEndTime[i], fieldRects[i]);
    }
    setTabOrder(efLength, efEndTime[0]);
    for (int i = 0; i < 4; ++i)
        setTabOrder(efEndTime[i], efEndTime[i + 1]);

    pbClose = new PushButton(L::kEndless(), this);
    pbClose->setObjectName(QStringLiteral("pbClose"));
    pbClose->setCancel(true);
    place(pbClose, 29, 159, 105, 20);
    pbClose1 = new OkButtonClass(this);
    pbClose1->setObjectName(QStringLiteral("pbClose1"));
    pbClose1->setCaption(L::kOkButton());
    pbClose1->setDefault(true);
    place(pbClose1, 296, 159, 91, 20);

    connect(efLength, &TextField::TextChange, this, &wEnterStreamRecordingTime::efLength_TextChange);
    for (auto* f : efEndTime)
        connect(f, &TextField::TextChange, this, &wEnterStreamRecordingTime::efEndTime_TextChange);
    connect(pbClose, &PushButton::Action, this, &wEnterStreamRecordingTime::pbClose_Action);
    connect(pbClose1, &PushButton::Action, this, &wEnterStreamRecordingTime::pbClose1_Action);

    // Only the place: the sheet's size is fixed. Control and Command held keep the default place.
    QuarnPrefs::GetPref(QLatin1String(kRecordingTimeKey), this, true, true, false, false);
}

wEnterStreamRecordingTime::~wEnterStreamRecordingTime() {
    QuarnPrefs::SetPref(QLatin1String(kRecordingTimeKey), static_cast<QWidget*>(this));
}

void wEnterStreamRecordingTime::init(const VLCShell& recording, const QDateTime& selectedEventEnd) {
    myDate = recording.CreationDate;
    const Dreambox::State& d = Dreambox::state();
    const QDateTime end = recording.sRef.compare(d.CurrenteServiceReference, Qt::CaseInsensitive) == 0
                              ? d.CurrentEventEndDate
                              : selectedEventEnd;
    if (end.isValid()) {
        setEndFields(end);
        // setEndFields silences this handler, so it is called by hand to work out the length.
        efEndTime_TextChange();
    } else {
        // Here the way is reversed: setting the length fills the end fields through
        // efLength_TextChange.
        efLength->setText(QStringLiteral("10"));
        Beep::beep();
    }
}

void wEnterStreamRecordingTime::setEndFields(const QDateTime& end) {
    const int parts[5] = {end.date().day(), end.date().month(), end.date().year(), end.time().hour(),
                          end.time().minute()};
    // Between the five writes the fields hold a mix of old and new parts; a handler running then
    // would compute a length from that mix and overwrite the one being typed.
    DontFireTimeTextChange = true;
    for (int i = 0; i < 5; ++i)
        efEndTime[i]->setText(QString::number(parts[i]));
    DontFireTimeTextChange = false;
}

void wEnterStreamRecordingTime::efLength_TextChange() {
    if (DontFireLengthTextChange)
        return;
    const qint64 minutes = StreamTexts::leadingNumber(efLength->Text());
    const QDate day = myDate.date();
    // The length is added to the start's minute without splitting off hours or days, and
    // dateFromParts has to carry it: a start at 20:50 and 30 minutes give hour 20, minute 80. The
    // sum is limited before it is narrowed to int.
    const QDateTime end = StreamTexts::dateFromParts(day.year(), day.month(), day.day(), myDate.time().hour(),
                                                     int(std::clamp<qint64>(myDate.time().minute() + minutes,
                                                                            -2000000000, 2000000000)));
    // With no valid end the fields keep their last values.
    if (end.isValid())
        setEndFields(end);
}

void wEnterStreamRecordingTime::efEndTime_TextChange() {
    if (DontFireTimeTextChange)
        return;
    // Limits a part so that the narrowing to int cannot wrap: 999999 typed as the year is passed
    // on as 100000.
    const auto part = [this](int i) {
        return int(std::clamp<qint64>(StreamTexts::leadingNumber(efEndTime[i]->Text()), -100000, 100000));
    };
    const QDateTime end = StreamTexts::dateFromParts(part(2), part(1), part(0), part(3), part(4));
    DontFireLengthTextChange = true;
    // An invalid end empties the length, so that no old number stays beside end fields it does not
    // match.
    efLength->setText(end.isValid() ? QString::number(StreamTexts::lengthInMinutes(myDate, end)) : QString());
    DontFireLengthTextChange = false;
}

bool wEnterStreamRecordingTime::pbClose1_Action() {
    const QString text = efLength->Text().trimmed();
    // An empty length is accepted and gives the same "none" as "Endless".
    if (text.isEmpty()) {
        m_answer.reset();
        accept();
        return true;
    }
    const qint64 minutes = StreamTexts::leadingNumber(text);
    // An end before the start is a mistake, not a recording that stops at once.
    if (minutes < 0) {
        Beep::beep();
        return false;
    }
    // 0 gets this far and is returned as 0, which is not the same as none.
    m_answer = minutes;
    accept();
    return true;
}

void wEnterStreamRecordingTime::pbClose_Action() {
    m_answer.reset();
    reject();
}
