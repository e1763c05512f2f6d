#pragma once
#include "platform/ui/Dialog.h"

class CheckBox;
class Label;
class PushButton;

// The question before the settings go to the receiver: bouquets only (1), bouquets and
// channels (2) or cancel (0); with bouquets and channels the receiver may be restarted
// instead of reloading its lists. The restart box is usable where it applies: by default when
// the service list itself changed, and while the pointer is over the bouquets-and-channels
// zone. Its value is the receiver's own setting (the receiver table's reload field).
class wAskSettingsUpload : public Dialog {
    Q_OBJECT
public:
    wAskSettingsUpload(QWidget* parent, bool servicesChanged);
    // Shows the question within parent; the answer 0, 1 or 2 (also left in InputModule).
    static int ask(QWidget* parent, bool servicesChanged);

    int answer() const { return m_answer; }
    void zoneEntered(bool channelsZone);
    void zoneLeft(bool channelsZone);

    Label* StaticText2;
    Label* StaticText1;
    QWidget* Canvas1;
    QWidget* Canvas2;
    PushButton* pbBouquetsAndChannels;
    CheckBox* cbReboot;
    PushButton* OkButtonClass1;
    PushButton* pbBouquetsOnly;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void finish(int answer);
    bool m_channelsDefault;
    int m_answer = 0;
};
