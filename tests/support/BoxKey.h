#pragma once
// A key typed at the next message box that comes up, where the keyboard goes in it: what a user
// who presses Return without reading does.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class KeyAtNextBox {
public:
    // window: the object name of a question window of the program's own; empty for a message box.
    explicit KeyAtNextBox(Qt::Key key, const QString& window = QString()) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, key, window] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!w->isVisible() || (window.isEmpty() ? !box : w->objectName() != window))
                    continue;
                m_timer.stop();
                m_text = box ? box->text() : w->objectName();
                if (box)
                    m_informative = box->informativeText();
                for (QPushButton* b : w->findChildren<QPushButton*>())
                    if (b->isDefault() && b->isVisible())
                        m_defaultCaption = b->text();
                QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, key);
                return;
            }
        });
        m_timer.start();
    }
    // The box's text (a window's object name); empty while none came.
    const QString& text() const { return m_text; }
    // A box's explanation under its text.
    const QString& informative() const { return m_informative; }
    // The caption of the button Return presses there.
    const QString& defaultCaption() const { return m_defaultCaption; }

private:
    QTimer m_timer;
    QString m_text;
    QString m_informative;
    QString m_defaultCaption;
};
