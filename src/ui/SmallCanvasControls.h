#pragma once
#include <QDateTime>
#include <QPixmap>

#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabPanel.h"

class TextField;

// An on/off switch drawn as an LED picture; every press flips it. It raises nothing.
class OvalButtom : public Canvas {
    Q_OBJECT
public:
    explicit OvalButtom(QWidget* parent = nullptr) : Canvas(parent) {}
    QColor OnColor;
    QColor OffColor;
    bool Value() const { return m_value; }
    void setValue(bool v);

protected:
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;

private:
    bool m_value = false;
};

// A tab panel that tells its owner which tab was showing before a press changes it.
class TabPanelQNL : public TabPanel {
    Q_OBJECT
public:
    explicit TabPanelQNL(QWidget* parent = nullptr) : TabPanel(parent) {}

signals:
    void ActionBeforeValueChanged(int value);

protected:
    bool Event_MouseDown(int x, int y) override;
};

// A canvas that keeps every press to itself and remembers the last release; the owner gets
// Paint and DoubleClick, not MouseDown or MouseUp.
class DoubleClickCanvas : public Canvas {
    Q_OBJECT
public:
    explicit DoubleClickCanvas(QWidget* parent = nullptr) : Canvas(parent) {}
    qint64 lastClickTicks = 0;
    int lastClickX = 0;
    int lastClickY = 0;

protected:
    bool Event_MouseDown(int, int) override { return true; }
    void Event_MouseUp(int x, int y) override;
};

// A canvas whose presses go to the owner's onMouseDown as usual and whose double clicks
// arrive as DoubleClick; it keeps the time of the last single click.
class DoubleClickCanvasQNL : public Canvas {
    Q_OBJECT
public:
    explicit DoubleClickCanvasQNL(QWidget* parent = nullptr) : Canvas(parent) {}
    int DoubleClickTime = 30;

protected:
    bool Event_MouseDown(int x, int y) override;

private:
    qint64 m_clickTicks = 0;
};

// A label underlined while the mouse is over it (while it is enabled), so it reads as a link.
class AutoUnderlineLabel : public Label {
    Q_OBJECT
public:
    explicit AutoUnderlineLabel(QWidget* parent = nullptr) : Label(parent) {}
    AutoUnderlineLabel(const QString& text, QWidget* parent = nullptr) : Label(text, parent) {}

protected:
    void Event_MouseEnter() override;
    void Event_MouseExit() override;
};

// A label that changes the whole number of a linked field by dragging: every 5 points of
// horizontal movement is one step from the number at the press, never below 0. Action
// carries the new number (the owner writes it into the field). Option-click sets the field
// to "0".
class ScrubText : public Label {
    Q_OBJECT
public:
    explicit ScrubText(QWidget* parent = nullptr);
    QPointer<TextField> myEditField;
    // The number for a pointer at screen x, for a press at xClick with the field at initial.
    static int valueFor(int x, int xClick, int initial);

signals:
    void Action(int value);

protected:
    void Event_Open() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool m_dragging = false;
    int m_xClick = 0;
    int m_lastX = 0;
    int m_initialValue = 0;
};

// A date with the localized week-day abbreviation and a one-line time stamp.
class DateQNL {
public:
    DateQNL() : m_when(QDateTime::currentDateTime()) {}
    explicit DateQNL(const QDateTime& when) : m_when(when) {}
    QDateTime dateTime() const { return m_when; }
    // The field of LanguageConstants::kWeekDayString for the day (Sunday first), untrimmed.
    QString WeekDay() const;
    // Short date, " | ", long time, in the user's formats.
    QString TimeStamp() const;

private:
    QDateTime m_when;
};
