#include "platform/ui/ProgressBar.h"

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

Slider::Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    connect(this, &QSlider::valueChanged, this, [this] { emit ValueChanged(); });
}

void Slider::resizeEvent(QResizeEvent* e) {
    // The framework lays a slider out by its shape.
    setOrientation(height() > width() ? Qt::Vertical : Qt::Horizontal);
    QSlider::resizeEvent(e);
}

DisclosureTriangle::DisclosureTriangle(QWidget* parent) : QToolButton(parent) {
    setCheckable(true);
    setAutoRaise(true);
    setArrowType(Qt::RightArrow);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::toggled, this,
            [this](bool open) { setArrowType(open ? Qt::DownArrow : Qt::RightArrow); });
    connect(this, &QToolButton::clicked, this, [this] { emit Action(); });
}

Timer::Timer(QObject* parent) : QTimer(parent) {
    connect(this, &QTimer::timeout, this, [this] {
        if (m_mode == ModeSingle)
            m_mode = ModeOff;
        emit Action();
    });
}

void Timer::setMode(int mode) {
    m_mode = mode;
    if (mode == ModeOff) {
        stop();
        return;
    }
    setSingleShot(mode == ModeSingle);
    start();
}

void Timer::Reset() {
    if (m_mode != ModeOff)
        start();
}
