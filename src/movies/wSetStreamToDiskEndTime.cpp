/*
 * Lets the user set when a running recording ends, by length or by end time, and keeps the two
 * entries in step. init() stores the recording and sets the length field; the resulting text
 * change fills the five end fields. From then on an edit on one side recomputes the other, with
 * two flags stopping the programmed changes from echoing back. OK writes the end to the
 * recording's EndDate, and until then the recording is untouched. The static functions hold the
 * date arithmetic and use no widget.
 */
#include "movies/wSetStreamToDiskEndTime.h"

#include "movies/tools/ToolSheet.h"
#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "movies/RecordingMeta.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "receiver/VLCShell.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/ccOkCancel.h"
#include "core/ShortDateTimeTexts.h"

#include <QLocale>
#include <cmath>

namespace {

// The constructor reads the window's bounds under this key; closeEvent() and edit() write them.
const QString kEndTimeBoundsKey = QStringLiteral("setRecordToDiskEndTime");

qint64 fieldValue(const NumbersLettersOnlyEditField* f) {
    return RecordingMeta::leadingNumber(f->Text());
}

} // namespace

QDateTime wSetStreamToDiskEndTime::endAfter(const QDateTime& start, qint64 minutes) {
    // Counting from the full hour drops the start's seconds: a start at 20:47:30 with 60 minutes
    // gives 20:00 plus 107 minutes, 21:47:00.
    const QDateTime hour(start.date(), QTime(start.time().hour(), 0), start.timeSpec());
    return hour.addSecs((start.time().minute() + minutes) * 60);
}

std::optional<QDateTime> wSetStreamToDiskEndTime::endOf(qint64 day, qint64 month, qint64 year, qint64 hour,
                                                        qint64 minute) {
    // Checked before the cast to int below, which could turn a huge number into a plausible year.
    // QDate has no year 0.
    if (year < -9999 || year > 9999 || year == 0)
        return std::nullopt;
    const QDate first(int(year), 1, 1);
    if (!first.isValid())
        return std::nullopt;
    // The bound of 120000 months, 10000 years, keeps the cast to int in range. Days are added to
    // the first of the month, so 31.4. becomes 1.5.; an hour of 24 likewise carries to midnight of
    // the next day.
    const QDate date = first.addMonths(int(qBound(qint64(-120000), month - 1, qint64(120000)))).addDays(day - 1);
    const QDateTime end = QDateTime(date, QTime(0, 0)).addSecs(hour * 3600 + minute * 60);
    return end.isValid() ? std::optional<QDateTime>(end) : std::nullopt;
}

qint64 wSetStreamToDiskEndTime::lengthBetween(const QDateTime& start, const QDateTime& end) {
    // Rounding makes up for the seconds endAfter() drops: from 20:47:20 to 21:47:00 is 3580
    // seconds, 59.67 minutes, shown as 60. The result is negative when end lies before start.
    return qint64(std::llround(double(start.secsTo(end)) / 60.0));
}

wSetStreamToDiskEndTime::wSetStreamToDiskEndTime(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    using namespace Placement;
    namespace L = LanguageConstants;
    ToolSheet::setUp(this, parent, QSize(418, 195));
    setWindowTitle(QStringLiteral("Recording End"));

    const auto label = [this](const QString& text, int left, int top, int width, int height, int align) {
        auto* l = new Label(text, this);
        l->setTextAlign(align);
        l->setTextSize(12);
        place(l, left, top, width, height);
        return l;
    };
    Label* heading = label(L::kSetEndTime(), 89, 14, 245, 17, Label::AlignCenter);
    heading->setTextColor(QColor(0x6B, 0x6B, 0x6B));
    label(QStringLiteral("Recording started:"), 40, 36, 115, 14, Label::AlignRight);
    stRecordingStart = label(QString(), 164, 36, 223, 14, Label::AlignLeft);

    auto* gbLength = new GroupBox(L::kDuration() + ':', this);
    place(gbLength, 40, 69, 69, 67);
    auto* GroupBox2 = new GroupBox(L::kEndTime() + ':', this);
    place(GroupBox2, 143, 69, 244, 67);
    const auto field = [this](int left, int width) {
        auto* f = new NumbersLettersOnlyEditField(this);
        f->AllowNumbers = true;
        f->BeepOnError = true;
        place(f, left, 91, width, 22);
        return f;
    };
    efLength = field(52, 45);
    label(L::kMinutesShort(), 55, 116, 38, 14, Label::AlignCenter);
    const int lefts[5] = {152, 194, 237, 306, 344};
    const int widths[5] = {27, 27, 39, 27, 27};
    for (int i = 0; i < 5; ++i)
        efEndTime[i] = field(lefts[i], widths[i]);
    label(L::kDay(), 146, 116, 38, 14, Label::AlignCenter);
    label(L::kMonth(), 185, 116, 41, 14, Label::AlignCenter);
    label(L::kYear(), 233, 116, 49, 14, Label::AlignCenter);
    label(L::kHoursShort(), 303, 116, 31, 14, Label::AlignCenter);
    label(L::kMinutesShort(), 344, 116, 31, 14, Label::AlignCenter);
    // Fields and captions are children of the sheet and not of the boxes, so the boxes go to the
    // bottom of the stacking order, where they cannot cover them.
    gbLength->lower();
    GroupBox2->lower();
    setTabOrder(efLength, efEndTime[0]);
    for (int i = 0; i < 4; ++i)
        setTabOrder(efEndTime[i], efEndTime[i + 1]);

    ccOkCancel1 = new ccOkCancel(this);
    place(ccOkCancel1, 199, 157, 202, 22);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wSetStreamToDiskEndTime::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &QDialog::reject);
    // These signals fire for setText() as well as for typing. init() relies on that to fill the
    // end fields, and the handlers need their flags because of it.
    connect(efLength, &TextField::textChanged, this, [this] { efLength_TextChange(); });
    for (int i = 0; i < 5; ++i)
        connect(efEndTime[i], &TextField::textChanged, this, [this, i] { efEndTime_TextChange(i); });

    QuarnPrefs::GetPref(kEndTimeBoundsKey, this, true, true, true, true);
}

void wSetStreamToDiskEndTime::init(VLCShell* shell) {
    // Must be set before the length field is filled below, since the handler that derives the end
    // returns early without a recording. With a null shell the fields stay empty.
    myVLCShell = shell;
    if (!shell)
        return;
    const QDateTime start = shell->CreationDate;
    const QLocale locale = QLocale::system();
    stRecordingStart->setText(locale.toString(start.date(), QLocale::ShortFormat) + QStringLiteral(" - ") +
                              ShortDateTimeTexts::shortTime(start.time(), locale));
    // An end set earlier is shown as its length; a recording without one is offered an hour.
    efLength->setText(shell->EndDate.isValid() ? QString::number(lengthBetween(start, shell->EndDate))
                                               : QStringLiteral("60"));
}

void wSetStreamToDiskEndTime::efLength_TextChange() {
    if (DontFireLengthTextChange || !myVLCShell)
        return;
    const QDateTime end = endAfter(myVLCShell->CreationDate, fieldValue(efLength));
    // Without the flag each setText() would compute a length from a half-changed date. Going from
    // 31.1. to 1.2., the day alone would give 1.1. and overwrite the length being typed.
    DontFireTimeTextChange = true;
    efEndTime[0]->setText(QString::number(end.date().day()));
    efEndTime[1]->setText(QString::number(end.date().month()));
    efEndTime[2]->setText(QString::number(end.date().year()));
    efEndTime[3]->setText(QString::number(end.time().hour()));
    efEndTime[4]->setText(QString::number(end.time().minute()));
    DontFireTimeTextChange = false;
}

std::optional<QDateTime> wSetStreamToDiskEndTime::fieldsEnd() const {
    return endOf(fieldValue(efEndTime[0]), fieldValue(efEndTime[1]), fieldValue(efEndTime[2]),
                 fieldValue(efEndTime[3]), fieldValue(efEndTime[4]));
}

void wSetStreamToDiskEndTime::efEndTime_TextChange(int) {
    if (DontFireTimeTextChange || !myVLCShell)
        return;
    // All five fields are read again whichever one changed, so the index is not needed.
    const auto end = fieldsEnd();
    DontFireLengthTextChange = true;
    // An end that is no date (a year being typed as 0) leaves no length, which OK refuses.
    efLength->setText(end ? QString::number(lengthBetween(myVLCShell->CreationDate, *end)) : QString());
    DontFireLengthTextChange = false;
}

void wSetStreamToDiskEndTime::ccOkCancel1_OkAction() {
    const auto end = fieldsEnd();
    // Both sides are tested, but the value stored is the end from the five fields; the length only
    // has to be at least one minute.
    if (fieldValue(efLength) < 1 || !end) {
        if (showMessage)
            showMessage(QStringLiteral("Wrong recording length!"));
        else
            Globals::ShowInfo(QStringLiteral("Wrong recording length!"), this, QString());
        return;
    }
    if (myVLCShell)
        myVLCShell->EndDate = *end;
    accept();
}

void wSetStreamToDiskEndTime::closeEvent(QCloseEvent* e) {
    QuarnPrefs::SetPref(kEndTimeBoundsKey, static_cast<QWidget*>(this));
    QDialog::closeEvent(e);
}

bool wSetStreamToDiskEndTime::edit(VLCShell& recording, QWidget* parent) {
    wSetStreamToDiskEndTime w(parent);
    w.init(&recording);
    const bool ok = w.exec() == QDialog::Accepted;
    // QDialog's accept and reject hide the window without a close event, so closeEvent() does not
    // cover these endings and the bounds are stored here too.
    QuarnPrefs::SetPref(kEndTimeBoundsKey, static_cast<QWidget*>(&w));
    return ok;
}
