#pragma once
#include <QObject>

#include <functional>

class QWidget;

// The framework's Open and Close of a control, for Qt widgets:
// - open() runs once: at the control's first show, or earlier when called directly
//   (tests, or owners that need the stored value before the window shows);
// - close() runs once: when the control's window is closed (a close event that is accepted),
//   or when called directly.
// A control that is destroyed without having been closed runs only its own closing work
// (storing its preference) from its destructor; owners get no Close then, because the owner
// may already be half destroyed.
class ControlLifecycle : public QObject {
public:
    ControlLifecycle(QWidget* control, std::function<void()> onOpen, std::function<void()> onClose);

    void open();
    void close();
    bool isOpen() const { return m_opened && !m_closed; }
    bool wasOpened() const { return m_opened; }
    bool isClosed() const { return m_closed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();

    QWidget* m_control;
    QWidget* m_window = nullptr;
    std::function<void()> m_onOpen;
    std::function<void()> m_onClose;
    bool m_opened = false;
    bool m_closed = false;
    bool m_windowClosing = false;
};
