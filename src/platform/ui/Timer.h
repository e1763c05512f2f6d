#pragma once
#include <QTimer>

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
