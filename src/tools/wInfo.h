#pragma once
#include "platform/ui/Dialog.h"
#include <QPointer>
#include <functional>

#include "core/GlobalsHooks.h"

class GroupBox;
class Label;
class PushButton;
class Timer;

// The program's one window for short notices, waits and progress texts: a sheet over a
// parent window that does not hold up the code that showed it. A wait without a button can
// be closed with Esc once "Press [esc] to close" shows, 40 seconds after the text was last set
// through setText, or at any time with Option (Alt) held.
class wInfo : public Dialog {
    Q_OBJECT
public:
    // The one instance; a fresh one when none is open.
    static wInfo* instance();
    static bool isOpen();
    // What Globals::ShowInfo and Globals::CloseInfoWindow ask for.
    static void show(const Globals::InfoRequest& request);
    static void closeIfOpen();

    GroupBox* GroupBox1;
    Label* stInfo;
    Label* lEscToClose;
    PushButton* OkButton;
    Timer* tPressEsc;
    Timer* tClose;

    // Sets the text and starts the 40-second countdown of the Esc hint afresh.
    void setText(const QString& text);
    QString Text() const;
    void ShowTheOkButton();
    // Restarts the current receiver (Enigma1) or its GUI (Enigma2) through the telnet client;
    // the window closes when the session has ended. done gets the outcome.
    void RestartBoxOrEnigma(std::function<void(bool ok, const QString& error)> done = {});

    void OkButton_Action();
    void tPressEsc_Action();
    void tClose_Action();

    // Shows the window within the parent without waiting.
    void ShowWithin(QWidget* parent);

    // Milliseconds until the Esc hint shows.
    static constexpr int kEscHintMs = 40000;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    wInfo();
    // Modal on its parent from now on (shown anew when it showed modeless), and in front; where
    // a message is open over the parent, once that has gone.
    void becomeModal();
    QWidget* otherModalOverParent() const;
    void waitUntilGone(QWidget* other);
    void becomeModalAfterAMessage();
    bool eventFilter(QObject* watched, QEvent* e) override;
    QPointer<QWidget> m_blockedBy;
    // Set for work that can be stopped: the user closing the window (not closeIfOpen) calls it.
    std::function<void()> m_cancelled;
};
