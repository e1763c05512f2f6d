// What the user pastes into the EIT editor's title and description reaches the recording's .eit
// on the receiver as it was given: the description with its line ends as line feeds (a text
// area's), the title on one line (a field's: its breaks are spaces).
#include "EitEditorFixture.h"
#include "MoviesTestUtil.h"

#include "core/GlobalsStrings.h"
#include "movies/EitFile.h"
#include "movies/wEditMovieEIT.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "support/OkClick.h"
#include "support/SavedTexts.h"

#include <QClipboard>
#include <QKeyEvent>

namespace eit_round_trip {

void pasteInto(QWidget* w, const QString& text) {
    for (const auto& [key, typed] :
         {std::pair{Qt::Key_A, QStringLiteral("\x01")}, {Qt::Key_V, QStringLiteral("\x16")}}) {
        if (key == Qt::Key_V)
            QApplication::clipboard()->setText(text);
        QKeyEvent over(QEvent::ShortcutOverride, key, Qt::ControlModifier, typed);
        QApplication::sendEvent(w, &over);
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, typed);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, typed);
        QApplication::sendEvent(w, &release);
    }
}

class EitRoundTrip : public EitEditorFixture {};

TEST_F(EitRoundTrip, ThePastedTitleAndDescriptionArriveAsGiven) {
    load();
    const int row = rowOf("Tatort");
    ASSERT_GE(row, 0);
    const auto movie = pane->movieAt(row);
    const QString eitPath = box.rootPath(Globals::ReplaceSuffix(movie->FileName, ".eit"));
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        wEditMovieEIT* w = openEditor(movie);
        ASSERT_TRUE(w);
        pasteInto(w->efTitle, t.text);
        pasteInto(w->efLong, t.text);
        EXPECT_EQ(w->efLong->Text(), withLineFeeds(t.text));
        QSignalSpy ended(w, &wEditMovieEIT::uploadEnded);
        QSignalSpy loaded(pane, &wMovie::movieListLoaded);
        clickOk(w->ccOkCancel1);
        ASSERT_TRUE(waitFor(ended));
        ASSERT_TRUE(ended.at(0).at(0).toBool());
        ASSERT_TRUE(waitFor(loaded));
        const auto e = EitFile::read(readAll(eitPath));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->title, TextField::asOneLine(t.text));
        EXPECT_EQ(e->extended, withLineFeeds(t.text));
        if (wEditMovieEIT* left = wEditMovieEIT::current())
            delete left;
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

} // namespace eit_round_trip
