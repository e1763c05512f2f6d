// The spinner saved as a folder under any name the disk takes, new or over an older spinner; and
// a receiver transfer that could not be made, told in the FTP engine's own words of why.
#include "control/LogoFixture.h"

#include "core/QuarnPrefs.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/GroupBox.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace {
namespace spinner_long_name_and_ftp_words {

QStringList namesIn(const QString& folder) {
    QStringList names = PathBytes::list(folder);
    std::sort(names.begin(), names.end());
    return names;
}

class SpinnerSaveLongName : public LogoPaneTest {
protected:
    void SetUp() override {
        LogoPaneTest::SetUp();
        makePane();
        ASSERT_NO_FATAL_FAILURE(openThreeFrames());
        places = temp.filePath("places");
        ASSERT_TRUE(QDir().mkpath(places));
        QuarnPrefs::SetPref(QStringLiteral("SaveSpinnerFolderInitialDirectory"), places);
    }
    QString places;
};

// Names up to the file system's limit (255 bytes), in ASCII and in three-byte characters: the
// folder the save builds beside the name must fit beside it too.
TEST_F(SpinnerSaveLongName, ALongNameTheDiskTakesIsSavedNewAndOverAnOlderSpinner) {
    const QStringList frames{"wait1.png", "wait2.png", "wait3.png"};
    const struct {
        const char* what;
        QString name;
        bool older; // an older spinner stands under the name
    } cases[] = {
        {"200 ASCII bytes, new", QString(200, QLatin1Char('a')), false},
        {"245 ASCII bytes, new", QString(245, QLatin1Char('b')), false},
        {"255 ASCII bytes, over an older one", QString(255, QLatin1Char('c')), true},
        {"85 three-byte characters (255 bytes), new", QString(85, QChar(0x65E5)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.name.toUtf8().size(), 255);
        const QString target = places + QLatin1Char('/') + c.name;
        if (c.older) {
            writeFrames(target, {7, 8});
            ASSERT_EQ(namesIn(target), QStringList({"wait7.png", "wait8.png"}));
        }
        messages.clear();
        saveTo = target;
        pane->SaveSpinnerFolder();
        EXPECT_EQ(messages, QStringList());
        EXPECT_EQ(namesIn(target), frames);
        // Nothing of the save stays beside the name.
        QStringList beside = namesIn(places);
        beside.removeAll(c.name);
        EXPECT_EQ(beside.filter(QRegularExpression(QStringLiteral("^\\."))), QStringList());
        QDir(target).removeRecursively();
    }
}

class LogoFtpWords : public LogoPaneTest {};

// The receiver named its data port, and the port refused: the engine says so ("the receiver's data
// connection could not be opened") and keeps the reply's code (229) beside its own words. The
// page's message is to carry those words, not a guess in their place.
TEST_F(LogoFtpWords, ADataConnectionThatCannotBeOpenedIsToldAsThatByTheSpinnerDownload) {
    // The first passive request of the session lists the spinner's parent; the download's own
    // listing is the second.
    FakeBox box(
        options(FakeBox::Generation::OpenWebif, {"--ftp-dead-pasv", "refuse", "--ftp-dead-pasv-from", "2"}));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    getSpinnerFrom(box);
    ASSERT_EQ(messages.size(), 1) << messages.join("|").toStdString();
    EXPECT_TRUE(messages[0].startsWith("The spinner could not be got from the receiver."))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("the receiver's data connection could not be opened"))
        << messages[0].toStdString();
    EXPECT_NE(pane->gbSpinnerInfo->Caption(), "Box spinner");
}

} // namespace spinner_long_name_and_ftp_words
} // namespace
