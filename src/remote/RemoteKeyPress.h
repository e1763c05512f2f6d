#pragma once
#include <QObject>
#include <QString>
#include <QTimer>

// One press of a remote key. Released before 41 ticks (the first reading past 40) it goes
// out as a short press at the release; held that long it goes out as a long press at once
// ("&type=long" on Enigma2, the plain key on Enigma1) and the release sends nothing. The key
// goes on the receiver work queue, so keys reach the receiver in the order they were
// pressed and the window never waits for one.
class RemoteKeyPress : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kLongTicks = 41;

    RemoteKeyPress(qint32 code, QObject* parent);

    void release();
    // Looks whether the press has become long (the hold timer calls it).
    void checkHold();

    bool isReleased() const { return m_released; }
    bool isPosted() const { return m_posted; }
    bool isLong() const { return m_long; }
    // The text sent for a key: the code, "&type=long" after it for a long press on Enigma2.
    static QString commandText(qint32 code, bool longPress);

signals:
    // The key is on the queue: what is asked for now runs after it.
    void posted();
    // Released and sent.
    void finished();

private:
    qint64 elapsed() const;
    void post(bool longPress);
    void maybeFinish();

    qint32 m_code;
    qint64 m_start;
    QTimer m_hold;
    bool m_released = false;
    bool m_posted = false;
    bool m_sent = false;
    bool m_long = false;
    bool m_finished = false;
};
