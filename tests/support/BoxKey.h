#pragma once
// A key typed at the next message box that comes up, where the keyboard goes in it: what a user
// who presses Return without reading does.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class KeyAtNextBox {
public:
    explicit KeyAtNextBox(Qt::Key key) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, key] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible())
                    continue;
                m_timer.stop();
                m_text = box->text();
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
                return;
            }
        });
        m_timer.start();
    }
    // The box's text; empty while none came.
    const QString& text() const { return m_text; }

private:
    QTimer m_timer;
    QString m_text;
};
