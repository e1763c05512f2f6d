#pragma once
#include "platform/ui/Dialog.h"

#include "receiver/BoxSearch.h"

class BevelButton;
class CancelButtonClass;
class Canvas;
class GroupBox;
class Label;
class Listbox;
class ProgressBar;
class PushButton;

// The sheet in which the local-network search runs: its progress, then the receivers found
// that are not in the receiver list. "Use IP" puts a found address into the selected
// receiver; "Send Message to Box" shows the address on that receiver's screen; Cancel stops a
// running search and closes. One sheet at a time; each opening searches anew.
class wSearchBoxes : public Dialog {
    Q_OBJECT
public:
    static wSearchBoxes* instance(QWidget* parent = nullptr);
    static bool exists();

    // The current receiver's address and generation when the sheet opened.
    QString orgIP;
    QString orgBoxOS;

    GroupBox* GroupBox1;
    Label* stHeading;
    Listbox* lbNewBoxes;
    Canvas* cvButtons;
    CancelButtonClass* pbCancel;
    PushButton* pbUseIP;
    Label* StaticText1;
    BevelButton* bbSendMessage;
    ProgressBar* pbProgress;

    // Starts the search (the sheet's open handling); showModalWithin runs it and waits for
    // the sheet to close.
    void Event_Open();
    void showModalWithin(QWidget* parent);

    void lbNewBoxes_Change();
    void pbCancel_Action();
    void pbUseIP_Action();
    void bbSendMessage_Action();

    BoxSearch* search() const { return m_search; }

signals:
    // The search has ended (not after a cancel).
    void searchEnded();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    explicit wSearchBoxes(QWidget* parent);
    void phase(BoxSearch::Phase phase);
    void ended(bool cancelled);

    BoxSearch* m_search;
    bool m_addressTaken = false;
};
