#include "platform/ui/Slider.h"

Slider::Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    connect(this, &QSlider::valueChanged, this, [this] { emit ValueChanged(); });
}

void Slider::resizeEvent(QResizeEvent* e) {
    // The framework lays a slider out by its shape.
    setOrientation(height() > width() ? Qt::Vertical : Qt::Horizontal);
    QSlider::resizeEvent(e);
}
