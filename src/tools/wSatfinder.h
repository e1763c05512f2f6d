#pragma once
#include "platform/ui/Dialog.h"
#include <functional>

#include "receiver/SatFinderClass.h"

class BevelButton;
class CloseButtonClass;
class GroupBox;
class Label;
class ProgressbarQNL;
class Timer;

// The satellite finder: SNR, AGC and BER of the current receiver as three meters, read
// twice a second. Each reading is one job on the receiver work queue, never two at a time;
// a reading that fails (no answer, offline) changes nothing, so the meters never fall to
// zero for want of an answer. The channel label opens the bouquets' channel menu and zaps;
// the SNR button mirrors the meters in the big signal meter.
class wSatfinder : public Dialog {
    Q_OBJECT
public:
    static wSatfinder* instance(QWidget* parent = nullptr);
    static bool isOpen();

    Timer* Timer1;
    Label* stInputTitle;
    GroupBox* GroupBox1;
    Label* stChannel;
    GroupBox* GroupBox2;
    ProgressbarQNL* pbAGC;
    ProgressbarQNL* pbBER;
    Label* StaticText1(int index) const { return index == 1 ? m_agcLabel : index == 2 ? m_berLabel : nullptr; }
    Label* stSNR;
    Label* stAGC;
    Label* stBER;
    ProgressbarQNL* pbSNR;
    BevelButton* bbBig;
    CloseButtonClass* pbClose;

    // One reading, unless one is under way (then nothing).
    void init();
    bool polling() const { return m_polling; }
    // Readings shown so far (tests wait for the next one).
    int readings() const { return m_readings; }
    // Polls that found the receiver offline or got no reading.
    int missedReadings() const { return m_missed; }

    void Timer1_Action();
    bool stChannel_MouseDown(bool playToo);
    void bbBig_Action();
    void pbClose_Action();
    // S toggles the big meter, C opens the channel menu at the label.
    bool Event_KeyDown(const QString& key);
    // Shows a reading (the GUI half of a poll).
    void showReading(const SatFinderClass& reading, bool enigma2);

signals:
    void readingShown();
    void pollEnded();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    explicit wSatfinder(QWidget* parent);
    void setBigMeter(bool open);
    Label* m_agcLabel;
    Label* m_berLabel;
    bool m_polling = false;
    int m_readings = 0;
    int m_missed = 0;
};

// The big signal meter: the finder's readings large enough to read across the room. Closes on
// any key or click; keeps the computer awake while it is open.
class wSatfinderBig : public Dialog {
    Q_OBJECT
public:
    static wSatfinderBig* instance();
    static bool isOpen();
    static void closeIfOpen();
    // Makes the keep-awake object the window owns while it is open (the application's).
    static std::function<QObject*(QObject* parent)>& keepAwake();

    ProgressbarQNL* pbBER;
    Label* stSNR;
    ProgressbarQNL* pbAGC;
    Label* StaticText3;
    Label* stAGC;
    Label* StaticText1;
    Label* stBER;
    ProgressbarQNL* pbSNR;
    Label* StaticText4;
    Label* stClickToClose;
    Label* stChannel;
    QObject* dst = nullptr;

    void showReading(const SatFinderClass& reading);

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    wSatfinderBig();
};
