#pragma once
#include <QProgressBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

class ControlLifecycle;

// The framework's progress bar: Value from 0 to Maximum; Maximum 0 shows an indefinite bar.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);
    int Value() const { return value(); }
    void setValue(int v) { QProgressBar::setValue(qBound(0, v, qMax(0, maximum()))); }
    int Maximum() const { return maximum(); }
    void setMaximum(int m) { setRange(0, qMax(0, m)); }
};

// The framework's slider; ValueChanged follows every change of Value.
class Slider : public QSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget* parent = nullptr);
    int Value() const { return value(); }
    void setValue(int v) { QSlider::setValue(v); }
    int Minimum() const { return minimum(); }
    void setMinimum(int v) { QSlider::setMinimum(v); }
    int Maximum() const { return maximum(); }
    void setMaximum(int v) { QSlider::setMaximum(v); }
    int LineStep() const { return singleStep(); }
    void setLineStep(int v) { setSingleStep(v); }
    int PageStep() const { return pageStep(); }
    void setPageStep(int v) { QSlider::setPageStep(v); }
    // While false, ValueChanged comes only when the user lets go of the knob.
    bool LiveScroll() const { return hasTracking(); }
    void setLiveScroll(bool on) { setTracking(on); }

signals:
    void ValueChanged();

protected:
    void resizeEvent(QResizeEvent* e) override;
};

// The framework's disclosure triangle: Value open or closed, Action on a click.
class DisclosureTriangle : public QToolButton {
    Q_OBJECT
public:
    explicit DisclosureTriangle(QWidget* parent = nullptr);
    bool Value() const { return isChecked(); }
    void setValue(bool open) { setChecked(open); }

signals:
    void Action();
};

// The framework's timer as a control: Mode 0 off, 1 fires once, 2 fires repeatedly, every
// Period milliseconds; setting the mode (re)starts it.
class Timer : public QTimer {
    Q_OBJECT
public:
    enum Modes { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };
    explicit Timer(QObject* parent = nullptr);

    int Mode() const { return m_mode; }
    void setMode(int mode);
    int Period() const { return interval(); }
    void setPeriod(int ms) { setInterval(ms); }
    // Starts the period afresh.
    void Reset();

signals:
    void Action();

private:
    int m_mode = ModeOff;
};
