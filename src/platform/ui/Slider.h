#pragma once
#include <QSlider>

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
