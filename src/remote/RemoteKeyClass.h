#pragma once
#include "platform/ui/Canvas.h"

// An invisible, clickable area over one key of a remote picture. It draws nothing, so the
// key of the picture beneath shows; the pane that holds it decides what a press does. While
// the quick-control window is open, entering it with Option held makes its tooltip the key
// code ("code: 116"), for good.
class RemoteKeyClass : public Canvas {
    Q_OBJECT
public:
    RemoteKeyClass(int index, QWidget* parent);

    // The Linux input key code the key sends.
    qint32 Code = 0;
    int Index() const { return m_index; }

protected:
    bool event(QEvent* e) override;
    void Event_Paint(Graphics&) override {}
    void Event_MouseEnter() override;

private:
    int m_index;
};
