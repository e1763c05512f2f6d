#include "tools/wInfo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "core/GlobalsDialogs.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Timer.h"
#include "receiver/BoxRestart.h"
#include "receiver/Dreambox.h"

namespace {
QPointer<wInfo> g_infoWindow;
} // namespace

wInfo* wInfo::instance() {
    if (!g_infoWindow)
        g_infoWindow = new wInfo;
    return g_infoWindow;
}

bool wInfo::isOpen() {
    return !g_infoWindow.isNull();
}

wInfo::wInfo() : Dialog(Globals::mainWindowIfAny(), Qt::Sheet) {
    setObjectName(QStringLiteral("wInfo"));
    setAsksNothing(true);
    setAttribute(Qt::WA_DeleteOnClose);
    // Its size is the caller's (text, button), not the user's.
    setFixedSize(470, 125);
    Placement::setDesignSize(this, QSize(470, 125));

    GroupBox1 = new GroupBox(QString(), this);
    Placement::place(GroupBox1, 20, 14, 430, 70, Placement::LockLeft | Placement::LockRight | Placement::LockTop);
    stInfo = new Label(GroupBox1);
    Placement::place(stInfo, 10, 8, 410, 54, Placement::LockLeft | Placement::LockRight | Placement::LockTop);
    stInfo->setMultiline(true);
    stInfo->setBold(true);
    stInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lEscToClose = new Label(LanguageConstants::kPressEscToClose(), this);
    Placement::place(lEscToClose, 21, 83, 157, 15);
    lEscToClose->setTextSize(10);
    lEscToClose->setTextColor(QColor(0x6F, 0x6F, 0x6F));
    lEscToClose->hide();
    OkButton = new PushButton(QStringLiteral("Ok"), this);
    Placement::place(OkButton, 370, 91, 80, 20, Placement::LockRight | Placement::LockBottom);
    OkButton->setDefault(true);
    OkButton->setCancel(true);
    OkButton->hide();
    connect(OkButton, &PushButton::Action, this, &wInfo::OkButton_Action);

    tPressEsc = new Timer(this);
    tPressEsc->setPeriod(kEscHintMs);
    tPressEsc->setMode(Timer::ModeSingle);
    connect(tPressEsc, &Timer::Action, this, &wInfo::tPressEsc_Action);
    tClose = new Timer(this);
    tClose->setMode(Timer::ModeOff);
    connect(tClose, &Timer::Action, this, &wInfo::tClose_Action);

    // Shown while the user worked in another program, the sheet was left modeless; it becomes
    // modal as the program comes back, before the click or key that brought it back is handled.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (s == Qt::ApplicationActive && isVisible())
                becomeModal();
        });
}

void wInfo::show(const Globals::InfoRequest& r) {
    wInfo* w = instance();
    w->m_cancelled = r.cancelled;
    w->OkButton->setCaption(r.cancelled ? LanguageConstants::kCancel() : QStringLiteral("Ok"));
    w->OkButton->setVisible(r.withButton || bool(r.cancelled));
    w->setFixedSize(r.width > 0 ? r.width : w->width(), r.cancelled ? 125 : r.height);
    w->ShowWithin(r.parent ? r.parent : Globals::mainWindowIfAny());
    w->setText(r.text);
}

void wInfo::closeIfOpen() {
    if (!g_infoWindow)
        return;
    // Closing from code is no cancel.
    g_infoWindow->m_cancelled = nullptr;
    g_infoWindow->close();
}

void wInfo::ShowWithin(QWidget* parent) {
    // A message that follows another while that one is the front window is asked to show
    // within itself: it stays where it is.
    for (QWidget* p = parent; p; p = p->parentWidget())
        if (p == this) {
            parent = parentWidget();
            break;
        }
    if (parent && parentWidget() != parent)
        setParent(parent, windowFlags());
    const bool inFront = QApplication::activeWindow() != nullptr;
    if (isVisible()) {
        // A text that follows another keeps the window as it stands, and never makes it
        // modeless: Qt takes a modality only as a window shows.
        if (inFront)
            becomeModal();
        return;
    }
    // While the user works in another program (a web page asked for this), the sheet shows on
    // its window where that window stands: the window manager raises a window with a modal or
    // raised sheet of its own, over the other program's window.
    // Over a message already open there, it shows modeless and becomes modal once that has gone.
    QWidget* message = parent && inFront ? otherModalOverParent() : nullptr;
    setWindowModality(parent && inFront && !message ? Qt::WindowModal : Qt::NonModal);
    setAttribute(Qt::WA_ShowWithoutActivating, !inFront);
    QDialog::show();
    if (message)
        waitUntilGone(message);
    else if (inFront)
        raise();
}

void wInfo::becomeModal() {
    if (!parentWidget()) {
        raise();
        return;
    }
    if (windowModality() != Qt::WindowModal) {
        // Shown anew, the window would be the newest modal one and block a message already open
        // on the same window, which then took no click or key until the work ended. That message
        // blocks the window meanwhile; this one becomes modal once it has gone.
        if (QWidget* other = otherModalOverParent()) {
            waitUntilGone(other);
            return;
        }
        // Qt blocks the parent only for a window that shows modal: shown again at its place.
        const QPoint at = pos();
        hide();
        setWindowModality(Qt::WindowModal);
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        move(at);
        QDialog::show();
    }
    raise();
}

QWidget* wInfo::otherModalOverParent() const {
    QWidget* other = QApplication::activeModalWidget();
    if (!other || other == this || isAncestorOf(other))
        return nullptr;
    // The window the progress shows in (a dialog modal to the whole program among them) is no
    // message over it: the progress is modal over that window.
    for (const QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (p == other)
            return nullptr;
    if (other->windowModality() == Qt::ApplicationModal)
        return other;
    if (!parentWidget())
        return nullptr;
    const QWidget* owner = other->parentWidget() ? other->parentWidget()->window() : nullptr;
    return owner && owner == parentWidget()->window() ? other : nullptr;
}

void wInfo::waitUntilGone(QWidget* other) {
    // The message is the one to answer first: in front, with the keys.
    other->raise();
    other->activateWindow();
    if (m_blockedBy == other)
        return;
    if (m_blockedBy)
        m_blockedBy->removeEventFilter(this);
    m_blockedBy = other;
    other->installEventFilter(this);
    connect(other, &QObject::destroyed, this, [this, other] {
        if (m_blockedBy == other || m_blockedBy.isNull())
            becomeModalAfterAMessage();
    });
}

void wInfo::becomeModalAfterAMessage() {
    if (m_blockedBy)
        m_blockedBy->removeEventFilter(this);
    m_blockedBy = nullptr;
    // Once the message's own closing has run; only while the program is in front (else its
    // coming back does it). Between the message and the next window no window may be active:
    // the program is in front all the same.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible() && QGuiApplication::applicationState() == Qt::ApplicationActive)
                becomeModal();
        },
        Qt::QueuedConnection);
}

bool wInfo::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_blockedBy && e->type() == QEvent::Hide)
        becomeModalAfterAMessage();
    return Dialog::eventFilter(watched, e);
}

void wInfo::setText(const QString& text) {
    stInfo->setText(Globals::ShownLines(text));
    stInfo->repaint();
    tPressEsc->setMode(Timer::ModeSingle);
    tPressEsc->Reset();
}

QString wInfo::Text() const {
    return stInfo->Text();
}

void wInfo::ShowTheOkButton() {
    OkButton->show();
    setFixedSize(width(), 125);
}

void wInfo::OkButton_Action() {
    close();
}

void wInfo::tPressEsc_Action() {
    lEscToClose->show();
}

void wInfo::tClose_Action() {
    close();
}

void wInfo::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (OkButton->isVisible()) {
            OkButton_Action();
            return;
        }
        if (lEscToClose->isVisible() || (e->modifiers() & Qt::AltModifier) || Keyboard::optionKey())
            close();
        return; // Esc never closes a dialog on its own here
    }
    QDialog::keyPressEvent(e);
}

void wInfo::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    QDialog::mousePressEvent(e);
}

void wInfo::closeEvent(QCloseEvent* e) {
    if (auto cancelled = std::exchange(m_cancelled, nullptr))
        cancelled();
    QDialog::closeEvent(e);
    // A closed window is deleted later: a text shown after the close needs a fresh window.
    if (e->isAccepted() && g_infoWindow == this) {
        g_infoWindow = nullptr;
        Globals::InfoWindowClosed();
    }
}

void wInfo::RestartBoxOrEnigma(std::function<void(bool ok, const QString& error)> done) {
    const bool e1 = Dreambox::isEnigma1();
    const bool e2 = Dreambox::isEnigma2();
    stInfo->setText(e1 ? QStringLiteral("Reboot Box") : e2 ? QStringLiteral("Restart enigma2") : QString());
    Globals::InfoWindowShowsDesktopText();
    if (!isVisible())
        ShowWithin(Globals::mainWindowIfAny());
    QPointer<wInfo> self(this);
    BoxRestart::restartBoxOrEnigma([self, done](bool ok, const QString& error) {
        if (self)
            self->close();
        if (done)
            done(ok, error);
    });
}
