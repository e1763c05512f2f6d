#pragma once
#include <QDialog>

// The program's dialogs and sheets. Every way one closes but its OK goes through its close
// handling (closeEvent), which may keep it open: Escape, a Cancel wired to reject(), the
// close box and File > Close alike. QDialog's own Escape and reject() would hide it without.
class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void reject() override;

    // A window that only tells (a progress, an information), whose answer decides nothing: the
    // program does not wait for the user while it alone is up.
    void setAsksNothing(bool asksNothing) { m_asksNothing = asksNothing; }
    static bool asksNothing(const QWidget* window);

protected:
    bool event(QEvent* e) override;

private:
    bool m_inClose = false;
    bool m_asksNothing = false;
};
