#pragma once
// A control pane in a window of its own, every question and file choice answered by the test.
#include "remote/RemoteTestSupport.h"

#include "control/ConsoleSession.h"
#include "control/TelnetConsole.h"
#include "control/wControl.h"
#include "control/wQuickControll.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/BoxesTable.h"
#include "receiver/PatientTelnet.h"
#include "support/Wait.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <memory>

class ControlPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dreambox::reset();
        Globals::reset();
        QuarnPrefs::reset();
        BoxesTable::reset();
        wControl::hooks() = wControl::Hooks();
        wControl::Hooks& h = wControl::hooks();
        h.askYesNo = [this](const QString& message, QWidget*) {
            questions << message;
            return answerYes;
        };
        h.chooseSaveFile = [this](const QString& prompt, const QString& name, const QString&) {
            prompts << prompt;
            suggested << name;
            return saveTo;
        };
        h.showInfo = [this](const QString& message) { messages << message; };
        h.mainWindow = [this] { return window.get(); };
        wQuickControll::askYesNoHook() = h.askYesNo;
    }
    void TearDown() override {
        wQuickControll::closeIfOpen();
        ReceiverQueue::waitForIdle();
        pane = nullptr;
        window.reset();
        wControl::hooks() = wControl::Hooks();
        wQuickControll::askYesNoHook() = nullptr;
        Dreambox::reset();
        Globals::reset();
        BoxesTable::reset();
    }

    // Makes the pane (in a shown window at the pane's design size) and opens it.
    wControl* makePane(QSize size = QSize(619, 475)) {
        window = std::make_unique<QWidget>();
        window->resize(size);
        pane = new wControl(window.get());
        pane->resize(size);
        window->show();
        pane->openPane();
        // The pane's telnet sessions log in however slow the machine.
        patientTelnetLogins();
        if (pane->telnetConsole)
            pane->telnetConsole->session()->loginTimeoutSec = kPatientTelnetLoginSec;
        return pane;
    }
    // The pane made again on the stored preferences (a new start).
    wControl* remakePane() {
        pane->closePane();
        return makePane();
    }
    // A receiver for the emulator, the pane set up for it.
    void receiver(const FakeBox& box) {
        pointAt(box);
        ReceiverInfo info;
        info.enigma1 = Dreambox::isEnigma1();
        info.enigma2 = Dreambox::isEnigma2();
        info.openWebif = Dreambox::isOpenWebIF();
        pane->initForReceiver(info);
    }
    // The pane for the emulator on its Telnet page, its console started and logged in.
    void loggedInConsole(const FakeBox& box) {
        makePane();
        receiver(box);
        pane->tpControl->setValue(wControl::PageTelnet);
        pane->bbStartTelnet->click();
        ASSERT_TRUE(waitUntil([&] { return pane->telnetConsole->session()->loggedIn(); }));
    }
    static FakeBox::Options options(FakeBox::Generation generation, QStringList extra = {}) {
        FakeBox::Options o;
        o.generation = generation;
        o.extraArgs = extra;
        return o;
    }
    // A point inside w in the window's coordinates (for the pane's own layout).
    QRect paneRect(QWidget* w) const { return QRect(w->mapTo(pane, QPoint(0, 0)), w->size()); }

    std::unique_ptr<QWidget> window;
    wControl* pane = nullptr;
    QStringList questions, prompts, suggested, messages;
    bool answerYes = true;
    QString saveTo;
};
