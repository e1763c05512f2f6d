#include "core/GlobalsDialogs.h"
#include "support/QtPrinting.h"
#include "core/GlobalsHooks.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsTelnet.h"
#include "support/Wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace Globals;

namespace {
QMessageBox* openBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

struct Seen {
    QStringList buttons;
    QString text, informative;
    bool windowModal = false;
    QWidget* parent = nullptr;
};

// When the dialog shows: note what it shows, then press the button with caption (or, with
// an empty caption, close it with Escape; "<close>" closes the window).
void answerWith(const QString& caption, Seen* seen = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, caption, seen] {
        QMessageBox* box = openBox();
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        if (seen) {
            for (QAbstractButton* b : box->buttons())
                if (b->isVisible())
                    seen->buttons << b->text();
            seen->text = box->text();
            seen->informative = box->informativeText();
            seen->windowModal = box->windowModality() == Qt::WindowModal;
            seen->parent = box->parentWidget();
        }
        if (caption == "<close>") {
            box->close();
            return;
        }
        // Ended with no button, as when every event loop ends at quit.
        if (caption == "<ended>") {
            box->done(QDialog::Rejected);
            return;
        }
        if (caption.isEmpty()) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &esc);
            return;
        }
        for (QAbstractButton* b : box->buttons())
            if (b->text() == caption)
                b->click();
    });
    timer->start();
}
} // namespace

TEST(GlobalsDialogs, YesNoAndOkCancel) {
    Seen seen;
    answerWith("&Yes", &seen);
    EXPECT_TRUE(AskYesNo("Delete?", nullptr, "For ever."));
    EXPECT_EQ(seen.buttons.size(), 2);
    EXPECT_TRUE(seen.buttons.contains("&No"));
    EXPECT_EQ(seen.text, "Delete?");
    EXPECT_EQ(seen.informative, "For ever.");
    EXPECT_FALSE(seen.windowModal);

    answerWith("&No");
    EXPECT_FALSE(AskYesNo("Delete?", nullptr, ""));
    answerWith("");
    EXPECT_FALSE(AskYesNo("Delete?", nullptr, ""));
    answerWith("Ok");
    EXPECT_TRUE(AskOkCancel("Go?", nullptr, ""));
    answerWith("Cancel");
    EXPECT_FALSE(AskOkCancel("Go?", nullptr, ""));
}

TEST(GlobalsDialogs, SheetOnAWindow) {
    QWidget window;
    window.show();
    Seen seen;
    answerWith("&Yes", &seen);
    EXPECT_TRUE(AskYesNo("Q", &window, ""));
    EXPECT_TRUE(seen.windowModal);
    EXPECT_EQ(seen.parent, &window);
}

TEST(GlobalsDialogs, ThreeWayQuestions) {
    Seen seen;
    answerWith("Only", &seen);
    EXPECT_EQ(AskUser("M", "E", nullptr, "Only", "", ""), 0);
    EXPECT_EQ(seen.buttons, QStringList({"Only"}));
    answerWith("<close>");
    EXPECT_EQ(AskUser("M", "E", nullptr, "Only", "", ""), 0);

    answerWith("Keep");
    EXPECT_EQ(AskUser("M", "E", nullptr, "Save", "Cancel", "Keep"), 2);
    answerWith("Cancel");
    EXPECT_EQ(AskUser("M", "E", nullptr, "Save", "Cancel", "Keep"), 1);

    Seen three;
    answerWith("Save", &three);
    EXPECT_EQ(AskWithTreeOptions("M", "Save", "", "", "E", nullptr), 0);
    EXPECT_EQ(three.buttons.size(), 3); // all three even with empty captions
    answerWith("Alt");
    EXPECT_EQ(AskWithTreeOptions("M", "Save", "Cancel", "Alt", "E", nullptr), 2);
    answerWith("Cancel");
    EXPECT_EQ(AskWithTreeOptions("M", "Save", "Cancel", "Alt", "E", nullptr), 1);

    // A question that nobody answered is no Yes: Cancel where there is one.
    answerWith("<ended>");
    EXPECT_EQ(AskUser("M", "E", nullptr, "Check again", "Stay offline", "Quit"), 1);
    answerWith("<ended>");
    EXPECT_EQ(AskWithTreeOptions("M", "Replace", "Cancel", "Add", "E", nullptr), 1);
    answerWith("<ended>");
    EXPECT_EQ(AskUser("M", "E", nullptr, "Only", "", ""), 0);
    answerWith("<ended>");
    EXPECT_FALSE(AskYesNo("Delete?", nullptr, ""));
}

namespace {
// When the dialog shows: press key where the user's key goes (the focused button, else the box).
void pressOnBox(Qt::Key key, QString* defaultCaption) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, key, defaultCaption] {
        QMessageBox* box = openBox();
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        if (QPushButton* d = box->defaultButton())
            *defaultCaption = d->text();
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(target, key);
    });
    timer->start();
}
} // namespace

TEST(GlobalsDialogs, ReturnAnswersTheSafeButtonOfADestructiveQuestion) {
    // Each kind of question asked as a plain one and as one that replaces or deletes: Return
    // presses the action only on the plain form; Escape cancels both.
    using Ask = std::function<int(DefaultAnswer)>;
    struct Kind {
        const char* name;
        Ask ask;
        int action, safe; // answers of the action and of the safe button
        const char *actionCaption, *safeCaption;
    };
    const QList<Kind> kinds = {
        {"AskYesNo", [](DefaultAnswer a) { return int(AskYesNo("Delete?", nullptr, "", a)); }, 1, 0, "&Yes",
         "&No"},
        {"AskOkCancel", [](DefaultAnswer a) { return int(AskOkCancel("Replace?", nullptr, "", a)); }, 1, 0,
         "Ok", "Cancel"},
        {"AskUser", [](DefaultAnswer a) { return AskUser("M", "E", nullptr, "Delete", "Cancel", "", a); }, 0,
         1, "Delete", "Cancel"},
        {"AskUser three",
         [](DefaultAnswer a) { return AskUser("M", "E", nullptr, "Replace", "Cancel", "Add", a); }, 0, 1,
         "Replace", "Cancel"},
        {"AskWithTreeOptions",
         [](DefaultAnswer a) { return AskWithTreeOptions("M", "Replace", "Cancel", "Add", "E", nullptr, a); },
         0, 1, "Replace", "Cancel"},
    };
    struct Press {
        DefaultAnswer form;
        Qt::Key key;
        bool safeAnswer;
    };
    const QList<Press> presses = {
        {DefaultAnswer::Action, Qt::Key_Return, false}, {DefaultAnswer::Action, Qt::Key_Enter, false},
        {DefaultAnswer::Safe, Qt::Key_Return, true},    {DefaultAnswer::Safe, Qt::Key_Enter, true},
        {DefaultAnswer::Action, Qt::Key_Escape, true},  {DefaultAnswer::Safe, Qt::Key_Escape, true},
    };
    for (const Kind& k : kinds) {
        for (const Press& p : presses) {
            SCOPED_TRACE(std::string(k.name) + (p.form == DefaultAnswer::Safe ? " safe" : " plain") +
                         " key " + std::to_string(p.key));
            QString defaultCaption;
            pressOnBox(p.key, &defaultCaption);
            EXPECT_EQ(k.ask(p.form), p.safeAnswer ? k.safe : k.action);
            EXPECT_EQ(defaultCaption, p.form == DefaultAnswer::Safe ? k.safeCaption : k.actionCaption);
        }
    }
    // A question with nothing but its action has no safe button: Return still answers it.
    QString only;
    pressOnBox(Qt::Key_Return, &only);
    EXPECT_EQ(AskUser("M", "E", nullptr, "Only", "", "", DefaultAnswer::Safe), 0);
    EXPECT_EQ(only, "Only");
}

TEST(GlobalsDialogs, ShowInfoForms) {
    // A message asks nothing: it returns at once and stays up until Ok, shown as plain text.
    ShowInfo("<b>Done</b>", nullptr, "");
    QMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "<b>Done</b>");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().first()->text(), "Ok");
    box->buttons().first()->click();
    EXPECT_TRUE(waitUntil([] { return openBox() == nullptr; }));

    // The floating info window: non-blocking, through its hook when installed.
    QList<InfoRequest> shown;
    hooks().showInfoWindow = [&](const InfoRequest& r) { shown << r; };
    QWidget main;
    hooks().mainWindow = [&] { return &main; };
    ShowInfo("Loading...", false);
    QWidget other;
    ShowInfo("With button", true, &other, 0);
    ShowInfo("Wide", false, &other, 400);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].text, "Loading...");
    EXPECT_FALSE(shown[0].withButton);
    EXPECT_EQ(shown[0].height, 96);
    EXPECT_EQ(shown[0].parent, &main);
    EXPECT_EQ(shown[1].height, 125);
    EXPECT_EQ(shown[1].width, 0);
    EXPECT_EQ(shown[1].parent, &other);
    EXPECT_EQ(shown[2].width, 400);
    EXPECT_EQ(shown[2].height, 96);

    // With the button: a sheet on the main window.
    main.show();
    ShowInfo("Saved", true);
    box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), &main);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);

    // Told on a sheet that closes right after: the message moves to the main window and stays.
    box->close();
    ASSERT_TRUE(waitUntil([] { return openBox() == nullptr; }));
    auto* sheet = new QWidget(&main, Qt::Sheet);
    sheet->show();
    ShowInfo("The transfer failed.", sheet, "");
    sheet->close();
    delete sheet;
    box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "The transfer failed.");
    EXPECT_EQ(box->parentWidget(), &main);
    box->close();
    hooks().showInfoWindow = nullptr;
    hooks().mainWindow = nullptr;
}

// The main window goes while a message shows on it (the program quits with a message up): the
// message goes with it, and nothing else is left waiting.
TEST(GlobalsDialogs, AMessageGoesWithTheMainWindowItShowsOn) {
    auto* main = new QWidget;
    hooks().mainWindow = [&] { return main; };
    main->show();
    ShowInfo("Saved", true);
    QPointer<QMessageBox> box = openBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->parentWidget(), main);
    main->hide();
    delete main;
    main = nullptr;
    EXPECT_TRUE(box.isNull());
    EXPECT_TRUE(waitUntil([] { return openBox() == nullptr; }));
    hooks().mainWindow = nullptr;
}

// Messages that come in a row show one after another, each after the Ok of the one before,
// and the step that follows a message runs after its Ok.
TEST(GlobalsDialogs, MessagesInARowWaitForEachOthersOk) {
    ASSERT_TRUE(waitUntil([] { return openBox() == nullptr; }));
    QStringList steps;
    for (const char* row : {"Row 1 failed", "Row 2 failed", "Row 1 failed"})
        ShowInfo(QString::fromLatin1(row), nullptr, "");
    ShowInfoThen("All done", nullptr, "", [&] { steps << "after Ok"; });
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(waitUntil([] { return openBox() != nullptr; }));
        QMessageBox* box = openBox();
        int open = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            open += qobject_cast<QMessageBox*>(w) && w->isVisible();
        EXPECT_EQ(open, 1) << "one message at a time";
        seen << box->text();
        EXPECT_EQ(steps.isEmpty(), i < 3);
        QPointer<QMessageBox> gone(box);
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return gone.isNull(); }));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(openBox(), nullptr);
    EXPECT_EQ(seen, (QStringList{"Row 1 failed", "Row 2 failed", "All done"}));
    EXPECT_EQ(steps, QStringList{"after Ok"});
}

// Texts written with CR line ends (as many messages and receiver answers are) show their
// lines one under the other, in questions and in the info window alike.
TEST(GlobalsDialogs, CarriageReturnsBreakLines) {
    Seen seen;
    answerWith("&Yes", &seen);
    EXPECT_TRUE(AskYesNo("Really upload to\r/hdd/movie", nullptr, "one\r\ntwo\rthree"));
    EXPECT_EQ(seen.text, "Really upload to\n/hdd/movie");
    EXPECT_EQ(seen.informative, "one\ntwo\nthree");

    ShowInfo("Auto Update:\rCould not connect to server!", false);
    QLabel* label = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "wInfo" && w->isVisible())
            label = w->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Auto Update:\nCould not connect to server!");
    CloseInfoWindow();
}

// Work under way shows in the info window with a Cancel button: pressing it, closing the
// window or Escape cancel the work once; the window closed from code cancels nothing.
TEST(GlobalsDialogs, InfoWindowWithCancel) {
    const auto infoWindow = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "wInfo")
                return w;
        return static_cast<QWidget*>(nullptr);
    };
    const auto cancelButton = [&] {
        for (QPushButton* b : infoWindow()->findChildren<QPushButton*>())
            if (b->isVisibleTo(infoWindow()) && b->text() == "Cancel")
                return b;
        return static_cast<QPushButton*>(nullptr);
    };
    int cancels = 0;
    const std::function<void(QWidget*)> ways[] = {
        [&](QWidget*) { cancelButton()->click(); },
        [](QWidget* w) { w->close(); },
        [](QWidget* w) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(w, &esc);
        },
    };
    for (const auto& cancelBy : ways) {
        cancels = 0;
        ShowInfoWithCancel("Searching for: \"Box\"", [&] { ++cancels; });
        ASSERT_NE(infoWindow(), nullptr);
        ASSERT_TRUE(infoWindow()->isVisible());
        ASSERT_NE(cancelButton(), nullptr);
        cancelBy(infoWindow());
        EXPECT_FALSE(infoWindow()->isVisible());
        EXPECT_EQ(cancels, 1);
        CloseInfoWindow();
        EXPECT_EQ(cancels, 1);
    }
    ShowInfoWithCancel("Searching", [&] { ++cancels; });
    CloseInfoWindow();
    EXPECT_EQ(cancels, 1);
    // A plain message after it has no Cancel left over.
    ShowInfo("Loading...", false);
    EXPECT_EQ(cancelButton(), nullptr);
    infoWindow()->close();
    EXPECT_EQ(cancels, 1);
}

TEST(GlobalsDialogs, WaitWindowReturnsWhenItClosedItself) {
    QElapsedTimer t;
    t.start();
    ShowWaitWindow("Please wait", 1, nullptr);
    // 1 s: 33 ticks of 10 ms
    EXPECT_GE(t.elapsed(), 300);
}

TEST(GlobalsDialogs, PauseDependsOnTheReceiversReachAndIsNeverTheGuiThreads) {
    Dreambox::reset();
    EXPECT_THROW(sWait(), std::logic_error);
    qint64 local = 0;
    qint64 internet = 0;
    std::thread worker([&] {
        QElapsedTimer t;
        t.start();
        sWait();
        local = t.restart();
        Dreambox::state().BoxIsInternet = true;
        sWait();
        internet = t.elapsed();
    });
    worker.join();
    Dreambox::reset();
    EXPECT_GE(local, 200);
    EXPECT_GE(internet, 800);
}

TEST(GlobalsFatalError, ReportLines) {
    struct {
        QStringList stack;
        const char* report;
    } cases[] = {
        {{"wMain.wMain.Event_Open%%o<wMain>", "Globals.FatalErrorMessage%b%o<RuntimeException>"},
         "NilObjectException: wMain Event_Open\nNilObjectException: FatalErrorMessage \n"},
        {{"1234", "App.App.Open%%o<App>"}, "NilObjectException:  \nNilObjectException: App Open\n"},
        {{"x.Stub.", "App.App.Open%%o<App>"}, ""},
        {{"a.12.", "App.App.Invoke Open%%"}, "NilObjectException: App Open\n"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FatalErrorReport("NilObjectException", c.stack), c.report)
            << c.stack.join('|').toStdString();
}

TEST(GlobalsFatalError, ChoicesAreCarriedOut) {
    QString shownReport;
    QString answer = "resume";
    hooks().runFatalErrorWindow = [&](const QString& report) {
        shownReport = report;
        return answer;
    };
    EXPECT_TRUE(FatalErrorMessage(std::runtime_error("boom")));
    EXPECT_EQ(shownReport, "std::runtime_error: boom\n");
    answer = "RESUME";
    EXPECT_TRUE(FatalErrorMessage("OutOfBoundsException", {"App.App.Open%%"}));
    EXPECT_EQ(shownReport, "OutOfBoundsException: App Open\n");

    bool quitAsked = false;
    hooks().requestQuit = [&] { quitAsked = true; };
    answer = "quit";
    EXPECT_FALSE(FatalErrorMessage(std::logic_error("x")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(quitAsked);
    // A window closed without a choice quits as well; the quit it queues runs here, not in a
    // later test after this one's hook is gone.
    quitAsked = false;
    answer = "";
    EXPECT_FALSE(FatalErrorMessage(std::logic_error("x")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(quitAsked);
    hooks().requestQuit = nullptr;
    hooks().runFatalErrorWindow = nullptr;
}

TEST(GlobalsFatalErrorDeathTest, KillEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            hooks().runFatalErrorWindow = [](const QString&) { return QString("kill"); };
            FatalErrorMessage(std::runtime_error("boom"));
            std::exit(0); // not reached
        },
        ::testing::ExitedWithCode(1), "");
}
