// Names pasted into the FTP input sheet (new folder, rename) and the link sheet reach the receiver's
// file system as the field holds them: one line (a field's breaks are single spaces, none at the
// ends), every other character kept. The input sheet refuses a control character (a tab
// included) before anything is sent; the link sheet trims blanks at both ends of its fields.
#include "FtpPaneFixture.h"

#include "receiver/TerminalShells.h"
#include "support/SavedTexts.h"
#include "support/TestMenuBar.h"

#include <QFileInfo>

namespace name_round_trip {

// The program's menu bar is there, as it always is: its Edit keys reach the focused field.
class NameRoundTrip : public FtpPaneTest {
protected:
    TestMenuBar menus;
};

bool holdsControlCharacter(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

TEST_F(NameRoundTrip, APastedFolderNameOrNewNameArrivesAsTheFieldHoldsIt) {
    const QString folder = QStringLiteral("/home/root/roundtrip");
    ASSERT_TRUE(QDir().mkpath(box.rootPath(folder)));
    list(folder);
    int n = 0;
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        const QString name = TextField::asOneLine(t.text);
        const bool refused = holdsControlCharacter(name);
        for (const bool rename : {false, true}) {
            SCOPED_TRACE(rename ? "rename" : "new folder");
            const QString old = QStringLiteral("file-%1.txt").arg(++n);
            if (rename) {
                QFile f(box.rootPath(folder + "/" + old));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.close();
                list(folder);
                pane->FtpList->setListIndex(row(old));
                pane->doRename();
            } else {
                pane->doNewFolder();
            }
            ASSERT_TRUE(sheet);
            refusals.clear();
            const qsizetype sentBefore = box.requests("ftp").size();
            ASSERT_TRUE(pasteAsUser(sheet->efInput, t.text));
            ASSERT_EQ(sheet->efInput->Text(), name);
            if (refused) {
                clickOk(sheet->ccOkCancel1);
                EXPECT_EQ(refusals.size(), 1);
                EXPECT_EQ(box.requests("ftp").size(), sentBefore);
                sheet->ccOkCancel1_CancelAction();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                continue;
            }
            // The sheet's OK as a user's Return.
            QTest::keyClick(sheet->efInput, Qt::Key_Return);
            waitForQueueAndListing();
            EXPECT_TRUE(refusals.isEmpty()) << refusals.join('|').toStdString();
            const QFileInfo made(box.rootPath(folder + "/" + name));
            EXPECT_TRUE(rename ? made.isFile() : made.isDir()) << made.filePath().toStdString();
            EXPECT_TRUE(names().contains(name));
            QDir(box.rootPath(folder)).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(box.rootPath(folder)));
            list(folder);
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// Makes a link with each text pasted into both fields of the link sheet and checks what the
// receiver's file system holds.
void linksArriveAsTheTrimmedFieldsHoldThem(wFTP* pane, FakeBox& box, QPointer<wNewSymLink>& linkSheet,
                                           const QStringList& refusals, const QStringList& messages,
                                           const std::function<void(const QString&)>& list) {
    const QString folder = QStringLiteral("/home/root/roundlinks");
    ASSERT_TRUE(QDir().mkpath(box.rootPath(folder)));
    list(folder);
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        const QString name = TextField::asOneLine(t.text).trimmed();
        const QString target = QStringLiteral("/media/") + name;
        pane->CreateSymlink();
        ASSERT_TRUE(linkSheet);
        ASSERT_TRUE(pasteAsUser(linkSheet->efSymlinkName, t.text));
        ASSERT_TRUE(pasteAsUser(linkSheet->efSymlinkPath, QStringLiteral("/media/") + t.text));
        QSignalSpy done(pane, &wFTP::linksFinished);
        QSignalSpy shown(pane, &wFTP::listingShown);
        clickOk(linkSheet->ccOkCancel1);
        ASSERT_TRUE(waitFor(done));
        ASSERT_TRUE(waitFor(shown));
        EXPECT_EQ(QFile::symLinkTarget(box.rootPath(folder + "/" + name)), target);
        EXPECT_TRUE(QFileInfo(box.rootPath(folder + "/" + name)).isSymLink());
        QDir(box.rootPath(folder)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(box.rootPath(folder)));
        list(folder);
    }
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join('|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(NameRoundTrip, APastedLinkNameAndTargetArriveAsTheTrimmedFieldsHoldThem) {
    linksArriveAsTheTrimmedFieldsHoldThem(pane, box, linkSheet, refusals, messages,
                                          [this](const QString& path) { list(path); });
}

// The same through real shells on a pseudo-terminal, whose line editors act on what is typed
// (a tab would complete a word there if it reached the shell unquoted).
class LinkThroughShell : public FtpPaneTest, public ::testing::WithParamInterface<TerminalShell> {
protected:
    LinkThroughShell() : FtpPaneTest(terminalBoxOptions(GetParam())) {}
    TestMenuBar menus;
};

TEST_P(LinkThroughShell, APastedLinkNameAndTargetArriveAsTheTrimmedFieldsHoldThem) {
    linksArriveAsTheTrimmedFieldsHoldThem(pane, box, linkSheet, refusals, messages,
                                          [this](const QString& path) { list(path); });
}

INSTANTIATE_TEST_SUITE_P(Shells, LinkThroughShell, ::testing::ValuesIn(kTerminalShells),
                         [](const ::testing::TestParamInfo<TerminalShell>& info) {
                             return std::string(info.param.name);
                         });

} // namespace name_round_trip
