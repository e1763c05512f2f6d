// The Control page's power row: standby, restart, reboot, deep sleep and the record menu.
#include "control/wControl.h"

#include "control/BoxCommands.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/Timer.h"
#include "receiver/DreamboxControl.h"
#include "receiver/ReceiverQueue.h"
#include "ui/DropOnRowListbox.h"

#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

namespace LC = LanguageConstants;

void wControl::initControl() {
    BoxCommands::showStandby(this, bbStandby);
    switch (tpControl->Value()) {
    case PageTelnet:
        doAutoTelnet();
        break;
    case PagePlugins:
        if (lbPluginType->ListCount() == 0)
            DoReadPlugins();
        break;
    case PageSpinner:
        if (!SpinnerFolder.isEmpty() && QFileInfo(SpinnerFolder).isDir())
            spinnerPlaybackTimer->setMode(Timer::ModeMultiple);
        break;
    default:
        break;
    }
}

void wControl::bbStandby_Action() {
    ReceiverQueue::post(this, [] { Dreambox::ToggleStandby(); });
    initControl();
}

void wControl::powerCommand(const QString& question, std::function<void()> command) {
    // A restart, reboot or switch-off ends what the receiver records or plays.
    if (askYesNo(question, Globals::DefaultAnswer::Safe))
        ReceiverQueue::post(this, std::move(command));
}

void wControl::bbRestartEnigma_Open() {
    bbRestartEnigma->setCaption(LC::kRestartEnigma());
}

void wControl::bbRestartEnigma_Action() {
    powerCommand(BoxCommands::restartQuestion(), [] { Dreambox::RestartEnigma(); });
}

void wControl::bbRebootBox_Open() {
    bbRebootBox->setCaption(LC::kRebootBox());
}

void wControl::bbRebootBox_Action() {
    powerCommand(BoxCommands::rebootQuestion(), [] { Dreambox::Reboot(); });
}

void wControl::bbDeepSleep_Open() {
    bbDeepSleep->setCaption(LC::kDeepSleep());
}

void wControl::bbDeepSleep_Action() {
    powerCommand(BoxCommands::deepSleepQuestion(), [] { Dreambox::DeepSleep(); });
}

void wControl::bbRecord_Open() {
    bbRecord->setCaption(LC::kRecord());
}

bool wControl::bbRecord_MouseDown(int, int) {
    bbRecord->setValue(true);
    bbRecord->Refresh();
    if (Dreambox::isEnigma2()) {
        showRecordMenu(false);
    } else if (Dreambox::isEnigma1()) {
        // The menu waits for the receiver's recording state.
        ReceiverQueue::post(
            this, [] { return Dreambox::isRecording(); },
            [this](bool recording) { showRecordMenu(recording); });
    } else {
        bbRecord->setValue(false);
    }
    return true;
}

void wControl::showRecordMenu(bool recording) {
    const bool usable = !Dreambox::state().OFFLINE && BoxCommands::awake(bbStandby);
    QMenu menu(this);
    for (const BoxCommands::RecordEntry& e : BoxCommands::recordEntries(usable, recording)) {
        QAction* a = menu.addAction(e.text);
        a->setData(int(e.what));
        a->setEnabled(e.enabled);
    }
    menu.addSeparator();
    menu.addAction(LC::kCancel());
    const QAction* chosen = menu.exec(QCursor::pos());
    if (chosen && chosen->data().isValid())
        BoxCommands::record(this, BoxCommands::Record(chosen->data().toInt()));
    bbRecord->setValue(false);
}
