/*
 * Builds a modal sheet that edits a recording's meta text, or just a name, and hands the result
 * back as a string. ask() picks the mode: init() parses the text into metaLines and fills the
 * fields, while initNameOnly() hides the boxes it does not need. OK reads the fields back and, in
 * meta mode, writes them into metaLines, whose text becomes the answer; a refused entry beeps and
 * leaves the sheet open. The mode is not stored: OK reads it from the visibility of the type box.
 */
#include "movies/wRenameMovie.h"

#include "movies/tools/ToolSheet.h"
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Beep.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "ui/ccOkCancel.h"

#include <QEvent>
#include <climits>
#include <QPointer>

namespace {

Label* renameLabel(QWidget* parent, const QString& text, int size, bool bold, const QColor& color = Qt::black) {
    auto* l = new Label(text, parent);
    l->setTextAlign(Label::AlignCenter);
    l->setBold(bold);
    l->setTextSize(size);
    l->setTextColor(color);
    return l;
}

} // namespace

std::function<void(QWidget*, const QStringList&, std::function<void(std::optional<QStringList>)>)>&
wRenameMovie::tagChooser() {
    // One chooser for the whole program, handed out by reference, so assigning to the result of
    // tagChooser() installs it. It starts empty, and until it is set a click on the tags does
    // nothing.
    static std::function<void(QWidget*, const QStringList&, std::function<void(std::optional<QStringList>)>)> f;
    return f;
}

wRenameMovie::wRenameMovie(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    setWindowTitle(QStringLiteral("Rename Movie"));
    using namespace Placement;
    namespace L = LanguageConstants;
    ToolSheet::setUp(this, parent, QSize(300, 370));
    const QColor grey(0x5E, 0x5E, 0x5E);

    StaticText1 = renameLabel(this, L::kRenamingMovie(), 14, true, grey);
    place(StaticText1, 0, 11, 300, 20);
    const QString captions[3] = {L::kName(), L::kType(), L::kDate()};
    // Sheet coordinates for name, type and date. The date box begins at (20, 251); the 20 and 251
    // subtracted further down must change with it.
    const QRect boxes[3] = {{20, 41, 260, 58}, {20, 103, 260, 58}, {20, 251, 260, 68}};
    for (int i = 0; i < 3; ++i) {
        GroupBox1[i] = new GroupBox(captions[i] + ':', this);
        place(GroupBox1[i], boxes[i]);
    }
    // A child of its box, so it is placed relative to the box and vanishes when the box is hidden.
    efName = new TextField(GroupBox1[0]);
    efName->setGeometry(11, 25, 238, 22);
    efType = new TextField(GroupBox1[1]);
    efType->setGeometry(11, 25, 238, 22);

    GroupBox2 = new GroupBox(QStringLiteral("Tags:"), this);
    place(GroupBox2, 20, 164, 260, 75);
    efTags = new TextArea(GroupBox2);
    efTags->setGeometry(8, 22, 241, 44);
    efTags->setReadOnly(true);
    // Mouse presses in a scrolling text widget arrive at its viewport, so the filter has to sit
    // there and not on efTags.
    efTags->viewport()->installEventFilter(this);

    // The date row: day "." month "." year "/" hour ":" minutes, captions under the fields.
    QWidget* date = GroupBox1[2];
    const auto field = [date](int left, int width, const QString& text) {
        auto* f = new TextField(date);
        // From sheet to box coordinates: the day field at 31, 276 lands at 11, 25 inside the date
        // box.
        f->setGeometry(left - 20, 276 - 251, width, 22);
        f->setText(text);
        return f;
    };
    // Filler values: init() overwrites all five fields, and in name-only mode their box is hidden.
    efDay = field(31, 27, QStringLiteral("12"));
    efMonth = field(70, 27, QString());
    efYear = field(109, 41, QStringLiteral("2000"));
    efHour = field(182, 27, QStringLiteral("12"));
    efMinutes = field(227, 27, QStringLiteral("12"));
    const struct {
        const char* text;
        int left, top, width, height;
    } marks[] = {{".", 58, 284, 10, 14}, {".", 98, 284, 10, 14}, {"/", 160, 276, 10, 22}, {":", 213, 276, 10, 22}};
    for (const auto& m : marks)
        renameLabel(date, QString::fromLatin1(m.text), 14, true)->setGeometry(m.left - 20, m.top - 251, m.width, m.height);
    const struct {
        QString text;
        int left, width;
    } captionsBelow[] = {{L::kDay(), 31, 26}, {L::kMonth(), 66, 36}, {L::kYear(), 112, 36},
                         {L::kHoursShort(), 175, 43}, {L::kMinutesShort(), 221, 41}};
    for (const auto& c : captionsBelow)
        renameLabel(date, c.text, 10, true, grey)->setGeometry(c.left - 20, 300 - 251, c.width, 14);

    ccOkCancel1 = new ccOkCancel(this);
    place(ccOkCancel1, 86, 336, 202, 22, LockLeft | LockBottom);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wRenameMovie::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &wRenameMovie::ccOkCancel1_CancelAction);
}

void wRenameMovie::init(const QString& text) {
    metaLines = RecordingMeta::fromBytes(text.toUtf8());
    // A text of two lines still gets its date line (read as 0).
    metaLines.prepareForDialog();
    efName->setText(metaLines.line(1));
    efType->setText(metaLines.line(2));
    if (metaLines.hasTagsLine())
        efTags->setText(metaLines.tags());
    const QDateTime d = Globals::UnixTimeStampToDate(double(metaLines.unixTime()));
    efDay->setText(QString::number(d.date().day()));
    efMonth->setText(QString::number(d.date().month()));
    efYear->setText(QString::number(d.date().year()));
    efHour->setText(QString::number(d.time().hour()));
    efMinutes->setText(QString::number(d.time().minute()));
}

void wRenameMovie::initNameOnly(const QString& name) {
    // Hiding the type box is also what tells OK to return the bare name. The name box ends at 99;
    // the buttons keep their 12 pixels from the bottom edge, so at a height of 145 they start at
    // 111, just below it.
    GroupBox1[1]->setVisible(false);
    GroupBox1[2]->setVisible(false);
    GroupBox2->setVisible(false);
    // The buttons follow the bottom edge by their lock; moved by hand as well, they went off the sheet.
    setFixedSize(300, 145);
    efName->setText(name);
}

void wRenameMovie::ccOkCancel1_OkAction() {
    // Trimming serves this test alone; the name is stored with its spaces as typed.
    if (efName->Text().trimmed().isEmpty()) {
        Beep::beep();
        return;
    }
    // isVisibleTo asks whether the box was hidden explicitly, so the mode is right even while the
    // sheet itself is not on screen.
    if (GroupBox1[1]->isVisibleTo(this)) {
        // The typed fields on the old date: its seconds stay; values beyond a field's range
        // carry into the next larger unit.
        const QDateTime old = Globals::UnixTimeStampToDate(double(metaLines.unixTime()));
        const auto number = [](TextField* f) { return RecordingMeta::leadingNumber(f->Text()); };
        // Starting from 1 January and adding months before days lets odd entries carry: 31.2.2023
        // becomes 1 February plus 30 days, 3 March. Year 0 does not exist for QDate, so it gives
        // an invalid date, refused below.
        QDateTime d(QDate(int(number(efYear)), 1, 1), QTime(0, 0), Qt::UTC);
        d = d.addMonths(number(efMonth) - 1).addDays(number(efDay) - 1);
        d = d.addSecs(number(efHour) * 3600 + number(efMinutes) * 60 + old.time().second());
        // The time line holds 32 bits of seconds; a date that cannot be written is refused.
        const qint64 seconds = d.isValid() ? d.toSecsSinceEpoch() : 0;
        // One day is kept free at both ends of the 32-bit range; the latest time accepted is 18
        // January 2038, 03:14:07 UTC.
        if (!d.isValid() || seconds < qint64(INT32_MIN) + 86400 || seconds > qint64(INT32_MAX) - 86400) {
            Beep::beep();
            return;
        }
        // Nothing is written to metaLines before the checks have passed, so a refused OK leaves
        // the old date and its seconds for the next try.
        metaLines.setLine(1, efName->Text());
        metaLines.setLine(2, efType->Text());
        if (metaLines.hasTagsLine())
            metaLines.setTags(efTags->Text());
        metaLines.setUnixTime(Globals::DateToUnixTimeStamp(d));
        m_answer = metaLines.text();
    } else {
        m_answer = efName->Text();
    }
    accept();
}

void wRenameMovie::ccOkCancel1_CancelAction() {
    m_answer.clear();
    reject();
}

void wRenameMovie::efTags_MouseDown() {
    if (!tagChooser())
        return;
    // The chooser may answer after the sheet, a local variable of ask(), is gone; the guarded
    // pointer is then null and the answer is dropped.
    QPointer<wRenameMovie> self(this);
    tagChooser()(this, efTags->Text().split(QLatin1Char(' '), Qt::SkipEmptyParts),
                 [self](std::optional<QStringList> tags) {
                     // No value means cancelled and keeps the tags, whereas an empty list is a
                     // choice and clears them.
                     if (!self || !tags)
                         return;
                     self->efTags->setText(tags->join(QLatin1Char(' ')));
                     emit self->tagsChosen();
                 });
}

bool wRenameMovie::eventFilter(QObject* o, QEvent* e) {
    if (o == efTags->viewport() && e->type() == QEvent::MouseButtonPress)
        efTags_MouseDown();
    return QDialog::eventFilter(o, e);
}

QString wRenameMovie::ask(QWidget* parent, const QString& metaText, const QString& name) {
    wRenameMovie w(parent);
    // An empty meta text selects name-only mode; name is ignored otherwise.
    if (metaText.isEmpty())
        w.initNameOnly(name);
    else
        w.init(metaText);
    w.exec();
    return w.answer();
}
