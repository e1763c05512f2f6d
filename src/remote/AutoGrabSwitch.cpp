#include "remote/AutoGrabSwitch.h"

#include "core/QuarnPrefs.h"

namespace {
constexpr const char* kKey = "RemoteAutoGrabValue";

// Tells every switch about a change.
class Notifier : public QObject {
    Q_OBJECT
public:
    static Notifier& instance() {
        static Notifier n;
        return n;
    }
signals:
    void changed(bool on);
};
} // namespace

AutoGrabSwitch::AutoGrabSwitch(QWidget* parent) : OvalButtom(parent) {
    OnColor = QColor(0x00, 0xBA, 0x1B);
    OffColor = QColor(0x8D, 0x8D, 0x8D);
    setValue(stored());
    connect(&Notifier::instance(), &Notifier::changed, this, [this](bool on) { setValue(on); });
}

bool AutoGrabSwitch::stored() {
    return QuarnPrefs::GetPref(QString::fromLatin1(kKey), true);
}

void AutoGrabSwitch::store(bool on) {
    QuarnPrefs::SetPref(QString::fromLatin1(kKey), on);
    emit Notifier::instance().changed(on);
}

bool AutoGrabSwitch::Event_MouseDown(int, int) {
    store(!Value());
    return true;
}

#include "AutoGrabSwitch.moc"
