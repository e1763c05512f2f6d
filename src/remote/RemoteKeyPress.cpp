#include "remote/RemoteKeyPress.h"

#include "platform/ui/Ticks.h"
#include "receiver/DreamboxControl.h"
#include "receiver/ReceiverQueue.h"

RemoteKeyPress::RemoteKeyPress(qint32 code, QObject* parent)
    : QObject(parent), m_code(code), m_start(Ticks::now()) {
    m_hold.setSingleShot(true);
    connect(&m_hold, &QTimer::timeout, this, &RemoteKeyPress::checkHold);
    // A tick is 1000/60 ms; one millisecond more makes sure the reading has reached it.
    m_hold.start(int(kLongTicks * 1000 / 60 + 1));
}

qint64 RemoteKeyPress::elapsed() const {
    return Ticks::now() - m_start;
}

QString RemoteKeyPress::commandText(qint32 code, bool longPress) {
    QString text = QString::number(code);
    if (longPress && Dreambox::isEnigma2())
        text += QStringLiteral("&type=long");
    return text;
}

void RemoteKeyPress::checkHold() {
    if (m_released || m_posted)
        return;
    const qint64 e = elapsed();
    if (e >= kLongTicks) {
        post(true);
        return;
    }
    m_hold.start(int((kLongTicks - e) * 1000 / 60 + 1));
}

void RemoteKeyPress::release() {
    if (m_released)
        return;
    m_released = true;
    m_hold.stop();
    // A release that comes after the hold time but before the timer could run still was a
    // long press.
    if (!m_posted)
        post(elapsed() >= kLongTicks);
    maybeFinish();
}

void RemoteKeyPress::post(bool longPress) {
    m_long = longPress;
    m_posted = true;
    const QString text = commandText(m_code, longPress);
    // The result is kept after a receiver switch: it only says the key has gone, which the
    // lamp waits for.
    ReceiverQueue::postKeepingResult(
        this, [text] { Dreambox::RemoteControlKey(text); },
        [this] {
            m_sent = true;
            maybeFinish();
        });
    emit posted();
}

void RemoteKeyPress::maybeFinish() {
    if (m_finished || !m_released || !m_sent)
        return;
    m_finished = true;
    emit finished();
}
