#pragma once
#include <QProgressBar>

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
