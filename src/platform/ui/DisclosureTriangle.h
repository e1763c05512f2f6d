#pragma once
#include <QToolButton>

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
