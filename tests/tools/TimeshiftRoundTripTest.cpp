// A save name pasted into the timeshift sheet names the saved file on the receiver as the field
// holds it: one line (a field's breaks are single spaces, none at the ends), every other character
// kept, ".ts" added.
#include <gtest/gtest.h>

#include "TimeshiftFixture.h"

#include "support/ReceiverStateTest.h"
#include "support/SavedTexts.h"

#include "platform/ui/CheckBox.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextField.h"

namespace timeshift_round_trip {

using TimeshiftRoundTrip = ReceiverStateTest;

TEST_F(TimeshiftRoundTrip, APastedSaveNameNamesTheFileOnTheReceiver) {
    TimeshiftSaves run;
    ASSERT_NO_FATAL_FAILURE(run.keepBuffer());
    const FakeBox& box = run.box;
    const QStringList& messages = run.messages;

    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        QPointer<wTimeshift> w;
        ASSERT_NO_FATAL_FAILURE(run.openReady(w));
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
