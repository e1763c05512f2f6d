// The bouquet editor's picon menu as a road of a picon transfer, in the whole program: behind the
// picon editor's progress window the channel list takes no click, and the upload chosen in its menu
// after Cancel runs whole through the editor once the cancelled download has ended.
#include "app/OneServiceBouquetPane.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "PiconTransferUser.h"
#include "bouquets/wBouquets.h"
#include "channels/DbService.h"
#include "channels/ServiceModul.h"
#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "mainwindow/wMain.h"
#include "picons/PiconTransfer.h"
#include "picons/wPiconEditor.h"
#include "picons/wPiconWindows.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/GlobalsPicons.h"
#include "support/FakeBox.h"
#include "support/FileBytes.h"
#include "support/FileDialogKeys.h"
#include "support/Focus.h"
#include "support/OneServiceLamedb.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"
#include "ui/CaptionButtons.h"
#include "ui/DropOnRowListbox.h"

// Named, so that its helpers meet no other test file's in a unity build.
namespace picon_transfer_bouquet_pane {
namespace {

namespace L = LanguageConstants;
using FileBytes::namesIn;
using FileBytes::writeFile;

const QString kBoxFolder = QStringLiteral("/usr/share/enigma2/picon/");

int logins(const FakeBox& box) {
    int n = 0;
    for (const QJsonObject& entry : box.requests(QStringLiteral("ftp")))
        n += entry.value("cmd").toString() == "USER" ? 1 : 0;
    return n;
}

// Counts the pop-up menus that come up while it lives, and closes each.
class MenuWatch {
public:
    MenuWatch() {
        m_poll.setInterval(0);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                ++shown;
                menu->close();
            }
        });
        m_poll.start();
    }
    int shown = 0;

private:
    QTimer m_poll;
};

class PiconTransferBouquetPane : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        picons = files.filePath("picons");
        ASSERT_TRUE(QDir().mkpath(picons));
        ASSERT_NO_FATAL_FAILURE(openOneServiceBouquetPane(*app, picons, w, bouquets));
    }
    void TearDown() override {
        wPiconEditor::closeIfOpen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wPiconEditor::hooks().message = nullptr;
        AppFixture::TearDown();
    }

    QTemporaryDir files;
    QString picons;
    wMain* w = nullptr;
    wBouquets* bouquets = nullptr;
};

TEST_F(PiconTransferBouquetPane, ItsMenuTakesNoClickBehindTheProgressWindowAndItsUploadRunsAfterCancel) {
    const QString release = files.filePath("release");
    FakeBox::Options o;
    o.extraArgs = {"--ftp-hold", kBoxFolder + "*", "--ftp-release", release};
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAtFakeBox(box, QStringLiteral("Test box"), QStringLiteral("enigma2"));
    Dreambox::state().BoxPiconPath = kBoxFolder;
    const QString boxFolder = box.rootPath(kBoxFolder);
    for (const QString& old : QDir(boxFolder).entryList(QDir::Files))
        QFile::remove(boxFolder + "/" + old);
    writeFile(boxFolder + "/1_0_1_E000_1_1_C00000_0_0_0.png", QByteArray(3000, 'p'));
    writeFile(boxFolder + "/1_0_1_E001_1_1_C00000_0_0_0.png", QByteArray(300000, 'q'));
    // The local picon of the one service.
    const QString stored = Globals::PiconStoredName(bouquets->serviceAt(0)->ServiceRef());
    ASSERT_FALSE(stored.isEmpty());
    QImage picture(100, 60, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(picons + "/" + stored, "PNG"));
    const QString target = files.filePath("Old");
    writeFile(target + "/old.png", "old");

    WindowMouse::click(bouquets->bbPicons);
    QPointer<wPiconEditor> e = wPiconEditor::current();
    ASSERT_TRUE(e && e->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !e->busy(); }));
    QStringList told;
    wPiconEditor::hooks().message = [&told](const QString& m) { told << m; };
    QList<bool> ends;
    QObject listening;
    QObject::connect(e, &wPiconEditor::transferFinished, &listening,
                     [&](bool ok, const QString&) { ends << ok; });
    {
        FileDialogKeys::Questions replace(FileDialogKeys::Questions::click(QMessageBox::Yes));
        answerYes = true;
        PiconTransferUser::downloadInto(e, target);
    }
    ASSERT_TRUE(waitUntil([&] {
        for (const QJsonObject& entry : box.requests(QStringLiteral("ftp")))
            if (entry.value("event").toString() == "held")
                return true;
        return !ends.isEmpty();
    }));
    ASSERT_TRUE(ends.isEmpty()) << "the download ended before it was held";
    ASSERT_TRUE(waitUntil([&] { return e->transferWindow && e->transferWindow->isVisible(); }));
    const int before = logins(box);

    {
        // Behind the editor's progress window the main window takes no click either.
        MenuWatch menus;
        const QStringList askedBefore = asked;
        WindowMouse::click(bouquets->lbAllServices, bouquets->lbAllServices->RowRect(0).center(),
                           Qt::RightButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(menus.shown, 0);
        EXPECT_EQ(asked, askedBefore);
        EXPECT_TRUE(ends.isEmpty());
        EXPECT_EQ(logins(box), before);
    }

    WindowMouse::click(e->transferWindow->pbCancel);
    writeFile(release, "go");
    // The menu offers the upload of a row whose picon the editor knows: taken once the download's end
    // has come and the editor has read its picon list again.
    ASSERT_TRUE(waitUntil([&] { return !ends.isEmpty() && !e->myFTPSocket->running() && !e->busy(); }));
    const auto chosen = PiconTransferUser::chooseInNextMenu(L::kUploadSelectedPiconsToBox());
    {
        // Its question (Cancel the default), answered by keys: Tab to its action button, then Space.
        FileDialogKeys::Questions really([](QMessageBox* box) {
            QAbstractButton* action = nullptr;
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::AcceptRole)
                    action = b;
            ASSERT_TRUE(action);
            for (int tabs = 0; tabs < 4 && box->focusWidget() != action; ++tabs)
                QTest::keyClick(WindowMouse::windowOf(box), Qt::Key_Tab);
            ASSERT_EQ(box->focusWidget(), action);
            QTest::keyClick(WindowMouse::windowOf(box), Qt::Key_Space);
        });
        const QPoint row = bouquets->lbAllServices->RowRect(0).center();
        WindowMouse::click(bouquets->lbAllServices, row);
        WindowMouse::click(bouquets->lbAllServices, row, Qt::RightButton);
        ASSERT_TRUE(*chosen) << "the menu offered the upload";
        ASSERT_TRUE(waitUntil([&] { return ends.size() == 2 && !e->myFTPSocket->running(); }));
        EXPECT_EQ(really.asked, QStringList{L::kReallyUploadTo() + " Test box"});
    }
    EXPECT_EQ(ends, QList<bool>({false, true}));
    EXPECT_EQ(told, QStringList{QStringLiteral("\"%1\" was left as it was.").arg(target)});
    EXPECT_EQ(namesIn(target), QStringList{"old.png"});
    EXPECT_GT(logins(box), before) << "the upload logged in";
    EXPECT_EQ(FileBytes::contentOf(boxFolder + "/" + stored), FileBytes::contentOf(picons + "/" + stored))
        << "the upload went through";
    for (const QString& item : namesIn(files.path()))
        EXPECT_FALSE(item.startsWith('.')) << "left beside it: " << item.toStdString();
}

} // namespace
} // namespace picon_transfer_bouquet_pane
