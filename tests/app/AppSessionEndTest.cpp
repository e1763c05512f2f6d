// The end of the session against the quit a user chooses, with the web interface on.
#include "AppFixture.h"

#include "core/LanguageConstants.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/PreferencesPane.h"
#include "mainwindow/wMain.h"
#include "tools/wPreferences.h"
#include "ui/CheckBoxAutoPrefs.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QSignalBlocker>

namespace {

class AppSessionEnd : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        app->Event_Open();
        AppMainWindow::Open();
        // The web interface is on (the page's box), as the quit question sees it.
        wPreferences* page = static_cast<PreferencesPane*>(wMain::instance()->wPreferences1())->preferences();
        const QSignalBlocker quiet(page->cbStartWebIf);
        page->cbStartWebIf->setChecked(true);
        wMain::hooks().askYesNo = [this](const QString& message, const QString&, Globals::DefaultAnswer) {
            questions << message;
            return answerYes;
        };
        wMain::hooks().quitApplication = [this] { ++quits; };
    }

    QStringList questions;
    int quits = 0;
};

} // namespace

// The application asked to quit from outside (the session manager's end; the signals come the
// same way) asks nothing and ends. File > Quit still asks.
TEST_F(AppSessionEnd, AQuitFromOutsideAsksNothingWhereFileQuitAsks) {
    MenuBar1::item(AppMainWindow::menuBar(), "FileQuit")->trigger();
    EXPECT_EQ(questions, QStringList{LanguageConstants::kReallyQuitApplication()});
    EXPECT_EQ(quits, 0);

    questions.clear();
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    // A quit request handed on to the event loop would ask now.
    QCoreApplication::processEvents();
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
    EXPECT_EQ(quits, 1);
}

// The session manager's save: where it lets the program ask, the question of File > Quit comes
// first and a No keeps the session going; without a say nothing is asked. The preferences are
// written whenever the session is to end.
TEST_F(AppSessionEnd, TheSessionManagersSaveAsksAsFileQuitWhereItMayAndWrites) {
    answerYes = false;
    EXPECT_FALSE(app->Event_SessionCommitData(true));
    EXPECT_EQ(questions, QStringList{LanguageConstants::kReallyQuitApplication()});
    EXPECT_FALSE(QFile::exists(prefFile()));

    EXPECT_TRUE(app->Event_SessionCommitData(false));
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(QFile::exists(prefFile()));

    ASSERT_TRUE(QFile::remove(prefFile()));
    answerYes = true;
    EXPECT_TRUE(app->Event_SessionCommitData(true));
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(QFile::exists(prefFile()));
    // The quit itself is the session manager's to ask for.
    EXPECT_EQ(quits, 0);

    restart();
    app->Event_Open();
    EXPECT_EQ(QuarnPrefs::GetPref("LastUsedVersion", QString()), App::AppVersion());
}
