// What a receiver switch asks, through the real commands: the channel-logging question, the
// question about unsaved bouquet edits with a rename still being typed, and the receiver list of
// the Box page moved by its keys.
#include "AppFixture.h"

#include "bouquets/wBouquets.h"
#include "core/LanguageConstants.h"
#include "mainwindow/ChannelLogger.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/PreferencesPane.h"
#include "mainwindow/wMain.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/Bouquet.h"
#include "receiver/BoxesTable.h"
#include "support/Focus.h"
#include "support/QtPrinting.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"
#include "tools/wPreferences.h"
#include "ui/DropOnRowListbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QString kLost = QStringLiteral("Your unsaved changes in the bouquet editor will be lost.");

// Answers the questions as they show with the keys a user types there (a button's mnemonic
// letter, Return, Escape), one key each in turn; keeps the text of each question and the
// caption of its default button. A question more than it has keys for fails and is closed.
class KeyAnswerer {
public:
    struct Asked {
        QString text, explanation, defaultCaption;
    };
    KeyAnswerer() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { answerShown(); });
    }
    void arm(QList<Qt::Key> keys) {
        asked.clear();
        m_keys = std::move(keys);
        m_timer.start();
    }
    void disarm() { m_timer.stop(); }
    QList<Asked> asked;

private:
    void answerShown() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // A message with its one Ok button asks nothing.
            if (!box || !box->isVisible() || box->buttons().size() < 2 || m_answered.contains(box))
                continue;
            QAbstractButton* def = box->defaultButton();
            asked << Asked{box->text(), box->informativeText(), def ? def->text().remove(QLatin1Char('&')) : QString()};
            m_answered << box;
            if (m_keys.isEmpty()) {
                ADD_FAILURE() << "a question more than expected: " << box->text().toStdString();
                box->reject();
                return;
            }
            QTest::keyClick(box, m_keys.takeFirst());
            return;
        }
    }
    QList<Qt::Key> m_keys;
    QList<QPointer<QMessageBox>> m_answered;
    QTimer m_timer;
};

class ReceiverSwitchEdits : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        app->Event_Open();
        AppMainWindow::Open();
        w = wMain::instance();
        bouquets = dynamic_cast<wBouquets*>(w->wBouquets1());
        auto* prefsPane = dynamic_cast<PreferencesPane*>(w->wPreferences1());
        ASSERT_TRUE(bouquets && prefsPane);
        prefs = prefsPane->preferences();
        list = prefs->lbBoxes;
        // Past the about page, whose menus hold no receivers.
        w->showBoxesPage();
    }
    void TearDown() override {
        answer.disarm();
        if (w)
            w->logger()->stop();
        AppFixture::TearDown();
    }

    // Five receivers, the third in use, nothing unsaved. They are reached over the internet at
    // a port where nothing listens: no ping, and every request is refused at once.
    void prepare(int inUse = 2) {
        BoxesTable& boxes = BoxesTable::instance();
        boxes.DeleteAllRows();
        for (const char* name : {"Attic", "Barn", "Cellar", "Den", "Loft"}) {
            QStringList cells(22);
            cells[0] = name;
            cells[1] = "127.0.0.1";
            cells[2] = "9";
            cells[3] = "root";
            cells[6] = "enigma2";
            cells[7] = "1";
            cells[8] = "9";
            boxes.AddRow(cells);
        }
        Dreambox::state().OFFLINE = false;
        boxes.setListIndex(inUse);
        w->CreateDreamboxMenu();
        bouquets->SetHasChanged(false);
        ReceiverQueue::waitForIdle(10000);
    }
    void settleChecks() {
        ReceiverQueue::waitForIdle(10000);
        QCoreApplication::processEvents();
        // A message a check left (the receiver's "not found") is closed.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                box->close();
    }
    QString inUse() const { return Dreambox::state().BoxName; }

    wMain* w = nullptr;
    wBouquets* bouquets = nullptr;
    wPreferences* prefs = nullptr;
    Listbox* list = nullptr;
    KeyAnswerer answer;
    QTemporaryDir files;
};

} // namespace

// A key that moves the row of the Box page's receiver list, with unsaved bouquet edits: the
// question comes once; Cancel (Escape) puts the row of the receiver in use back at once, and the
// receiver stays; the action goes to the receiver of the row the key chose.
TEST_F(ReceiverSwitchEdits, AKeyInTheReceiverListAsksOnceAndCancelPutsTheRowBack) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString chosen;
    } keys[] = {
        {"Up", Qt::Key_Up, {}, "Barn"},
        {"Down", Qt::Key_Down, {}, "Den"},
        {"Home", Qt::Key_Home, {}, "Attic"},
        {"End", Qt::Key_End, {}, "Loft"},
        {"Page Up", Qt::Key_PageUp, {}, "Attic"},
        {"Page Down", Qt::Key_PageDown, {}, "Loft"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        prepare();
        ASSERT_TRUE(activateWithFocus(w, list));
        bouquets->SetHasChanged(true);
        const QString question = QStringLiteral("Switch to \"%1\"?").arg(k.chosen);

        answer.arm({Qt::Key_Escape});
        QTest::keyClick(w->windowHandle(), k.key, k.modifiers);
        settleChecks();
        ASSERT_EQ(answer.asked.size(), 1);
        EXPECT_EQ(answer.asked[0].text, question);
        EXPECT_EQ(answer.asked[0].explanation, kLost);
        EXPECT_EQ(list->ListIndex(), 2) << "the row of the receiver in use is back";
        EXPECT_EQ(BoxesTable::instance().ListIndex(), 2);
        EXPECT_EQ(inUse(), "Cellar");
        EXPECT_TRUE(bouquets->HasChanged);

        answer.arm({Qt::Key_S});
        QTest::keyClick(w->windowHandle(), k.key, k.modifiers);
        settleChecks();
        ASSERT_EQ(answer.asked.size(), 1);
        EXPECT_EQ(answer.asked[0].text, question);
        EXPECT_EQ(inUse(), k.chosen);
        EXPECT_EQ(list->ListIndex(), BoxesTable::instance().ListIndex());
        EXPECT_FALSE(bouquets->HasChanged);
        answer.disarm();
    }
}


// While channel logging runs, a receiver chosen by its key asks first whether to stop the
// logging, with Yes as the default: Return there goes on. The question about unsaved bouquet
// edits follows with Cancel as its default, and the logging stops only after both.
TEST_F(ReceiverSwitchEdits, ReturnAtTheChannelLoggingQuestionGoesOnToTheQuestionAboutEdits) {
    const QString logging =
        LanguageConstants::kSwitchingBoxStopsChannelLogging() + "\n" + LanguageConstants::kDoYouWantToProceed();
    const QString yes = LanguageConstants::kAnswerYes().remove('&');
    const struct {
        const char* name;
        bool unsaved;
        // The question asked second, and the receiver in use afterwards.
        QString second;
        QString inUseAfter;
    } cases[] = {
        {"nothing unsaved", false, {}, "Barn"},
        {"unsaved bouquet edits", true, "Switch to \"Barn\"?", "Cellar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        ASSERT_TRUE(activateWithFocus(w, nullptr));
        const QString log = files.filePath(QStringLiteral("channels-%1.txt").arg(c.unsaved));
        ASSERT_TRUE(w->logger()->start(log));
        bouquets->SetHasChanged(c.unsaved);

        answer.arm(c.unsaved ? QList<Qt::Key>{Qt::Key_Return, Qt::Key_Return} : QList<Qt::Key>{Qt::Key_Return});
        QTest::keyClick(w->windowHandle(), Qt::Key_2, Qt::ControlModifier);
        settleChecks();
        ASSERT_EQ(answer.asked.size(), c.unsaved ? 2 : 1);
        EXPECT_EQ(answer.asked[0].text, logging);
        EXPECT_EQ(answer.asked[0].defaultCaption, yes);
        if (c.unsaved) {
            EXPECT_EQ(answer.asked[1].text, c.second);
            EXPECT_EQ(answer.asked[1].defaultCaption, "Cancel");
        }
        EXPECT_EQ(inUse(), c.inUseAfter);
        EXPECT_EQ(w->logger()->isRunning(), c.unsaved) << "the logging stops only when the switch goes on";
        EXPECT_EQ(bouquets->HasChanged, c.unsaved);
        EXPECT_EQ(w->logger()->ChannelLogFile, log);
        EXPECT_TRUE(QFile::exists(log));
        answer.disarm();
        w->logger()->stop();
    }
}
