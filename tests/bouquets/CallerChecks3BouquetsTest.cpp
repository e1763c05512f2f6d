// The bouquet pane as a caller of the picon editor's transfers: while the editor's last transfer has
// not ended, a start from the pane's picon menu is refused before the pane asks its question, as the
// editor's own menu refuses before it asks.
#include "BouquetsTestSupport.h"

#include "ChannelViewsSupport.h"
#include "picons/PiconTransfer.h"
#include "picons/wPiconEditor.h"
#include "picons/wPiconWindows.h"
#include "receiver/GlobalsPicons.h"
#include "support/HeldPicons.h"
#include "ui/CaptionButtons.h"
#include "support/Wait.h"

#include <QImage>
#include <QJsonObject>

namespace {
namespace caller_checks3_bouquets {

const QString kBoxFolder = QStringLiteral("/usr/share/enigma2/picon/");

class CallerChecks3PiconMenu : public PaneTest {
protected:
    ChannelViews::MenuSpy menu;
    QStringList messages;

    void TearDown() override {
        wPiconEditor::closeIfOpen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wPiconEditor::hooks() = wPiconEditor::Hooks();
        PaneTest::TearDown();
    }
    int firstChannelRow() const {
        for (int i = 0; i < pane->lbUserChannels->ListCount(); ++i)
            if (!wBouquets::isMarker(pane->entryReference(i)))
                return i;
        return -1;
    }
};

// The editor's download into a new folder held part way on the receiver; meanwhile the pane's upload
// and its deletion on the receiver of the selected row's picon, each confirmed with Yes.
TEST_F(CallerChecks3PiconMenu, DISABLED_AStartRefusedWhileTheEditorTransfersAsksNothingFirst) {
    FakeBox::Options o;
    o.extraArgs = {"--ftp-hold", kBoxFolder + "*", "--ftp-release", tmp.filePath("never")};
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    menu.install();
    openFirstBouquet();
    aimPiconEditorAt(box);
    const QString boxFolder = box.rootPath(kBoxFolder);
    for (const QString& old : QDir(boxFolder).entryList(QDir::Files))
        QFile::remove(boxFolder + "/" + old);
    {
        // Held after its first 64 KiB.
        QFile large(boxFolder + "/1_0_1_E001_1_1_C00000_0_0_0.png");
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        large.write(QByteArray(300000, 'q'));
    }
    const int row = firstChannelRow();
    ASSERT_GE(row, 0);
    const QString folder = tmp.filePath("picons");
    QDir().mkpath(folder);
    QImage picture(100, 60, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder + "/" + Globals::PiconStoredName(pane->entryReference(row)), "PNG"));

    wPiconEditor::Hooks& h = answeredPiconEditor(messages);
    const QString target = tmp.filePath("Box Picons");
    h.chooseSaveName = [&](const QString&, const QString&, const QString&) { return target; };
    QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), folder);
    wPiconEditor* e = wPiconEditor::instance();
    ASSERT_TRUE(waitUntil([e] { return !e->busy(); }));
    ASSERT_EQ(PiconEditorLink::current(), e);
    ASSERT_TRUE(e->PiconExists(pane->entryReference(row)));

    QTest::mouseClick(e->bbGetFromBox, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        for (const QJsonObject& entry : box.requests(QStringLiteral("ftp")))
            if (entry.value("event").toString() == "held")
                return true;
        return !e->myFTPSocket->running();
    }));
    ASSERT_TRUE(e->myFTPSocket->running()) << "the download ended before it was held";

    for (const char* tag : {"upload", "DeleteOnBox"}) {
        SCOPED_TRACE(tag);
        questions.clear();
        Beep::resetCount();
        pane->lbUserChannels->setListIndex(-1);
        pane->lbUserChannels->setSelected(row, true);
        menu.answer = QString::fromLatin1(tag);
        answerYes = true;
        pane->doContextMenuUserChannels(false);
        EXPECT_EQ(Beep::count(), 1) << "the start is refused";
        EXPECT_EQ(questions, QStringList()) << "asked, answered Yes, and then refused";
    }
    EXPECT_TRUE(e->myFTPSocket->running()) << "the download goes on";

    QTest::mouseClick(e->transferWindow->pbCancel, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([e] { return !e->myFTPSocket->running(); }));
}

} // namespace caller_checks3_bouquets
} // namespace
