#pragma once
#include <QPointer>
#include <QWidget>

class ControlLifecycle;
class PushButton;

// Cancel and OK at the bottom right of a dialog (202 x 22): OK is the default button (Return
// and Enter press it), Cancel the cancel button (Escape). A press raises OkAction or
// CancelAction; what they mean is the owner's business.
//     ccOkCancel1 = new ccOkCancel(this);
//     Placement::place(ccOkCancel1, 52, 86, 202, 22, LockRight | LockBottom);
//     connect(ccOkCancel1, &ccOkCancel::OkAction, this, &InputWindow::ccOkCancel1_OkAction);
class ccOkCancel : public QWidget {
    Q_OBJECT
public:
    explicit ccOkCancel(QWidget* parent = nullptr);

    PushButton* pbOk() const { return m_ok; }
    PushButton* pbCancel() const { return m_cancel; }
    // Presses a button from code, as a click does.
    void PushActionButton();
    void PushCancelButton();

    void open();
    void close();

signals:
    void OkAction();
    void CancelAction();
    void Open();
    void Close();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void watchWindow();
    PushButton* m_ok;
    PushButton* m_cancel;
    ControlLifecycle* m_life;
    QPointer<QWidget> m_window;
};
