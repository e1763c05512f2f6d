#include "control/BoxCommands.h"

#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "receiver/DreamboxControl.h"
#include "receiver/ReceiverQueue.h"

#include <QPointer>

namespace LC = LanguageConstants;

namespace BoxCommands {

void showStandby(QObject* context, BevelButton* button) {
    QPointer<BevelButton> target(button);
    ReceiverQueue::post(
        context, [] { return Dreambox::isStandby(); },
        [target](bool standby) {
            if (target)
                target->setCaption(standby ? LC::kWakeUp() : LC::kStandby());
        });
}

bool awake(const BevelButton* button) {
    return button->Caption() == LC::kStandby();
}

QString restartQuestion() {
    const Dreambox::State& d = Dreambox::state();
    return LC::kReallyRestart() + QLatin1Char(' ') + d.BoxOS + QStringLiteral(" (") + d.BoxName +
           QStringLiteral(")?");
}

QString rebootQuestion() {
    return LC::kReallyReboot() + QStringLiteral(": ") + Dreambox::state().BoxName + QLatin1Char('?');
}

QString deepSleepQuestion() {
    return LC::kReallySwitchOff() + QStringLiteral(": ") + Dreambox::state().BoxName + QLatin1Char('?');
}

QList<RecordEntry> recordEntries(bool usable, bool recording) {
    if (Dreambox::isEnigma2())
        return {{LC::kRecordCurrentEvent(), Record::Current, usable},
                {LC::kRecordInfinite(), Record::Infinite, usable}};
    if (Dreambox::isEnigma1())
        return {{LC::kStartRecording(), Record::Start, usable && !recording},
                {LC::kStopRecording(), Record::Stop, usable && recording}};
    return {};
}

void record(QObject* context, Record what) {
    const bool current = what == Record::Current;
    const bool stop = what == Record::Stop;
    ReceiverQueue::post(context, [current, stop] { Dreambox::Record(current, stop); });
}

} // namespace BoxCommands
