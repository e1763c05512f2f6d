#pragma once
// The pointer of the X server this process shows its windows on (XTest): a click goes where the
// server sends a user's, through the window manager, to the window under the pointer.
#include <QPoint>
#include <QString>

#include <initializer_list>

class SystemMouse {
public:
    SystemMouse();
    ~SystemMouse();
    SystemMouse(const SystemMouse&) = delete;
    SystemMouse& operator=(const SystemMouse&) = delete;

    // Why it cannot click here; empty when it can.
    QString missing() const { return m_missing; }

    // Moves the pointer to a point of the screen and clicks the left button there.
    void click(const QPoint& screenPoint);
    // Moves the pointer to a point of the screen, as a user's hand does.
    void moveTo(const QPoint& screenPoint);
    // Moves the pointer there and presses the left button, or lets it go (a drag between).
    void press(const QPoint& screenPoint);
    void release(const QPoint& screenPoint);

private:
    // Moves the pointer there, then presses (true) or lets go (false) the left button in turn.
    void act(const QPoint& screenPoint, std::initializer_list<bool> downs);

    void* m_display = nullptr;
    int (*m_close)(void*) = nullptr;
    int (*m_motion)(void*, int, int, int, unsigned long) = nullptr;
    int (*m_button)(void*, unsigned int, int, unsigned long) = nullptr;
    int (*m_flush)(void*) = nullptr;
    QString m_missing;
};
