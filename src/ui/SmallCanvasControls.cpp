/*
 * Small controls that answer mouse events by changing a little state of their own or sending a
 * signal, plus a date formatter that touches no control. In the scrub label, press, move and
 * release share one drag state; the press comes first because it stores the position and number
 * that later moves are measured from.
 */
#include "ui/SmallCanvasControls.h"

#include <QLocale>
#include <QMouseEvent>

#include "core/QuarnPrefs.h"
#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Ticks.h"

// ---- OvalButtom ----
void OvalButtom::setValue(bool v) {
    m_value = v;
    Refresh();
}

void OvalButtom::Event_Paint(Graphics& g) {
    g.DrawPicture(m_value ? LED_on_pic() : LED_off_pic(), 0, 0);
}

bool OvalButtom::Event_MouseDown(int, int) {
    setValue(!m_value);
    return true;
}

// ---- TabPanelQNL ----
bool TabPanelQNL::Event_MouseDown(int x, int y) {
    // Sent before the base class handles the press, so Value() still gives the old tab here.
    emit ActionBeforeValueChanged(Value());
    return TabPanel::Event_MouseDown(x, y);
}

// ---- DoubleClickCanvas ----
void DoubleClickCanvas::Event_MouseUp(int x, int y) {
    lastClickTicks = Ticks::now();
    lastClickX = x;
    lastClickY = y;
}

// ---- DoubleClickCanvasQNL ----
bool DoubleClickCanvasQNL::Event_MouseDown(int x, int y) {
    const qint64 now = Ticks::now();
    // A second press within DoubleClickTime stores 0, so a third quick press counts as a new
    // single click instead of pairing with the second.
    m_clickTicks = now - m_clickTicks < DoubleClickTime ? 0 : now;
    return Canvas::Event_MouseDown(x, y);
}

// ---- AutoUnderlineLabel ----
void AutoUnderlineLabel::Event_MouseEnter() {
    if (!isEnabled())
        return;
    setUnderline(true);
    Label::Event_MouseEnter();
}

void AutoUnderlineLabel::Event_MouseExit() {
    if (!isEnabled())
        return;
    setUnderline(false);
    Label::Event_MouseExit();
}

// ---- ScrubText ----
ScrubText::ScrubText(QWidget* parent) : Label(parent) {}

void ScrubText::Event_Open() {
    Label::Event_Open();
    setCursor(Qt::SizeHorCursor);
}

int ScrubText::valueFor(int x, int xClick, int initial) {
    // The fraction is cut off after the sum: 12 points to the right of the press, starting from 7,
    // gives 9.4 and so 9.
    return qMax(0, int((x - xClick) / 5.0 + initial));
}

void ScrubText::mousePressEvent(QMouseEvent* e) {
    if (Keyboard::optionKey() || e->modifiers().testFlag(Qt::AltModifier)) {
        if (myEditField)
            myEditField->setText("0");
        m_dragging = false;
        return;
    }
    // Screen coordinates keep the distance right even if the label itself moves during the drag.
    m_xClick = int(e->globalPosition().x());
    m_initialValue = myEditField ? int(QuarnPrefs::Val(myEditField->Text())) : 0;
    m_dragging = true;
}

void ScrubText::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging) {
        Label::mouseMoveEvent(e);
        return;
    }
    const int x = int(e->globalPosition().x());
    // A purely vertical move keeps x and sends nothing, except at x 0, which is also the starting
    // value of m_lastX.
    if (x != m_lastX || m_lastX == 0)
        emit Action(valueFor(x, m_xClick, m_initialValue));
    m_lastX = x;
}

void ScrubText::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

// ---- DateQNL ----
QString DateQNL::WeekDay() const {
    // Qt counts Monday 1 .. Sunday 7; the list starts with Sunday.
    const int day = m_when.date().dayOfWeek() % 7; // Sunday 0
    const QStringList fields = LanguageConstants::kWeekDayString().split(',');
    // value() gives an empty string if the list has fewer fields than the day needs.
    return fields.value(day);
}

QString DateQNL::TimeStamp() const {
    const QLocale loc;
    return loc.toString(m_when.date(), QLocale::ShortFormat) + " | " +
           loc.toString(m_when.time(), QLocale::LongFormat);
}
