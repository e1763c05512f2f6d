// Keys typed while the pane holds the focus: on the Control page they go to the receiver; the
// Telnet, Bootlogo and Spinner pages take a few as shortcuts.
#include "control/wControl.h"

#include "core/GlobalsState.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/DeletionHold.h"
#include "platform/ui/KeyText.h"
#include "receiver/DreamboxControl.h"
#include "receiver/ReceiverQueue.h"
#include "ui/BevelButtons.h"
#include "ui/PictureButtons.h"
#include "ui/SlideRectControl.h"
#include "ui/SmallCanvasControls.h"

#include <QKeyEvent>

namespace {
bool is(const QString& key, char c) {
    return key.compare(QString(QLatin1Char(c)), Qt::CaseInsensitive) == 0;
}
} // namespace

bool wControl::event(QEvent* e) {
    // Tab is a key like any other when the pane itself gets it (it has the focus).
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return MainPane::event(e);
}

void wControl::keyPressEvent(QKeyEvent* e) {
    const StillThere there(this);
    const QString key = KeyText::fromEvent(e);
    m_keyShift = e->modifiers().testFlag(Qt::ShiftModifier);
    if ((key.isEmpty() || !Event_KeyDown(key)) && there())
        e->ignore();
}

void wControl::sendTypedKey(const QString& key) {
    const qint32 code = Dreambox::DreamKeyboardCode(key, m_keyShift);
    if (code == 0)
        return;
    ReceiverQueue::post(this, [code] { Dreambox::RemoteControlKey(QString::number(code)); });
}

bool wControl::Event_KeyDown(const QString& key) {
    switch (tpControl->Value()) {
    case PageControl:
        if (is(key, 'X') && Dreambox::isEnigma2())
            ShowScreenshotContextMenu(true);
        else
            sendTypedKey(key);
        return false;
    case PageTelnet:
        if (key != KeyText::chr(KeyText::Tab))
            return false;
        if (Keyboard::optionKey())
            doShowEditTelnetCommands(-1);
        else
            TelnetSlideControl->TogglePosition();
        return true;
    case PageBootlogo:
        bootlogoKey(key);
        return false;
    case PageSpinner:
        if (is(key, 'X'))
            showSpinnerContextMenu(true);
        else if (is(key, 'G'))
            bbDownloadSpinner->Push();
        else if (is(key, 'P'))
            bbUploadSpinner->Push();
        else if (is(key, '8'))
            cbSpinner8Bit->Toggle();
        else if (is(key, 'F'))
            SaveSpinnerFolder();
        else if (is(key, 'I'))
            SaveSpinnerGif();
        return false;
    default:
        return false;
    }
}

void wControl::bootlogoKey(const QString& key) {
    const bool cropping = bbCropBootlogo->Value();
    const int frameWidth = cCropBootlogo->width();
    if (key == KeyText::chr(KeyText::Escape)) {
        if (cropping) {
            bbCropBootlogo->setValue(false);
            doBootlogoCropButton();
        }
        return;
    }
    if (key == KeyText::chr(KeyText::Return) || key == KeyText::chr(KeyText::Enter)) {
        if (frameWidth > 10) {
            bbCropBootlogo->setValue(false);
            doCropBootlogo();
        } else if (frameWidth == 0 && cropping) {
            bbCropBootlogo->setValue(false);
            CreateBootlogoPic(Globals::state().OriginalOpenedBootlogoPic);
            bbBootlogoSaveAs->setEnabled(true);
            bbBootlogoPutInBox->setEnabled(true);
        }
        return;
    }
    const QChar c = key.size() == 1 ? key.at(0) : QChar();
    if (c.unicode() >= KeyText::Left && c.unicode() <= KeyText::Down) {
        if (!cropping || frameWidth <= 10)
            return;
        const int step = m_keyShift ? 10 : 1;
        const QPoint canvas = cBootlogo->mapTo(cCropBootlogo->parentWidget(), QPoint(0, 0));
        QPoint at = cCropBootlogo->pos();
        switch (c.unicode()) {
        case KeyText::Right:
            at.rx() = qMin(at.x() + step, canvas.x() + BootlogoEditPicRight - frameWidth);
            break;
        case KeyText::Left:
            at.rx() = qMax(at.x() - step, canvas.x() + BootlogoEditPicLeft);
            break;
        case KeyText::Up:
            at.ry() = qMax(at.y() - step, canvas.y() + BootlogoEditPicTop);
            break;
        default:
            at.ry() = qMin(at.y() + step, canvas.y() + BootlogoEditPicBottom - cCropBootlogo->height());
            break;
        }
        cCropBootlogo->move(at);
        return;
    }
    if (is(key, 'C') && bbCropBootlogo->isEnabled()) {
        bbCropBootlogo->setValue(!cropping);
        doBootlogoCropButton();
        cBootlogo->update();
        return;
    }
    if (is(key, 'X'))
        showBootlogoContextMenu(true);
}
