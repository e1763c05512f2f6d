/*
 * Drives the control pane as a user would, by setting its controls, emitting their signals and
 * sending key presses, then checks what the pane shows and which requests a fake receiver has
 * logged. Tests about the pane alone only build it; the others start a FakeBox, assert that it
 * runs, build the pane and hand the box to receiver(). Requests travel through ReceiverQueue, so a
 * test lets the queue go idle before it compares the paths from pathsStarting. The fixture's
 * members carry the pane, its window, the replies given to dialogs (answerYes, saveTo) and the
 * records of what was asked or reported.
 */
#include "control/ControlFixture.h"

#include "app/AppControlPane.h"
#include "control/MessageAnswer.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Timer.h"
#include "receiver/DreamboxControl.h"
#include "remote/ccRemoteControls.h"
#include "ui/EditFieldQNL.h"
#include "ui/NumbersLettersOnlyEditField.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUrl>

TEST_F(ControlPaneTest, TabsControlsAndTheirPlacesInThePane) {
    makePane();
    TabPanel* tp = pane->tpControl;
    // Ends the test on a mismatch, because the loop below asks for captions 0 to 5 and would go
    // past the last panel if there were fewer.
    ASSERT_EQ(tp->PanelCount(), 6);
    QStringList captions;
    for (int i = 0; i < 6; ++i)
        captions << tp->Caption(i);
    EXPECT_EQ(captions, (QStringList{"Control", "Message", "Telnet", "Plugins", "Bootlogo", "Spinner"}));
    EXPECT_EQ(tp->Value(), 0); // nothing stored: the Control page

    // Every control where the layout puts it, in the pane's coordinates.
    tp->setValue(wControl::PageControl);
    EXPECT_EQ(paneRect(pane->gbScreenshot), QRect(156, 93, 450, 366));
    EXPECT_EQ(paneRect(pane->cScreenshot), QRect(161, 115, 436, 291));
    EXPECT_EQ(paneRect(pane->bbRecord), QRect(511, 49, 88, 20));
    EXPECT_EQ(paneRect(pane->tfScreenshotWidth), QRect(532, 429, 65, 22));
    EXPECT_EQ(paneRect(pane->rbScreenShotType(2)), QRect(387, 431, 141, 20));
    EXPECT_EQ(pane->bbRecord->Caption(), "Record");
    // At open each type button reads its own kind.
    EXPECT_EQ(pane->rbScreenShotType(0)->Caption(), "Video and OSD");
    EXPECT_EQ(pane->rbScreenShotType(1)->Caption(), "Video only");
    EXPECT_EQ(pane->rbScreenShotType(2)->Caption(), "OSD only");
    EXPECT_TRUE(pane->rbScreenShotType(0)->Value());
    EXPECT_EQ(pane->tfScreenshotWidth->Text(), "");
    EXPECT_EQ(pane->gbScreenshot->Caption(), "Screenshot:");
    tp->setValue(wControl::PageMessage);
    // The field is given as at 119,193 for a group box at 93,67, then moved by the group box's
    // real distance from there. So only its offset inside the box (26 across, 126 down) and its
    // size are fixed here, not where the box itself stands.
    EXPECT_EQ(paneRect(pane->efMessage),
              QRect(119, 193, 252, 153).translated(paneRect(pane->gbMessage).topLeft() - QPoint(93, 67)));
    EXPECT_EQ(pane->gbMessageAnswer->Caption(), "Answer:");
    // The answer box goes with type 0, the yes/no question. The pane opens on type 2, so the box
    // has to be hidden.
    EXPECT_TRUE(pane->gbMessageAnswer->isHidden());
    EXPECT_EQ(pane->popMessageType->ListCount(), 4);
    EXPECT_EQ(pane->popMessageType->ListIndex(), 2);
    EXPECT_EQ(pane->efMessageCaption->Text(), "Veltrano");
    EXPECT_EQ(pane->efDuration->Text(), "0");
    EXPECT_EQ(pane->efMessage->Text(), "Type your Message here!");
    // The other pages' controls are made and wait for their tools.
    EXPECT_EQ(pane->stColorInfo(3)->text(), "executable");
    EXPECT_EQ(pane->rbBootlogoTvFormat(2)->Caption(), "HD-Ready (720)");
    EXPECT_EQ(pane->Label2(8)->text(), "Reveal Plugin In Ftp-Tool");
    EXPECT_TRUE(pane->Label2(6)->isHidden());
}

TEST_F(ControlPaneTest, ResizingKeepsTheRemoteAndTheMessageCentred) {
    makePane();
    // The second size is 100 wider and 50 higher. The message box is centred both ways and moves
    // by half of each, from 76,61 to 126,86. The remote is centred only vertically: it drops by
    // 25, from 34 to 59, while its left edge stays at 7.
    const struct {
        QSize size;
        QPoint remote, message;
    } cases[] = {{QSize(619, 475), QPoint(7, 34), QPoint(76, 61)},
                 {QSize(719, 525), QPoint(7, 59), QPoint(126, 86)}};
    for (const auto& c : cases) {
        // Window and pane are both given the size, so the result doesn't depend on the window
        // passing its own size on to the pane.
        window->resize(c.size);
        pane->resize(c.size);
        pane->tpControl->setValue(wControl::PageControl);
        EXPECT_EQ(paneRect(pane->ccRemoteControls1).topLeft(), c.remote) << c.size.width();
        pane->tpControl->setValue(wControl::PageMessage);
        EXPECT_EQ(paneRect(pane->gbMessage).topLeft(), c.message) << c.size.width();
    }
    pane->tpControl->setValue(wControl::PageControl);
    // The loop leaves the pane at 719 by 525. The screenshot takes up the whole gain: 436 by 291
    // in the layout test becomes 536 by 341 here. The type buttons move down with its lower edge
    // (431 + 50 = 481), while the standby button keeps to the top row at y 49.
    EXPECT_EQ(pane->cScreenshot->size(), QSize(536, 341));
    EXPECT_EQ(paneRect(pane->rbScreenShotType(0)).topLeft(), QPoint(166, 481));
    EXPECT_EQ(paneRect(pane->bbStandby).topLeft(), QPoint(161, 49));
}

TEST_F(ControlPaneTest, PagesAndFieldsComeBackAtTheNextStart) {
    makePane();
    // The values set here all differ from the defaults pinned in the layout test, so a pane that
    // forgot one and fell back to its default would fail. Nothing in this test stores them
    // explicitly; they are set on the controls and must be there again after remakePane.
    pane->tpControl->setValue(wControl::PageTelnet);
    pane->rbScreenShotType(2)->setValue(true);
    pane->tfScreenshotWidth->setText("720");
    pane->efMessageCaption->setText("Kitchen");
    pane->efDuration->setText("15");
    // The line break shows that a message of several lines survives being stored.
    pane->efMessage->setText("Dinner\nis ready");
    remakePane();
    EXPECT_EQ(pane->tpControl->Value(), wControl::PageTelnet);
    EXPECT_TRUE(pane->rbScreenShotType(2)->Value());
    EXPECT_EQ(pane->tfScreenshotWidth->Text(), "720");
    EXPECT_EQ(pane->efMessageCaption->Text(), "Kitchen");
    EXPECT_EQ(pane->efDuration->Text(), "15");
    EXPECT_EQ(pane->efMessage->Text(), "Dinner\nis ready");

    // A stored type outside 0 to 2 selects none.
    QuarnPrefs::SetPref(QStringLiteral("ScreenShotType"), 7);
    makePane();
    // -1 stands for no type button selected. The stored 7 is not pulled to the nearest type,
    // unlike the width field, which cuts a number that is too large down to its maximum.
    EXPECT_EQ(pane->screenshotType(), -1);
}

TEST_F(ControlPaneTest, TheWidthFieldKeepsWidthsFrom10To1920) {
    makePane();
    // The two limits are treated differently: 5 is below 10 and empties the field, while 2500 is
    // above 1920 and becomes 1920. Both ends of the range are kept as typed, and an empty field
    // stays empty.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"5", ""}, {"2500", "1920"}, {"10", "10"}, {"1920", "1920"}, {"", ""}};
    for (const auto& c : cases) {
        pane->tfScreenshotWidth->setText(c.typed);
        // The width is corrected when the field is left, so the signal is emitted by hand after
        // setText; the test never moves the real focus.
        emit pane->tfScreenshotWidth->LostFocus();
        EXPECT_EQ(pane->tfScreenshotWidth->Text(), c.kept) << c.typed;
    }
    // Four characters are enough for 1920 but also let 2500 or 9999 in, which is why the upper
    // limit needs its own check when the field is left.
    EXPECT_EQ(pane->tfScreenshotWidth->LimitText(), 4);
}

TEST_F(ControlPaneTest, ThePagesFollowTheReceiversFirmware) {
    makePane();
    // The first three flags describe the receiver, the next four say which groups are visible, and
    // the last two are the captions of type buttons 1 and 2. An Enigma2 receiver has the message
    // type and, without OpenWebif, the width too. Enigma1 gets the message caption instead. A
    // receiver of neither kind shows none of these groups and shares the button captions of
    // Enigma1.
    const struct {
        bool e1, e2, owif;
        bool width, type, answer, caption;
        const char *video, *osd;
    } cases[] = {{false, true, false, true, true, false, false, "Video only", "OSD only"},
                 {false, true, true, false, true, false, false, "Video only", "OSD only"},
                 {true, false, false, false, false, false, true, "OSD only", "LCD Shot"},
                 {false, false, false, false, false, false, false, "OSD only", "LCD Shot"}};
    // One pane goes through the four receivers in turn, so groups must come and go with the
    // receiver: the caption group appears for the third and has to vanish again for the fourth.
    for (const auto& c : cases) {
        ReceiverInfo info;
        info.enigma1 = c.e1;
        info.enigma2 = c.e2;
        info.openWebif = c.owif;
        // Type 0 would show the answer box. Going back to it in each round proves that
        // initForReceiver itself returns the list to 2 and hides the box, since the round before
        // already left the list at 2.
        pane->popMessageType->setListIndex(0);
        pane->initForReceiver(info);
        EXPECT_EQ(!pane->cScreenshotWidth->isHidden(), c.width);
        EXPECT_EQ(!pane->gbMessageType->isHidden(), c.type);
        EXPECT_EQ(!pane->gbMessageAnswer->isHidden(), c.answer); // type "Message" hides it again
        EXPECT_EQ(!pane->gbMessageCaption->isHidden(), c.caption);
        EXPECT_EQ(pane->popMessageType->ListIndex(), 2);
        EXPECT_EQ(pane->rbScreenShotType(1)->Caption(), c.video);
        EXPECT_EQ(pane->rbScreenShotType(2)->Caption(), c.osd);
    }
}

// Typed keys on the Control page go to the receiver through the key table.
TEST_F(ControlPaneTest, TypedKeysReachTheReceiver) {
    struct Case {
        FakeBox::Generation generation;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* sent; // nullptr: nothing
    };
    // Shift selects a different command for the same key: Q sends 16, Shift+Q sends 398. The same
    // key can also differ by receiver: Escape is 174 for OpenWebif and 1 for Enigma1, on another
    // path. The exclamation mark sends nothing.
    const Case cases[] = {
        {FakeBox::Generation::OpenWebif, Qt::Key_Q, {}, "/web/remotecontrol?command=16"},
        {FakeBox::Generation::OpenWebif, Qt::Key_Q, Qt::ShiftModifier, "/web/remotecontrol?command=398"},
        {FakeBox::Generation::OpenWebif, Qt::Key_1, {}, "/web/remotecontrol?command=2"},
        {FakeBox::Generation::OpenWebif, Qt::Key_Escape, {}, "/web/remotecontrol?command=174"},
        {FakeBox::Generation::OpenWebif, Qt::Key_Return, {}, "/web/remotecontrol?command=352"},
        {FakeBox::Generation::OpenWebif, Qt::Key_Tab, {}, "/web/remotecontrol?command=58"},
        {FakeBox::Generation::OpenWebif, Qt::Key_Exclam, Qt::ShiftModifier, nullptr},
        {FakeBox::Generation::Enigma1, Qt::Key_Escape, {}, "/cgi-bin/rc?1"},
        {FakeBox::Generation::Enigma1, Qt::Key_X, Qt::ShiftModifier, "/cgi-bin/rc?116"},
    };
    for (const Case& c : cases) {
        // A new box for each case starts with an empty log, so the complete list of remote
        // requests can be compared.
        FakeBox box(options(c.generation));
        ASSERT_TRUE(box.started());
        makePane();
        receiver(box);
        // Lets whatever receiver() queued finish before the key is pressed.
        ReceiverQueue::waitForIdle();
        // The prefix stops before the question mark, so it matches any remote command and not only
        // the expected one. A wrong or an additional request therefore fails the comparison as
        // well.
        const QString prefix =
            c.generation == FakeBox::Generation::Enigma1 ? "/cgi-bin/rc" : "/web/remotecontrol";
        QTest::keyClick(pane, c.key, c.modifiers);
        ReceiverQueue::waitForIdle();
        EXPECT_EQ(pathsStarting(box, prefix), c.sent ? QStringList{c.sent} : QStringList())
            << (c.sent ? c.sent : "nothing");
    }
}

TEST_F(ControlPaneTest, XOnAnEnigma2ReceiverOpensTheScreenshotMenuInsteadOfAKey) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    // Has to exist before the key press: the menu is expected to have been shown by the time
    // keyClick returns, so a picker made afterwards would miss it.
    MenuPicker picker;
    QTest::keyClick(pane, Qt::Key_X);
    ASSERT_TRUE(picker.shown());
    QStringList texts;
    for (const auto& e : picker.entries()) {
        texts << e.text;
        EXPECT_FALSE(e.enabled); // no screenshot yet
    }
    EXPECT_EQ(texts,
              (QStringList{"Save Screenshot...", "Export Screenshot...", "Copy Screenshot to Clipboard"}));
    // The next check is for an absence, so the queue must be empty first; a request still waiting
    // in it would go unnoticed.
    ReceiverQueue::waitForIdle();
    EXPECT_TRUE(pathsStarting(box, "/web/remotecontrol").isEmpty());
}

// What is typed into the screenshot width, the keys the field itself leaves (Return, Escape, the
// arrows) included, is the field's: none reaches the receiver. With the pane itself in focus, the
// same key does.
TEST_F(ControlPaneTest, KeysTypedIntoTheScreenshotWidthStayOutOfTheReceiver) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    ReceiverQueue::waitForIdle();
    // A widget has the keyboard focus only in an active window, and the width field lies on the
    // Control page, so window and page are set before setFocus.
    QApplication::setActiveWindow(window.get());
    pane->tpControl->setValue(wControl::PageControl);
    pane->tfScreenshotWidth->setFocus();
    // Activation and focus can arrive later through the event loop, so the test waits for them
    // instead of assuming them.
    ASSERT_TRUE(waitUntil([&] { return pane->tfScreenshotWidth->hasFocus(); }));
    for (const Qt::Key key : {Qt::Key_8, Qt::Key_0, Qt::Key_Q, Qt::Key_Escape, Qt::Key_Up, Qt::Key_Down,
                              Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_Return, Qt::Key_Enter}) {
        // Keys go to whichever widget has the focus at that moment, as from a keyboard. If one of
        // them moved the focus to the pane, the keys after it would turn up in the receiver's log.
        QTest::keyClick(QApplication::focusWidget(), key);
        ReceiverQueue::waitForIdle();
    }
    // Of the keys sent only 8 and 0 leave a mark. Q is refused, and neither Escape nor Return
    // clears the text.
    EXPECT_EQ(pane->tfScreenshotWidth->Text(), "80");
    EXPECT_EQ(pathsStarting(box, "/web/remotecontrol"), QStringList());
    pane->setFocus();
    ASSERT_TRUE(waitUntil([&] { return pane->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ReceiverQueue::waitForIdle();
    // Exactly one request, from the Escape sent to the pane. It shows that the silence before came
    // from where the focus was and not from a receiver that couldn't be reached.
    EXPECT_EQ(pathsStarting(box, "/web/remotecontrol"), QStringList{"/web/remotecontrol?command=174"});
}

TEST_F(ControlPaneTest, TabOnTheTelnetPageIsTakenAndKeysOnTheMessagePageGoNowhere) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    // In the key table test Tab and Q give commands 58 and 16 to an OpenWebif receiver, so the
    // empty log at the end comes from the page shown, not from keys without a command.
    for (int page : {wControl::PageTelnet, wControl::PageMessage, wControl::PagePlugins}) {
        pane->tpControl->setValue(page);
        QTest::keyClick(pane, Qt::Key_Tab);
        QTest::keyClick(pane, Qt::Key_Q);
    }
    ReceiverQueue::waitForIdle();
    EXPECT_TRUE(pathsStarting(box, "/web/remotecontrol").isEmpty());
}

TEST_F(ControlPaneTest, StandbyFollowsTheReceiverAndPowerCommandsAskFirst) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    // The questions below quote this name, so it is set before any power button is used.
    Dreambox::state().BoxName = "Box 1";
    pane->showPane();
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(pane->bbStandby->Caption(), "Standby");
    // Showing the pane may already have asked for the power state. Remembering how many such
    // requests there were lets mid() below leave only those caused by the button.
    const QStringList before = pathsStarting(box, "/web/powerstate");

    emit pane->bbStandby->Action();
    ReceiverQueue::waitForIdle();
    // The button sends the change and then a plain query for the state, in that order. The new
    // caption is expected once both are done.
    EXPECT_EQ(pathsStarting(box, "/web/powerstate").mid(before.size()),
              (QStringList{"/web/powerstate?newstate=0", "/web/powerstate"}));
    EXPECT_EQ(pane->bbStandby->Caption(), "Wake Up");

    const struct {
        BevelButton* button;
        const char* question;
        const char* sent;
    } cases[] = {{pane->bbRestartEnigma, "Really Restart enigma2 (Box 1)?", "/web/powerstate?newstate=3"},
                 {pane->bbRebootBox, "Really Reboot: Box 1?", "/web/powerstate?newstate=2"},
                 {pane->bbDeepSleep, "Really switch off: Box 1?", "/web/powerstate?newstate=1"}};
    for (const auto& c : cases) {
        // No comes before yes because the box's log isn't emptied between rounds: the count for a
        // path must still be 0 after the refusal and reach 1 after the consent. The different
        // newstate numbers keep the three buttons' counts apart.
        for (bool yes : {false, true}) {
            answerYes = yes;
            // Emptied in each round, so the comparison below also proves that the question was
            // asked exactly once, whatever the reply.
            questions.clear();
            emit c.button->Action();
            ReceiverQueue::waitForIdle();
            EXPECT_EQ(questions, QStringList{c.question});
            EXPECT_EQ(pathsStarting(box, c.sent).size(), yes ? 1 : 0) << c.sent;
        }
    }
}

TEST_F(ControlPaneTest, TheRecordMenuOffersWhatTheReceiverCanDo) {
    struct Case {
        FakeBox::Generation generation;
        bool standby;
        QStringList choose;
        QStringList enabled; // entries that can be chosen
        const char* sent;
    };
    // The enabled lists name only the entries that can be chosen, in menu order; greyed ones may
    // stand between them. In standby nothing but Cancel is left, so that case picks nothing and
    // expects no particular request.
    const Case cases[] = {
        {FakeBox::Generation::OpenWebif,
         false,
         {"Record Current Event"},
         {"Record Current Event", "Record infinite (10h)", "Cancel"},
         "/web/recordnow?recordnow=current"},
        {FakeBox::Generation::OpenWebif, true, {}, {"Cancel"}, nullptr},
        {FakeBox::Generation::Enigma1,
         false,
         {"Start Recording"},
         {"Start Recording", "Cancel"},
         "/cgi-bin/videocontrol?command=record"},
    };
    for (const Case& c : cases) {
        FakeBox::Options o = options(c.generation);
        // Must be set before the box is built from these options.
        o.standby = c.standby;
        FakeBox box(o);
        ASSERT_TRUE(box.started());
        makePane();
        receiver(box);
        // The menu depends on the receiver's state, standby included, so the pane is shown and its
        // requests are finished before the button is pressed.
        pane->showPane();
        ReceiverQueue::waitForIdle();
        MenuPicker picker(c.choose);
        pane->bbRecord->onMouseDown(5, 5);
        settle();
        ASSERT_TRUE(picker.shown());
        QStringList enabled;
        for (const auto& e : picker.entries())
            if (e.enabled)
                enabled << e.text;
        EXPECT_EQ(enabled, c.enabled);
        // The button only opens a menu and must not stay pressed in afterwards.
        EXPECT_FALSE(pane->bbRecord->Value());
        if (c.sent) {
            // section() cuts the expected request at the question mark, for example to
            // /web/recordnow, so the comparison covers that whole path: one choice must give one
            // request and no other.
            EXPECT_EQ(pathsStarting(box, QString(c.sent).section('?', 0, 0)), QStringList{c.sent});
        }
    }
}

TEST_F(ControlPaneTest, AStopWhileAnEnigma1ReceiverRecords) {
    FakeBox box(options(FakeBox::Generation::Enigma1));
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    pane->showPane();
    ReceiverQueue::waitForIdle();
    // Starts the recording directly through the queue, not through the menu. The wait below is
    // needed so that the menu is built when the recording is already known.
    ReceiverQueue::post(pane, [] { Dreambox::Record(false, false); });
    ReceiverQueue::waitForIdle();
    MenuPicker picker({"Stop Recording"});
    pane->bbRecord->onMouseDown(5, 5);
    settle();
    ASSERT_TRUE(picker.shown());
    EXPECT_FALSE(picker.entry("Start Recording")->enabled);
    EXPECT_TRUE(picker.entry("Stop Recording")->enabled);
    // Only the last request counts, because earlier ones on the same path, such as a start, may be
    // in the log too.
    EXPECT_EQ(pathsStarting(box, "/cgi-bin/videocontrol").last(), "/cgi-bin/videocontrol?command=stop");
}

TEST_F(ControlPaneTest, MessagesGoOutWhole) {
    const QString text = "Fish & Chips #1\nsecond line";
    // The text has the characters that would break a query: a bare & would end the parameter and a
    // bare # would begin the fragment, cutting the message short. The line break goes out as %0A.
    const QString encoded = "Fish%20%26%20Chips%20%231%0Asecond%20line";
    // Enigma1 takes a caption and a body but no type. The other two take the text and a type equal
    // to the index chosen in the list, here 1, and leave the caption out.
    const struct {
        FakeBox::Generation generation;
        QString sent;
    } cases[] = {
        {FakeBox::Generation::Enigma1, "/cgi-bin/xmessage?caption=My%20Box&body=" + encoded + "&timeout=12"},
        {FakeBox::Generation::OpenWebif, "/api/message?text=" + encoded + "&timeout=12&type=1"},
        {FakeBox::Generation::WebInterface, "/web/message?text=" + encoded + "&timeout=12&type=1"},
    };
    for (const auto& c : cases) {
        FakeBox box(options(c.generation));
        ASSERT_TRUE(box.started());
        makePane();
        receiver(box);
        pane->efMessage->setText(text);
        // Only the leading digits are used: 12abc goes out as timeout=12.
        pane->efDuration->setText("12abc");
        pane->efMessageCaption->setText("My Box");
        pane->popMessageType->setListIndex(1);
        emit pane->BevelButton1->Action();
        ReceiverQueue::waitForIdle();
        const QString path = c.sent.section('?', 0, 0);
        EXPECT_EQ(pathsStarting(box, path), QStringList{c.sent});
        EXPECT_FALSE(pane->answerPolling()); // only a yes/no question waits for an answer
    }
}

// A message kept for the next start and sent then is the one typed: a no-break space, a line
// separator and a paragraph separator go out as they stood.
TEST_F(ControlPaneTest, AKeptMessageGoesOutAsItWasTyped) {
    // toPlainText of a Qt text document gives an ordinary space and line feeds for these three
    // characters, so a field read that way would fail both comparisons below.
    const QString text = QString::fromUtf8("Pr\xC3\xAAt\xC2\xA0?\xE2\x80\xA8"
                                           "Oui\xE2\x80\xA9"
                                           "Non");
    FakeBox box(options(FakeBox::Generation::WebInterface));
    ASSERT_TRUE(box.started());
    makePane();
    pane->efMessage->setText(text);
    remakePane();
    EXPECT_EQ(pane->efMessage->Text(), text);
    // Connected only after the pane was rebuilt, so the text sent is the one that came back from
    // storage.
    receiver(box);
    pane->popMessageType->setListIndex(1);
    emit pane->BevelButton1->Action();
    ReceiverQueue::waitForIdle();
    const QStringList sent = pathsStarting(box, "/web/message");
    // Ends the test here if nothing was sent, since first() must not be called on an empty list.
    ASSERT_EQ(sent.size(), 1);
    // Cuts out what lies between text= and the next &. An & within the message would be
    // percent-encoded, so it can't end the value early.
    const QString value = sent.first().section("text=", 1).section('&', 0, 0);
    EXPECT_EQ(QUrl::fromPercentEncoding(value.toLatin1()), text) << sent.first().toStdString();
}

TEST_F(ControlPaneTest, TheAnswerIsPolledUntilItComes) {
    FakeBox box(
        options(FakeBox::Generation::OpenWebif, {"--message-answer", "yes", "--message-answer-after", "2"}));
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    pane->tpControl->setValue(wControl::PageMessage);
    pane->popMessageType->setListIndex(0);
    EXPECT_FALSE(pane->gbMessageAnswer->isHidden());
    QStringList shown;
    emit pane->BevelButton1->Action();
    // The label is sampled while polling runs and each new text is noted, because the waiting text
    // is replaced before the loop ends. The loop stops as soon as answerPolling() is false, so
    // polling must already be on when the Action signal returns.
    ASSERT_TRUE(waitUntil([&] {
        if (shown.isEmpty() || shown.last() != pane->stAnswer->text())
            shown << pane->stAnswer->text();
        return !pane->answerPolling();
    }));
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(pane->stAnswer->text(), "The answer is YES!");
    EXPECT_TRUE(shown.contains("Waiting for Answer..."));
    // The box holds its answer back for 2 polls, so the third request fetches it. A fourth would
    // mean that polling went on after the answer.
    EXPECT_EQ(pathsStarting(box, "/web/messageanswer").size(), 3);
}

TEST_F(ControlPaneTest, ATypeChangeOrAPaneSwitchStopsThePolling) {
    AppControlPane::install();
    FakeBox box(options(FakeBox::Generation::OpenWebif)); // never answers
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    // Three ways to end polling: choosing a type that expects no answer, leaving the pane, and the
    // global stop, which is given no pane and still has to reach this one.
    const std::function<void()> stops[] = {[this] { pane->popMessageType->setListIndex(3); },
                                           [this] { pane->stopForSwitch(); },
                                           [] { Globals::StopAllTimers(); }};
    for (const auto& stop : stops) {
        pane->popMessageType->setListIndex(0);
        emit pane->BevelButton1->Action();
        // The log grows over the three rounds, so the count is taken anew. Waiting for one more
        // request makes sure that polling is really under way when it is stopped.
        const int before = int(pathsStarting(box, "/web/messageanswer").size());
        ASSERT_TRUE(waitUntil([&] { return pathsStarting(box, "/web/messageanswer").size() > before; }));
        stop();
        // Checked before the queue is drained: polling has to be off at once, not only when the
        // last reply is in.
        EXPECT_FALSE(pane->answerPolling());
        // A poll already queued may still finish after the stop. Its reply must not start the
        // timer again, so the timer is looked at only afterwards.
        ReceiverQueue::waitForIdle();
        EXPECT_FALSE(pane->tAnswer->isActive()); // no next poll
        EXPECT_TRUE(pane->stAnswer->text().isEmpty() || pane->stAnswer->text() == "Waiting for Answer...");
    }
}

TEST_F(ControlPaneTest, TheSecondsLabelClearsTheMessageWithExit) {
    FakeBox box(options(FakeBox::Generation::Enigma1));
    ASSERT_TRUE(box.started());
    makePane();
    receiver(box);
    EXPECT_FALSE(pane->StaticText2->onMouseDown(2, 2));
    ReceiverQueue::waitForIdle();
    // The same command as Escape in the key table test for Enigma1, and sent only once.
    EXPECT_EQ(pathsStarting(box, "/cgi-bin/rc"), QStringList{"/cgi-bin/rc?1"});
    EXPECT_TRUE(underlinedOnlyWhileHovered(pane->StaticText2));
}

TEST_F(ControlPaneTest, ColouredTelnetOutputShowsItsLegendSwitchOnlyWhileOn) {
    wControl* p = makePane();
    // The legend is made visible first, so that a command which leaves it alone can be told from
    // one which hides it.
    p->cvTelnetColorInfo->show();
    // Opening with it off hides the switch and leaves the legend to its own switch.
    EXPECT_TRUE(p->command("TelnetColored:0:0"));
    EXPECT_TRUE(p->stTelnetQM->isHidden());
    EXPECT_FALSE(p->cvTelnetColorInfo->isHidden());
    p->command("TelnetColored:1:1");
    EXPECT_FALSE(p->stTelnetQM->isHidden());
    // Turned off by the user, the legend goes too; on again shows only the switch.
    p->command("TelnetColored:0:1");
    EXPECT_TRUE(p->stTelnetQM->isHidden());
    EXPECT_TRUE(p->cvTelnetColorInfo->isHidden());
    p->command("TelnetColored:1:1");
    EXPECT_FALSE(p->stTelnetQM->isHidden());
    EXPECT_TRUE(p->cvTelnetColorInfo->isHidden());
}

// Picking the Spinner page plays the preview while frames are loaded, even when their folder
// went away meanwhile; showing the pane again plays it only from a folder that exists. Every
// other page stops it.
TEST_F(ControlPaneTest, TheSpinnerPreviewPlaysOnItsPage) {
    makePane();
    QTemporaryDir frames;
    ASSERT_TRUE(frames.isValid());
    const auto mode = [this] { return pane->spinnerPlaybackTimer->Mode(); };
    // A path inside the temporary folder that is never created, so it stands for a folder that has
    // gone.
    pane->SpinnerFolder = frames.filePath("gone");
    pane->tpControl->setValue(wControl::PageSpinner);
    EXPECT_EQ(mode(), Timer::ModeMultiple);
    // Turned off by hand, so that the next check sees what initControl does and not the mode left
    // by picking the page.
    pane->spinnerPlaybackTimer->setMode(Timer::ModeOff);
    pane->initControl();
    EXPECT_EQ(mode(), Timer::ModeOff);
    // This folder exists but is empty; for initControl its existence is enough to start the
    // preview.
    pane->SpinnerFolder = frames.path();
    pane->initControl();
    EXPECT_EQ(mode(), Timer::ModeMultiple);
    pane->tpControl->setValue(wControl::PageControl);
    EXPECT_EQ(mode(), Timer::ModeOff);
}

// Edit > Find Next searches the console output also while the Control page is shown.
TEST_F(ControlPaneTest, FindNextOnTheControlPageSearchesTheConsole) {
    makePane();
    pane->efShellOut->setText("root@box:~# ls\nsettings\nroot@box:~# ");
    pane->efShellOut->SearchText = "settings";
    EXPECT_TRUE(MenuCommands::invoke(pane, "EditFindNext"));
    // The first line, prompt and command, has 14 characters and its line break is the fifteenth,
    // so the word on the second line begins at offset 15. The length 8 is that of the search text.
    EXPECT_EQ(pane->efShellOut->SelStart(), 15);
    EXPECT_EQ(pane->efShellOut->SelLength(), 8);
}

// The answer line: the markers found in this order, whatever their letter case; any other
// state text, and an answer without one, shown as they are.
TEST(MessageAnswerText, ShowsTheMarkersAnswerOrTheStateText) {
    // Each answer goes through two steps: stateText takes the text out of the reply, and shownText
    // turns it into the line for the user. A text without a marker, such as "message closed",
    // passes unchanged, and a reply with no state element ends up as "not!found".
    const struct {
        const char* answer;
        const char* shown;
    } cases[] = {
        {"<e2simplexmlresult><e2statetext>no answer in time</e2statetext></e2simplexmlresult>",
         "Waiting for Answer..."},
        {"<e2statetext>Answer is YES!</e2statetext>", "The answer is YES!"},
        {"<e2statetext>answer is no</e2statetext>", "The answer is NO!"},
        {"<e2statetext>message closed</e2statetext>", "message closed"},
        {"<html>error</html>", "not!found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageAnswer::shownText(MessageAnswer::stateText(c.answer)), c.shown) << c.answer;
}

// Save As on the Telnet page writes the console's text; a file that cannot be written is
// reported; on the Message page Save As does nothing.
TEST_F(ControlPaneTest, SaveAsOnTheTelnetPageWritesTheSession) {
    makePane();
    pane->tpControl->setValue(wControl::PageTelnet);
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows; written together, the e would become part of \x9f.
    pane->efShellOut->setText(QString::fromUtf8("root@box:~# echo gr\xc3\xbc\xc3\x9f"
                                                "e\n"));
    QTemporaryDir dir;
    // The path the save prompt is to return. It is set before doSaveSaveAs, which asks for it
    // during the call.
    saveTo = dir.filePath("session.txt");
    pane->doSaveSaveAs();
    EXPECT_EQ(prompts, QStringList{"Save Telnet Session:"});
    EXPECT_EQ(suggested, QStringList{"Telnet Session.txt"});
    QFile written(saveTo);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Compared as bytes: the session is written as UTF-8 with its line break unchanged and nothing
    // put before the text.
    EXPECT_EQ(written.readAll(), QByteArray("root@box:~# echo gr\xc3\xbc\xc3\x9f"
                                            "e\n"));
    EXPECT_TRUE(messages.isEmpty());

    // The folder "missing" is never created, so the file can't be opened for writing.
    saveTo = dir.filePath("missing/session.txt");
    pane->doSaveSaveAs();
    EXPECT_EQ(messages, QStringList{"Could not write \"\" Telnet Sessiom.txt\""});

    pane->tpControl->setValue(wControl::PageMessage);
    pane->doSaveSaveAs();
    // The two saves on the Telnet page asked once each. The count staying at 2 shows that the
    // Message page doesn't even open the prompt.
    EXPECT_EQ(prompts.size(), 2);
}
