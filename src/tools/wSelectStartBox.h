#pragma once
#include <functional>

#include "ui/ResizeableSheetWindow.h"

class DropOnRowListbox;
class Label;
class OkButtonClass;
class PushButton;

// The receiver choice at start-up: the receivers of the receiver list, pinged all at once when
// the availability check is on (a picture tells which answered), the last used one preselected.
// OK makes the chosen receiver current; "Stay Offline" leaves the program offline.
//
// Each ping is a child process of the window, started and answered on the GUI thread; closing
// the window ends the pings that still run.
class wSelectStartBox : public ResizeableSheetWindow {
    Q_OBJECT
public:
    static wSelectStartBox* instance(QWidget* parent = nullptr);
    ~wSelectStartBox() override;
    static bool isOpen();

    Label* stHeading;
    DropOnRowListbox* lbBoxes;
    PushButton* pbOffline;
    OkButtonClass* pbOk;
    bool StayOffline = false;

    void lbBoxes_Change();
    void pbOk_Action();
    void pbOffline_Action();
    // All pings have answered (or none ran).
    bool tested() const { return m_pending == 0; }
    // The ping's time-out for an address: 1 s for a dotted IPv4 address, 5 s otherwise.
    static int pingSeconds(const QString& address);

    // What the choice does (the application: select the receiver row); row -1 stays offline.
    static std::function<void(int row)>& chosen();

signals:
    void Tested();
    // The window has closed and the choice has been applied.
    void Closed();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    explicit wSelectStartBox(QWidget* parent);
    void startPing(int row, const QString& address);
    void rowTested(int row, bool answered);
    void preselect();
    bool checkOn() const;
    int m_pending = 0;
    bool m_closed = false;
};
