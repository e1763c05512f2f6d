// Save As of the Enigma2 logging window, clicked as the user clicks it, where the log cannot be
// written: a message on the window says where and why, and nothing is left at the name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "platform/sys/PathBytes.h"
#include "platform/ui/PushButton.h"
#include "receiver/PatientTelnet.h"
#include "support/ReceiverStateTest.h"
#include "support/RestoreOnExit.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"
#include "tools/wEnigma2Logging.h"
#include "ui/CaptionButtons.h"
#include "ui/EditFieldQNL.h"
#include "ui/wWait.h"

namespace {

using E2LoggingSave = ReceiverStateTest;

// The wait sheet over the window, once it shows, let to run its course at once.
bool endTheWait() {
    wWait* shown = nullptr;
    waitUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<wWait*>(top); w && w->isVisible())
                shown = w;
        return shown != nullptr;
    });
    if (!shown)
        return false;
    shown->init(shown->labInfotext->Text(), 0);
    return true;
}

// The message that shows on window now, closed with its Ok; empty where none shows. (A message
// shows as the click is handled.)
QString messageOn(QWidget* window) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top);
            box && box->isVisible() && box->parentWidget() == window) {
            const QString text = box->text();
            box->accept();
            return text;
        }
    return {};
}

} // namespace

TEST_F(E2LoggingSave, ALogThatCannotBeWrittenIsSaidWhereAndWhy) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAtFakeBox(box, QStringLiteral("Emulated Box"), QStringLiteral("enigma2"));
    QPointer<wEnigma2Logging> w = wEnigma2Logging::instance();
    patientTelnetLogins();
    ASSERT_TRUE(waitUntil([&] { return w->stage() == wEnigma2Logging::Stage::Ready; }));
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::mouseClick(w->pbStart, Qt::LeftButton);
    ASSERT_TRUE(endTheWait());
    ASSERT_TRUE(waitUntil([&] { return w->stage() == wEnigma2Logging::Stage::Logging; }));
    QTest::mouseClick(w->pbStop, Qt::LeftButton);
    ASSERT_TRUE(endTheWait());
    ASSERT_TRUE(waitUntil([&] { return w->stage() == wEnigma2Logging::Stage::Ready; }));
    ASSERT_TRUE(w->pbSave->isEnabled());

    QTemporaryDir dir;
    const struct {
        const char* what;
        QString path;
        int error;
    } cases[] = {
        {"in a folder that is not there", dir.filePath("gone/log.txt"), ENOENT},
        {"in place of a folder", dir.path(), EISDIR},
    };
    RestoreOnExit restore(wEnigma2Logging::chooseSaveFile());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wEnigma2Logging::chooseSaveFile() = [&](QWidget*, const QString&) { return c.path; };
        QTest::mouseClick(w->pbSave, Qt::LeftButton);
        EXPECT_EQ(messageOn(w),
                  "The log could not be written to " + c.path + ": " + PathBytes::errorText(c.error));
        EXPECT_EQ(PathBytes::list(dir.path()), QStringList());
    }
    // Written where it can be, without a word. enigma2 logs the addresses it plays, a provider's
    // login among them: a new file is the owner's alone; saved again over a file the user opened
    // to others, it keeps their mode.
    wEnigma2Logging::chooseSaveFile() = [&](QWidget*, const QString&) { return dir.filePath("log.txt"); };
    const mode_t mask = ::umask(022);
    QTest::mouseClick(w->pbSave, Qt::LeftButton);
    QFile saved(dir.filePath("log.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), w->taE2log->Text());
    EXPECT_EQ(messageOn(w), QString());
    saved.close();
    const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    EXPECT_EQ(QFileInfo(saved.fileName()).permissions() & others, QFileDevice::Permissions());
    ASSERT_TRUE(saved.setPermissions(saved.permissions() | others));
    QTest::mouseClick(w->pbSave, Qt::LeftButton);
    ::umask(mask);
    EXPECT_EQ(messageOn(w), QString());
    EXPECT_EQ(QFileInfo(saved.fileName()).permissions() & others, others);
    w->close();
}
