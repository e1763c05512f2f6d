// A title and a type pasted into the rename sheet reach the recording's .meta file on the receiver
// as the fields hold them: each on its own line (a field's breaks are single spaces, none at the
// ends), every other character kept, and the file's other lines as they were.
#include "MoviesTestUtil.h"

#include "movies/wRenameMovie.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextField.h"
#include "support/SavedTexts.h"
#include "ui/ccOkCancel.h"

#include <QTimer>

namespace rename_round_trip {

class RenameRoundTrip : public MoviePaneTest {
protected:
    void SetUp() override {
        saved = wMovie::hooks();
        MoviePaneTest::SetUp();
        // The sheet the program shows for a rename.
        wMovie::hooks().renameMovie = [](const QString& metaText, const QString& name) {
            return wRenameMovie::ask(nullptr, metaText, name);
        };
    }
    void TearDown() override {
        wMovie::hooks() = saved;
        MoviePaneTest::TearDown();
    }
    int rowOfFile(const QString& file) const {
        for (int i = 0; i < pane->lbMovies->ListCount(); ++i)
            if (pane->movieAt(i) && pane->movieAt(i)->FileName == file)
                return i;
        return -1;
    }
    wMovie::Hooks saved;
};

TEST_F(RenameRoundTrip, APastedTitleAndTypeArriveInTheMetaFile) {
    load();
    const int first = rowOf("Tatort");
    ASSERT_GE(first, 0);
    const QString file = pane->movieAt(first)->FileName;
    const QString meta = box.rootPath(file + ".meta");
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        const QStringList before = QString::fromUtf8(readAll(meta)).split('\n');
        ASSERT_GE(before.size(), 7);
        const int row = rowOfFile(file);
        ASSERT_GE(row, 0);
        pane->lbMovies->setListIndex(row);
        bool pasted = false;
        QString title, type;
        // The sheet comes once the meta file is read: acted on as soon as it shows.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* sheet = qobject_cast<wRenameMovie*>(QApplication::activeModalWidget());
            if (!sheet || !sheet->isVisible())
                return;
            watch.stop();
            pasted = pasteAsUser(sheet->efName, t.text) && pasteAsUser(sheet->efType, t.text);
            title = sheet->efName->Text();
            type = sheet->efType->Text();
            sheet->ccOkCancel1->pbOk()->click();
        });
        watch.start(10);
        QSignalSpy job(pane, &wMovie::ftpJobEnded);
        QSignalSpy loaded(pane, &wMovie::movieListLoaded);
        pane->doRename();
        ASSERT_TRUE(waitUntil([&] { return !watch.isActive(); }));
        ASSERT_TRUE(pasted);
        const QString line = TextField::asOneLine(t.text);
        EXPECT_EQ(title, line);
        EXPECT_EQ(type, line);
        ASSERT_TRUE(waitFor(job));
        ASSERT_TRUE(waitFor(loaded));
        QStringList expected = before;
        expected[1] = line;
        expected[2] = line;
        EXPECT_EQ(QString::fromUtf8(readAll(meta)), expected.join('\n'));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

} // namespace rename_round_trip
