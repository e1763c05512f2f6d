#include "control/wQuickControll.h"

#include "control/BoxCommands.h"
#include "core/BundleResourcesPictures.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Placement.h"
#include "receiver/DreamboxControl.h"
#include "receiver/ReceiverQueue.h"
#include "remote/ccRemoteControls.h"
#include "ui/CaptionButtons.h"
#include "ui/ProgressbarQNL.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>

namespace LC = LanguageConstants;

namespace {
QPointer<wQuickControll> g_window;

struct PowerState {
    bool standby = false;
    qint32 volume = 0;
    bool muted = false;
};
} // namespace

std::function<bool(const QString&, QWidget*)>& wQuickControll::askYesNoHook() {
    static std::function<bool(const QString&, QWidget*)> hook;
    return hook;
}

wQuickControll* wQuickControll::current() {
    return g_window;
}

bool wQuickControll::showWithin(QWidget* mainWindow) {
    if (g_window) {
        g_window->raise();
        return true;
    }
    // Offline there is nothing to control.
    if (Dreambox::state().OFFLINE)
        return false;
    g_window = new wQuickControll(mainWindow);
    g_window->open();
    g_window->Event_Open();
    return true;
}

void wQuickControll::closeIfOpen() {
    if (g_window)
        g_window->close();
}

wQuickControll::wQuickControll(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    setWindowTitle(QStringLiteral("Quick Control"));
    using namespace Placement;
    setObjectName(QStringLiteral("wQuickControll"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setFixedSize(250, 548);
    setFocusPolicy(Qt::StrongFocus);
    setPaneOrigin(this, QPoint(0, 0));

    GroupBox1 = new GroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    placeInPane(GroupBox1, 20, 48, 210, 25, Locks(LockLeft | LockRight));

    pbVolume = new ProgressbarQNL(GroupBox1);
    pbVolume->setObjectName(QStringLiteral("pbVolume"));
    placeInPane(pbVolume, 28, 55, 170, 11, Locks(LockLeft | LockRight));
    pbVolume->Maximum = 100;
    pbVolume->Addjustable = true;
    pbVolume->BackColor = QColor(0xB5, 0xB5, 0xB5);
    pbVolume->LeftColor = QColor(0xD8, 0xE8, 0xFF);
    pbVolume->RightColor = QColor(0x8B, 0xA3, 0xFF);
    pbVolume->LeftTopColor = QColor(0xE4, 0xE4, 0xE4);
    pbVolume->ButtomRightColor = QColor(0x83, 0x83, 0x83);
    connect(pbVolume, &ProgressbarQNL::ClickAction, this, &wQuickControll::pbVolume_ClickAction);

    cvMute = new Canvas(GroupBox1);
    cvMute->setObjectName(QStringLiteral("cvMute"));
    placeInPane(cvMute, 207, 55, 13, 13, Locks(LockRight | LockBottom));
    cvMute->setBackdrop(SpeakerIcon());
    cvMute->setToolTip(QStringLiteral("Box mute (click to toggle)"));
    cvMute->onMouseDown = [this](int x, int y) { return cvMute_MouseDown(x, y); };

    bbStandby = new BevelButton(QStringLiteral("..."), this);
    bbStandby->setObjectName(QStringLiteral("bbStandby"));
    placeInPane(bbStandby, 20, 16, 103, 22, Locks());
    connect(bbStandby, &BevelButton::Action, this, &wQuickControll::ToggleStandby);

    pbClose = new CloseButtonClass(this);
    pbClose->setObjectName(QStringLiteral("pbClose"));
    placeInPane(pbClose, 86, 519, 77, 18, Locks());
    pbClose->setAutoDefault(false);
    pbClose->setDefault(false);
    {
        QFont f = pbClose->font();
        f.setPointSizeF(10);
        pbClose->setFont(f);
    }
    connect(pbClose, &PushButton::Action, this, &QDialog::close);

    BevelButton1 = new BevelButton(LC::kOthers(), this);
    BevelButton1->setObjectName(QStringLiteral("BevelButton1"));
    placeInPane(BevelButton1, 127, 16, 103, 22, Locks());
    BevelButton1->onMouseDown = [this](int x, int y) { return BevelButton1_MouseDown(x, y); };

    ccQuickRemote = new ccRemoteControls(this);
    ccQuickRemote->setObjectName(QStringLiteral("ccQuickRemote"));
    placeInPane(ccQuickRemote, 55, 80, 139, 427, Locks());
    ccQuickRemote->setValue(Dreambox::state().BoxRemoteControlType);
    // The remote follows every change of model, also when another receiver is chosen while the
    // window is open: its keys go to that receiver.
    connect(&Globals::Events::instance(), &Globals::Events::remoteControlTypeChosen, this,
            [this](qint32 model, const QString&) { ccQuickRemote->setValue(model); });

    // Keys typed here go to the receiver, none to a button.
    const auto noFocus = [](QWidget* root) {
        for (QWidget* w : root->findChildren<QWidget*>())
            w->setFocusPolicy(Qt::NoFocus);
    };
    noFocus(this);
    ccQuickRemote->setPaneSetup([noFocus](QWidget* pane) {
        pane->setFocusPolicy(Qt::NoFocus);
        noFocus(pane);
    });
}

void wQuickControll::Event_Open() {
    Globals::state().QuickControllWindowOpen = true;
    readPowerState(false);
}

void wQuickControll::readPowerState(bool toggleFirst) {
    QPointer<wQuickControll> self(this);
    ReceiverQueue::post(
        this,
        [toggleFirst] {
            if (toggleFirst)
                Dreambox::ToggleStandby();
            PowerState s;
            s.standby = Dreambox::isStandby();
            s.volume = Dreambox::VolumeGet();
            s.muted = Dreambox::state().VolumeMute;
            return s;
        },
        [self](const PowerState& s) {
            if (!self)
                return;
            Dreambox::state().VolumeMute = s.muted;
            self->bbStandby->setCaption(s.standby ? LC::kWakeUp() : LC::kStandby());
            self->pbVolume->setValue(s.volume);
            self->setMuteIcon();
        });
}

void wQuickControll::closeEvent(QCloseEvent* e) {
    Globals::state().QuickControllWindowOpen = false;
    QDialog::closeEvent(e);
}

void wQuickControll::keyPressEvent(QKeyEvent* e) {
    // Control and Option together close the window again.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Meta || e->key() == Qt::Key_Alt) &&
        mods == (Qt::MetaModifier | Qt::AltModifier) && !e->isAutoRepeat()) {
        close();
        return;
    }
    // Every other key, Escape and Return included, is a key for the receiver.
    const qint32 code =
        Dreambox::DreamKeyboardCode(KeyText::fromEvent(e), e->modifiers().testFlag(Qt::ShiftModifier));
    if (code != 0)
        ReceiverQueue::post(this, [code] { Dreambox::RemoteControlKey(QString::number(code)); });
    e->accept();
}

void wQuickControll::UpdatebbStandbyCaption() {
    BoxCommands::showStandby(this, bbStandby);
}

void wQuickControll::ToggleStandby() {
    readPowerState(true);
}

void wQuickControll::pbVolume_ClickAction(int value) {
    // The bar reports past its ends while the pointer is dragged beyond them.
    const qint32 percent = qBound(0, value, 100);
    ReceiverQueue::post(this, [percent] { Dreambox::VolumeSet(percent); });
    pbVolume->setValue(percent);
}

void wQuickControll::setMuteIcon() {
    cvMute->setBackdrop(Dreambox::state().VolumeMute ? SpeakerIconMute() : SpeakerIcon());
}

void wQuickControll::toggleMute() {
    QPointer<wQuickControll> self(this);
    ReceiverQueue::post(
        this,
        [] {
            Dreambox::VolumeToggleMute();
            Dreambox::VolumeGet();
            return Dreambox::state().VolumeMute;
        },
        [self](bool muted) {
            // The icon shows what the receiver says, not a flipped state.
            Dreambox::state().VolumeMute = muted;
            if (self)
                self->setMuteIcon();
        });
}

bool wQuickControll::cvMute_MouseDown(int, int) {
    toggleMute();
    return true;
}

bool wQuickControll::BevelButton1_MouseDown(int, int) {
    BevelButton1->setValue(true);
    BevelButton1->Refresh();
    if (Dreambox::isEnigma1()) {
        // The menu comes with the receiver's answer, after the release: the press is kept, so
        // that the release does not draw the button up while the menu and its question are open.
        ReceiverQueue::post(
            this, [] { return Dreambox::isRecording(); },
            [this](bool recording) { showOthersMenu(recording); });
        return true;
    }
    showOthersMenu(false);
    return false;
}

bool wQuickControll::askYesNo(const QString& message, Globals::DefaultAnswer answer) {
    if (askYesNoHook())
        return askYesNoHook()(message, this);
    return Globals::AskYesNo(message, this, QString(), answer);
}

void wQuickControll::showOthersMenu(bool recording) {
    // Usable: online and, as far as the window last saw, awake.
    const bool usable = !Dreambox::state().OFFLINE && BoxCommands::awake(bbStandby);
    enum Power { Restart = 100, Reboot, DeepSleep };
    QMenu menu(this);
    const auto power = [&menu](const QString& text, int tag) {
        menu.addAction(text + QStringLiteral("..."))->setData(tag);
    };
    power(LC::kRestartEnigma(), Restart);
    power(LC::kRebootBox(), Reboot);
    power(LC::kDeepSleep(), DeepSleep);
    menu.addSeparator();
    QMenu* record = menu.addMenu(LC::kRecord());
    for (const BoxCommands::RecordEntry& e : BoxCommands::recordEntries(usable, recording)) {
        QAction* a = record->addAction(e.text);
        a->setData(int(e.what));
        a->setEnabled(e.enabled);
    }
    const QAction* chosen = menu.exec(QCursor::pos());
    const int tag = chosen ? chosen->data().toInt() : -1;
    if (chosen && tag < Restart) {
        BoxCommands::record(this, BoxCommands::Record(tag));
    } else if (tag >= Restart) {
        const QString question = tag == Restart  ? BoxCommands::restartQuestion()
                                 : tag == Reboot ? BoxCommands::rebootQuestion()
                                                 : BoxCommands::deepSleepQuestion();
        // Each ends what the receiver records or plays.
        if (askYesNo(question, Globals::DefaultAnswer::Safe)) {
            ReceiverQueue::post(this, [tag] {
                if (tag == Restart)
                    Dreambox::RestartEnigma();
                else if (tag == Reboot)
                    Dreambox::Reboot();
                else
                    Dreambox::DeepSleep();
            });
            BevelButton1->setValue(false);
            close();
            return;
        }
    }
    BevelButton1->setValue(false);
}
