// A save name pasted into the timeshift sheet names the saved file on the receiver as the field
// holds it: one line (a field's breaks are single spaces, none at the ends), every other character
// kept, ".ts" added.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include "support/ReceiverStateTest.h"
#include "support/RestoreOnExit.h"
#include "support/SavedTexts.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"

#include "core/GlobalsState.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextField.h"
#include "tools/wTimeshift.h"

namespace timeshift_round_trip {

using TimeshiftRoundTrip = ReceiverStateTest;

TEST_F(TimeshiftRoundTrip, APastedSaveNameNamesTheFileOnTheReceiver) {
    FakeBox::Options o;
    o.extraArgs = QStringList{QStringLiteral("--timeshift")};
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAtFakeBox(box, QStringLiteral("Emulated"), QStringLiteral("enigma2"));
    Globals::state().TimeshiftPath = QStringLiteral("/media/hdd/");
    QStringList messages;
    RestoreOnExit<std::function<void(const QString&)>> restore{wTimeshift::showMessage()};
    wTimeshift::showMessage() = [&messages](const QString& text) { messages.append(text); };
    const QString buffer = box.rootPath(QStringLiteral("/media/hdd/timeshift.Xk2R9a"));
    QTemporaryDir keep;
    ASSERT_TRUE(keep.isValid());
    const QString copy = keep.filePath(QStringLiteral("buffer"));
    ASSERT_TRUE(QFile::copy(buffer, copy));

    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        messages.clear();
        ASSERT_TRUE(QFile::exists(buffer) || QFile::copy(copy, buffer));
        QPointer<wTimeshift> w = wTimeshift::instance();
        ASSERT_TRUE(waitUntil([&] { return w->stage() == wTimeshift::Stage::Ready; }));
        w->pmMovieLocations->setListIndex(0);
        w->cbStopTimeshift->setValue(false);
        ASSERT_TRUE(pasteAsUser(w->efSaveName, t.text));
        const QString name = TextField::asOneLine(t.text);
        ASSERT_EQ(w->efSaveName->Text(), name);
        w->pbSave_Action();
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
        const QString saved = QStringLiteral("/media/hdd/") + name + QStringLiteral(".ts");
        ASSERT_FALSE(box.ftpArguments(QStringLiteral("RNTO")).isEmpty());
        EXPECT_EQ(box.ftpArguments(QStringLiteral("RNTO")).last(), saved);
        EXPECT_TRUE(QFile::exists(box.rootPath(saved))) << saved.toStdString();
        // Two texts may give the same line: each save starts with no file of its name.
        QFile::remove(box.rootPath(saved));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().contains(QLatin1Char('"') + name + QLatin1Char('"')))
            << messages.first().toStdString();
    }
}

} // namespace timeshift_round_trip
