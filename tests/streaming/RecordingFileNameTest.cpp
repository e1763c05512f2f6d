// A recording's file is the one the user chose, whatever its name holds: the real VLC writes it
// under exactly that name, so the pane plays and shows the file VLC writes.
#include "StreamPaneFixture.h"

#include "support/TestVlc.h"

#include <QDir>
#include <QFileInfo>

namespace {

using namespace StreamPaneTest;

class RecordingFileNameTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        USE_TEST_VLC();
    }
};

TEST_F(RecordingFileNameTest, VlcWritesTheChosenNameBackslashesAndQuotesIncluded) {
    auto box = startBox();
    pointAt(*box, "Living room");
    openPane();
    recordingLength = std::nullopt;
    // A backslash before a backslash or a quote is an escape to VLC's output chain unless the
    // path is quoted for it.
    const char* names[] = {R"(Sport\\Live.ts)", R"(it\'s.ts)", R"(a\\b "c" d\.ts)", R"(plain\name.ts)"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        recordingFile = dir.filePath(QString::fromUtf8(name));
        pane->lbStreamEpgDescription->setListIndex(rowOf(kPaneZdf));
        pane->lbStreamEpgDescription_KeyDown("d");
        ASSERT_TRUE(waitUntil([&] {
            const auto& all = VLCRuns::instance().shells();
            return !all.isEmpty() && all.last()->StreamToDisk &&
                   all.last()->StreamFolderItem == recordingFile;
        }));
        const auto rec = VLCRuns::instance().shells().last();
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(recordingFile).size() > 0 || !rec->IsRunning(); }))
            << rec->ErrorLog.toStdString();
        EXPECT_TRUE(rec->IsRunning()) << rec->ErrorLog.toStdString();
        const qint64 pid = rec->PID();
        pane->KillStreamToDisk(kPaneZdf);
        ASSERT_TRUE(waitUntil([&] { return TestVlc::processGone(pid); }));
        // Nothing was written under another name.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(recordingFile).fileName()});
        QFile::remove(recordingFile);
    }
}

} // namespace
