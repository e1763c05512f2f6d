#pragma once
#include "platform/ui/Dialog.h"
#include <QElapsedTimer>

class GroupBox;
class Label;
class ProgressBar;
class Timer;

// A sheet that shows a message and a bar that fills while it waits, and closes itself after
// the number of seconds its caller gives, measured by the clock (the 10 ms ticks only update
// the bar, so a slow event loop does not stretch the wait).
class wWait : public Dialog {
    Q_OBJECT
public:
    static wWait* instance(QWidget* parent = nullptr);
    // Runs the sheet on window and returns when it has closed itself.
    static void run(const QString& text, qint32 seconds, QWidget* window);

    void init(const QString& text, qint32 n);
    void WaitTimer_Action();
    int count() const { return m_count; }

    GroupBox* GroupBox1;
    Label* labInfotext;
    ProgressBar* ProgressBar1;
    Timer* WaitTimer;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    explicit wWait(QWidget* parent);
    int m_count = 0;
    qint64 m_waitMs = 0;
    QElapsedTimer m_clock;
};
