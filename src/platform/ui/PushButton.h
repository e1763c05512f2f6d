#pragma once
#include <QPushButton>

class ControlLifecycle;

// The framework's push button. Action on a click; Default answers Return, Cancel answers
// Escape in its window.
//     pbOk = new PushButton("OK", this);
//     Placement::place(pbOk, 300, 260, 80, 20, LockRight | LockBottom);
//     pbOk->setDefault(true);
//     connect(pbOk, &PushButton::Action, this, &wX::pbOk_Action);
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(QWidget* parent = nullptr);
    PushButton(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    bool Cancel() const { return m_cancel; }
    void setCancel(bool on);
    // Clicks the button from code (raises Action).
    void Push() { click(); }

    void open();
    void close();
    bool isOpen() const;

signals:
    void Action();
    void Open();
    void Close();

protected:
    virtual void Event_Open() { emit Open(); }
    virtual void Event_Close() { emit Close(); }
    virtual void Event_Action() { emit Action(); }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void init();
    ControlLifecycle* m_life = nullptr;
    bool m_cancel = false;
    QWidget* m_escapeWindow = nullptr;
};
