#pragma once
// Shared by the remote-control and control-pane tests: the receiver aimed at the emulator,
// waiting for the emulator's log, and choosing from the pop-up menus the code shows.
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ticks.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"
#include "support/QtPrinting.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

// Aims the current receiver at the emulator in its own generation.
inline void pointAt(const FakeBox& box) {
    pointAtFakeBox(box);
    Dreambox::State& s = Dreambox::state();
    switch (box.options().generation) {
    case FakeBox::Generation::Enigma1:
        s.BoxOS = "enigma1";
        break;
    case FakeBox::Generation::OpenWebif:
        s.BoxWebinterface = "Open Webif";
        break;
    case FakeBox::Generation::WebInterface:
        s.BoxWebinterface = "WebInterface";
        break;
    }
}

// A remote test starts from a fresh receiver, globals and preferences, with the tick counter
// held (a press is long only when the test moves it on), and ends when its keys are sent.
inline void startRemoteTest() {
    Dreambox::reset();
    Globals::reset();
    QuarnPrefs::reset();
    Ticks::freezeForTest(true);
}
inline void finishRemoteTest() {
    ReceiverQueue::waitForIdle();
    Ticks::freezeForTest(false);
    Dreambox::reset();
    Globals::reset();
}

// Waits until the receiver work queue is idle, also for jobs that results posted on their way
// (a menu shown from a result runs inside the wait).
inline void settle() {
    do
        ReceiverQueue::waitForIdle();
    while (ReceiverQueue::pending() > 0);
}

// Whether a label is underlined while the pointer is over it and not once it has left (the
// link look of the labels that act on a click).
inline bool underlinedOnlyWhileHovered(Label* label) {
    const QPointF inside(2, 2);
    QEnterEvent enter(inside, inside, label->mapToGlobal(inside));
    QApplication::sendEvent(label, &enter);
    const bool over = label->Underline();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    return over && !label->Underline();
}

// The web requests of the emulator that start with prefix, in order.
inline QStringList pathsStarting(const FakeBox& box, const QString& prefix) {
    QStringList out;
    for (const QString& p : box.httpPaths())
        if (p.startsWith(prefix))
            out << p;
    return out;
}

// Answers the next pop-up menu: notes its entries and follows the texts of path (a submenu,
// then its entry); with an empty path it closes the menu unchosen.
class MenuPicker : public QObject {
public:
    struct Entry {
        QString text;
        bool enabled;
        bool checked;
    };

    explicit MenuPicker(QStringList path = {}) : m_path(std::move(path)) {
        connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
        m_timer.start(5);
    }

    bool shown() const { return !m_entries.isEmpty(); }
    // The entries of the first menu, and of every submenu opened on the way.
    const QList<Entry>& entries() const { return m_entries; }
    const QList<Entry>& lastMenu() const { return m_lastMenu; }
    const Entry* entry(const QString& text) const {
        for (const Entry& e : m_entries)
            if (e.text == text)
                return &e;
        return nullptr;
    }

private:
    void step() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || menu == m_current)
            return;
        m_current = menu;
        m_lastMenu.clear();
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                m_lastMenu << Entry{a->text(), a->isEnabled(), a->isChecked()};
        m_entries += m_lastMenu;
        if (m_index >= m_path.size()) {
            closeAll();
            return;
        }
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == m_path[m_index])
                chosen = a;
        if (!chosen) {
            closeAll();
            return;
        }
        menu->setActiveAction(chosen);
        if (++m_index == m_path.size() || !chosen->menu()) {
            m_timer.stop();
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Right);
        }
    }

    void closeAll() {
        m_timer.stop();
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    QStringList m_path;
    int m_index = 0;
    QTimer m_timer;
    QPointer<QMenu> m_current;
    QList<Entry> m_entries;
    QList<Entry> m_lastMenu;
};
