// A receiver that shows another HTTPS certificate than the one first trusted (a new image) gets
// nothing; the user is asked once, No the default, whether to forget the trusted one, and can
// forget it later on the receiver's row of the Box page. After a forget the next connection
// trusts the certificate the receiver then shows.
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "movies/DownloadSocket.h"
#include "movies/MovieDownloadQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Listbox.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxHooks.h"
#include "receiver/MoviesClass.h"
#include "receiver/ReceiverCertificates.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/RecordingRelay.h"
#include "tools/wPreferences.h"
#include "tools/wTeletext.h"

#include "support/FakeBox.h"
#include "support/FileBytes.h"
#include "support/QuestionAnswerer.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

bool noQuestionShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible())
            return false;
    return true;
}

// One way of reaching the receiver, by what reaches it.
struct Fetch {
    const char* what;
    std::function<bool()> fetch; // whether it got the receiver's answer
};

class ReceiverCertificateForget : public ::testing::Test {
protected:
    void SetUp() override {
        BoxesTable::reset();
        Dreambox::reset();
        Globals::reset();
        ReceiverCertificates::reset();
        ReceiverCertificates::setChangedKeyHandler({});
        FakeBox::Options o;
        o.https = true;
        earlier = std::make_unique<FakeBox>(o);
        box = std::make_unique<FakeBox>(o);
        ASSERT_TRUE(earlier->started()) << earlier->errorString().toStdString();
        ASSERT_TRUE(box->started()) << box->errorString().toStdString();
        // The receiver's row, as the Box page keeps it: HTTPS on its web-interface port.
        Globals::state().BoxesPrefsString =
            QStringLiteral("Emulated,127.0.0.1,%1,%2,%3,DM7080,enigma2,0,,,,1")
                .arg(box->httpsPort())
                .arg(box->options().user, box->options().password);
        BoxesTable::instance().ReCreateBoxesFromPrefString();
        BoxesTable::instance().setListIndex(0);
        Dreambox::State& s = Dreambox::state();
        BoxesTable::copyRowToState(BoxesTable::instance().Row(0), s);
        s.OFFLINE = false;
        ASSERT_TRUE(s.BoxUsingHTTPS);
        profile = ReceiverCertificates::profileOf(s);
        EXPECT_EQ(profile, ReceiverCertificates::profileKey("Emulated", "127.0.0.1", box->httpsPort()));

        // The key of another certificate (the earlier emulator's) was trusted for this receiver.
        ReceiverCertificates::forget(profile);
        Dreambox::State first = s;
        first.BoxPort = QString::number(earlier->httpsPort());
        const QString firstProfile = ReceiverCertificates::profileOf(first);
        ReceiverCertificates::forget(firstProfile);
        {
            const Dreambox::State kept = s;
            s = first;
            EXPECT_TRUE(Dreambox::getUrlTextFromBox("/web/about", 60).contains("<e2about>"));
            s = kept;
        }
        earlierKey = ReceiverCertificates::pin(firstProfile).value_or(QByteArray());
        ASSERT_FALSE(earlierKey.isEmpty());
        ReceiverCertificates::forget(firstProfile);
        ReceiverCertificates::trustOnFirstUse(profile, earlierKey);
    }
    void TearDown() override {
        answerer.disarm();
        ReceiverQueue::waitForIdle();
        ReceiverCertificates::forget(profile);
        ReceiverCertificates::reset();
        Dreambox::reset();
        BoxesTable::reset();
        Globals::reset();
    }

    // The recording at path downloaded through queue into folder, once its download has ended.
    static QPointer<DownloadSocket> download(MovieDownloadQueue& queue, const QString& path, const QString& title,
                                             const QString& folder) {
        MoviesClass movie;
        movie.FileName = path;
        movie.Title = title;
        QPointer<DownloadSocket> d = queue.add(movie, folder);
        queue.doNextDownload();
        EXPECT_TRUE(waitUntil([&] { return !d->isDownloading && !d->Waiting; }));
        return d;
    }

    // What a player that reads the address (a relay's) gets.
    static HttpClient::Response asAPlayerReads(const QString& address) {
        HttpClient::Request player;
        player.url = address;
        player.timeoutSeconds = 60;
        return HttpClient::get(player);
    }

    // A request as a pane sends it: on the receiver work queue, off the GUI thread.
    QString requestOffTheGuiThread() {
        QObject context;
        std::optional<QString> answer;
        ReceiverQueue::post(
            &context, [] { return Dreambox::getUrlTextFromBox("/web/about", 60); },
            [&answer](const QString& a) { answer = a; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(QString());
    }

    // The contextual click on the receiver's row of the Box page, and the menu item chosen by
    // its keys when it is enabled; whether it was.
    bool forgetOnTheBoxPage(wPreferences& page) {
        Listbox* list = page.lbBoxes;
        bool enabled = false;
        QStringList items;
        WindowMouse::onNextMenu([&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                items << a->text();
                if (a->text() == LanguageConstants::kForgetReceiverCertificate())
                    enabled = a->isEnabled();
            }
            if (enabled) {
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            }
        });
        const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
        WindowMouse::click(list->viewport(), row, Qt::RightButton);
        EXPECT_TRUE(waitUntil([&] { return !items.isEmpty(); }));
        EXPECT_EQ(items, QStringList{LanguageConstants::kForgetReceiverCertificate()});
        return enabled;
    }

    std::unique_ptr<FakeBox> earlier, box;
    QString profile;
    QByteArray earlierKey;
    QuestionAnswerer answerer;
};

TEST_F(ReceiverCertificateForget, NoAtTheRefusalThenForgottenOnTheBoxPage) {
    answerer.type({Qt::Key_Return});
    EXPECT_EQ(requestOffTheGuiThread(), "");
    ASSERT_TRUE(waitUntil([&] { return answerer.asked.size() == 1; }));
    ASSERT_TRUE(waitUntil(noQuestionShown));
    const QuestionAnswerer::Asked asked = answerer.asked.first();
    EXPECT_EQ(asked.text, LanguageConstants::kReceiverCertificateChanged());
    EXPECT_EQ(asked.explanation, QStringLiteral("\"Emulated\" (127.0.0.1:%1)").arg(box->httpsPort()));
    EXPECT_EQ(asked.defaultCaption, LanguageConstants::kAnswerNO().remove(QLatin1Char('&')));
    EXPECT_EQ(ReceiverCertificates::pin(profile), earlierKey);

    // Told once a run: the next refusal asks nothing, and nothing reached the receiver.
    EXPECT_EQ(requestOffTheGuiThread(), "");
    QCoreApplication::processEvents();
    EXPECT_EQ(answerer.asked.size(), 1);
    EXPECT_TRUE(box->requests("https").isEmpty());

    // The Box page still has the way: No there keeps the key, Yes forgets it.
    wPreferences page;
    page.resize(631, 486);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    answerer.type({Qt::Key_Return});
    ASSERT_TRUE(forgetOnTheBoxPage(page));
    ASSERT_EQ(answerer.asked.size(), 1);
    EXPECT_EQ(answerer.asked.first().text, LanguageConstants::kReallyForgetReceiverCertificate());
    EXPECT_EQ(answerer.asked.first().defaultCaption, LanguageConstants::kAnswerNO().remove(QLatin1Char('&')));
    EXPECT_EQ(ReceiverCertificates::pin(profile), earlierKey);

    answerer.type({Qt::Key_Y});
    ASSERT_TRUE(forgetOnTheBoxPage(page));
    ASSERT_EQ(answerer.asked.size(), 1);
    EXPECT_EQ(ReceiverCertificates::pin(profile), QByteArray());

    // The next connection trusts the certificate the receiver shows now, and keeps it.
    EXPECT_TRUE(requestOffTheGuiThread().contains("<e2about>"));
    const QByteArray now = ReceiverCertificates::pin(profile).value_or(QByteArray());
    EXPECT_FALSE(now.isEmpty());
    EXPECT_NE(now, earlierKey);
    EXPECT_TRUE(requestOffTheGuiThread().contains("<e2about>"));
    EXPECT_EQ(box->requests("https").size(), 2);

    // With nothing trusted there is nothing to forget.
    ReceiverCertificates::forget(profile);
    answerer.type({});
    EXPECT_FALSE(forgetOnTheBoxPage(page));
    EXPECT_TRUE(answerer.asked.isEmpty());
}

TEST_F(ReceiverCertificateForget, YesAtTheRefusalTrustsTheNewCertificateNext) {
    answerer.type({Qt::Key_Y});
    EXPECT_EQ(requestOffTheGuiThread(), "");
    ASSERT_TRUE(waitUntil([&] { return ReceiverCertificates::pin(profile) == QByteArray(); }));
    EXPECT_EQ(answerer.asked.size(), 1);
    EXPECT_TRUE(box->requests("https").isEmpty());

    EXPECT_TRUE(requestOffTheGuiThread().contains("<e2about>"));
    const QByteArray now = ReceiverCertificates::pin(profile).value_or(QByteArray());
    EXPECT_FALSE(now.isEmpty());
    EXPECT_NE(now, earlierKey);

    // A receiver that changes its certificate again is asked about again.
    ReceiverCertificates::forget(profile);
    ReceiverCertificates::trustOnFirstUse(profile, earlierKey);
    answerer.type({Qt::Key_Escape});
    EXPECT_EQ(requestOffTheGuiThread(), "");
    ASSERT_TRUE(waitUntil([&] { return answerer.asked.size() == 1; }));
    ASSERT_TRUE(waitUntil(noQuestionShown));
    EXPECT_EQ(ReceiverCertificates::pin(profile), earlierKey);
}

// A movie download, the recording relay that players read through, and the teletext page ask
// the same question at a changed key, and take nothing from the receiver; after a Yes the next
// one trusts the key the receiver shows now.
TEST_F(ReceiverCertificateForget, DownloadsTheRelayAndTheTeletextAskTheSameQuestion) {
    const QString path = QStringLiteral("/media/hdd/movie/Forget.ts");
    const QByteArray recording(200000, 'r');
    ASSERT_NO_FATAL_FAILURE(FileBytes::writeFile(box->rootPath(path), recording));
    QTemporaryDir downloads;
    MovieDownloadQueue queue;
    const Fetch cases[] = {
        {"a movie download",
         [&] {
             QPointer<DownloadSocket> d = download(queue, path, QStringLiteral("Forget"), downloads.path());
             if (!d->Successfull)
                 return false;
             QFile got(d->myFile);
             const bool whole = got.open(QIODevice::ReadOnly) && got.readAll() == recording;
             got.remove();
             return whole;
         }},
        {"the recording relay",
         [&] {
             const QString address = RecordingRelay::addressFor(path);
             EXPECT_TRUE(address.startsWith("http://127.0.0.1:")) << address.toStdString();
             const HttpClient::Response answer = asAPlayerReads(address);
             return answer.status == 200 && answer.body == recording;
         }},
        {"the teletext",
         [&] {
             const qsizetype before = box->httpPaths().filter("/teletext").size();
             QPointer<wTeletext> t = wTeletext::instance();
             t->show();
             EXPECT_TRUE(waitUntil([&] { return t->loaded(); }));
             t->close();
             EXPECT_TRUE(waitUntil([&] { return t.isNull(); }));
             return box->httpPaths().filter("/teletext").size() > before;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReceiverCertificates::forget(profile);
        ReceiverCertificates::trustOnFirstUse(profile, earlierKey);
        const qsizetype before = box->requests("https").size();
        answerer.type({Qt::Key_Y});
        EXPECT_FALSE(c.fetch()) << "a changed key was taken";
        ASSERT_TRUE(waitUntil([&] { return ReceiverCertificates::pin(profile) == QByteArray(); }));
        ASSERT_TRUE(waitUntil(noQuestionShown));
        ASSERT_EQ(answerer.asked.size(), 1);
        EXPECT_EQ(answerer.asked.first().text, LanguageConstants::kReceiverCertificateChanged());
        EXPECT_EQ(answerer.asked.first().explanation,
                  QStringLiteral("\"Emulated\" (127.0.0.1:%1)").arg(box->httpsPort()));
        EXPECT_EQ(answerer.asked.first().defaultCaption, LanguageConstants::kAnswerNO().remove(QLatin1Char('&')));
        EXPECT_EQ(box->requests("https").size(), before) << "the receiver was reached with the old key";

        answerer.type({});
        EXPECT_TRUE(c.fetch());
        // The relay's thread pins the key once its request has ended, which the player may not wait for.
        EXPECT_TRUE(waitUntil([&] { return !ReceiverCertificates::pin(profile).value_or(QByteArray()).isEmpty(); }));
        const QByteArray now = ReceiverCertificates::pin(profile).value_or(QByteArray());
        EXPECT_NE(now, earlierKey);
        QCoreApplication::processEvents();
        EXPECT_TRUE(answerer.asked.isEmpty());
    }
}

// Saved keys that cannot be read may hold this receiver's: a movie download and the relay send
// nothing to it, and the user is told why once, as for the receiver's own requests.
TEST_F(ReceiverCertificateForget, DownloadsAndTheRelaySendNothingWhereTheSavedKeysCannotBeRead) {
    const QString path = QStringLiteral("/media/hdd/movie/Unread.ts");
    ASSERT_NO_FATAL_FAILURE(FileBytes::writeFile(box->rootPath(path), QByteArray(200000, 'u')));
    const QString store = ReceiverCertificates::storeFile();
    QByteArray kept;
    {
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        kept = f.readAll();
    }
    QStringList told;
    const auto showMessage = Dreambox::hooks().showMessage;
    Dreambox::hooks().showMessage = [&told](const QString& text) { told << text; };
    const auto restore = qScopeGuard([&] {
        QFile f(store);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(kept);
        f.close();
        ReceiverCertificates::reset();
        Dreambox::hooks().showMessage = showMessage;
    });
    {
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[\"a list\"]");
    }
    QTemporaryDir downloads;
    MovieDownloadQueue queue;
    const Fetch cases[] = {
        {"a movie download",
         [&] {
             QPointer<DownloadSocket> d = download(queue, path, QStringLiteral("Unread"), downloads.path());
             if (d->Successfull)
                 return true;
             EXPECT_TRUE(d->StatusText.contains("HTTPS keys")) << d->StatusText.toStdString();
             return false;
         }},
        {"the recording relay",
         [&] {
             const HttpClient::Response answer = asAPlayerReads(RecordingRelay::addressFor(path));
             return answer.status == 200;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReceiverCertificates::reset();
        told.clear();
        const qsizetype before = box->requests("https").size();
        EXPECT_FALSE(c.fetch());
        EXPECT_FALSE(c.fetch());
        ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(told, QStringList{ReceiverCertificates::unreadableMessage()}) << "told once";
        EXPECT_EQ(box->requests("https").size(), before) << "the receiver was reached";
        EXPECT_TRUE(noQuestionShown());
    }
}

} // namespace
