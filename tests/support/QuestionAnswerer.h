#pragma once
// Answers the program's questions (message boxes with more than one button) as they show, one
// answer each in turn: a key typed there (a button's mnemonic letter, Return, Escape) or a click
// on the button of a caption (without its mnemonic), as the user gives it. Keeps what each
// question asked. A question beyond the answers fails the test and is cancelled, so that no test
// is left waiting on it.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/WindowMouse.h"

class QuestionAnswerer {
public:
    struct Asked {
        QString text, explanation, defaultCaption;
        QStringList textAndExplanation() const { return {text, explanation}; }
    };
    QuestionAnswerer() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { answerShown(); });
    }
    // Answers by these keys, one a question.
    void type(QList<Qt::Key> keys) {
        m_keys = std::move(keys);
        m_buttons.clear();
        m_byKeys = true;
        start();
    }
    // Answers by clicks on the buttons of these captions, one a question.
    void click(QStringList buttons) {
        m_buttons = std::move(buttons);
        m_keys.clear();
        m_byKeys = false;
        start();
    }
    void disarm() { m_timer.stop(); }
    // What each question asked, in order.
    QList<Asked> asked;

private:
    void start() {
        asked.clear();
        m_timer.start();
    }
    void answerShown() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // A message with its one Ok button asks nothing.
            if (!box || !box->isVisible() || box->buttons().size() < 2 || m_answered.contains(box))
                continue;
            QAbstractButton* def = box->defaultButton();
            asked << Asked{box->text(), box->informativeText(),
                           def ? def->text().remove(QLatin1Char('&')) : QString()};
            m_answered << box;
            if (m_byKeys ? m_keys.isEmpty() : m_buttons.isEmpty()) {
                ADD_FAILURE() << "a question more than expected: " << box->text().toStdString();
                box->reject();
                return;
            }
            if (m_byKeys) {
                QTest::keyClick(box, m_keys.takeFirst());
                return;
            }
            const QString caption = m_buttons.takeFirst();
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove(QLatin1Char('&')) == caption) {
                    WindowMouse::click(b);
                    return;
                }
            ADD_FAILURE() << "no button " << caption.toStdString() << " in: " << box->text().toStdString();
            box->reject();
            return;
        }
    }
    bool m_byKeys = true;
    QList<Qt::Key> m_keys;
    QStringList m_buttons;
    QList<QPointer<QMessageBox>> m_answered;
    QTimer m_timer;
};
