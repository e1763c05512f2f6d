// The FTP pane's telnet commands (moves by a drop onto another tab, link removal and creation)
// for names holding bytes that a terminal acts on, against a real receiver shell on a
// pseudo-terminal: each moves, removes or makes exactly the file it names; a name with a line
// break is left out with its message.
#include "FtpPaneFixture.h"

#include "platform/sys/PathBytes.h"
#include "receiver/TerminalShells.h"
#include "support/ByteNames.h"

#include <QDropEvent>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kTerminalFolder = QStringLiteral("/home/root/terminal");

class TerminalNamesTest : public FtpPaneTest, public ::testing::WithParamInterface<TerminalShell> {
protected:
    TerminalNamesTest() : FtpPaneTest(terminalBoxOptions(GetParam())) {}

    QByteArray onBox(const QString& folder, const QByteArray& name = {}) const {
        const QByteArray base = QFile::encodeName(box.rootPath(folder));
        return name.isEmpty() ? base : base + '/' + name;
    }
    QList<QByteArray> namesIn(const QString& folder) const {
        return ByteNames::sortedNames(box.rootPath(folder));
    }
    void makeFile(const QString& folder, const QByteArray& name) {
        ASSERT_TRUE(QDir().mkpath(box.rootPath(folder)));
        ASSERT_TRUE(ByteNames::writeFile(onBox(folder, name), name));
    }
    // The rows of these names, as the listing shows them.
    void selectNames(const QList<QByteArray>& names) {
        QStringList rows;
        for (const QByteArray& n : names)
            rows << PathBytes::decode(n);
        select(rows);
    }
    // Drops the selected rows onto a second tab that shows folder.
    void dropOnTab(const QString& folder) {
        pane->AddNewTab();
        pane->cvTab[1]->setPath(folder);
        QMimeData rows;
        DragItem::setRawData(rows, "dFTP", "0");
        QDragEnterEvent enter(QPoint(20, 10), Qt::MoveAction, &rows, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane->cvTab[1], &enter);
        QDropEvent drop(QPointF(20, 10), Qt::MoveAction, &rows, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane->cvTab[1], &drop);
    }
};

TEST_P(TerminalNamesTest, ADropMovesTheFileEachTerminalByteNames) {
    QList<QByteArray> named;
    for (char b : terminalBytes()) {
        named << bytesName(b);
        makeFile(kTerminalFolder, bytesName(b));
    }
    for (const QByteArray& other : lookAlikes())
        makeFile(kTerminalFolder, other);
    ASSERT_TRUE(QDir().mkpath(box.rootPath("/home/root/dropped")));
    list(kTerminalFolder);
    ASSERT_NO_FATAL_FAILURE(selectNames(named));
    QSignalSpy telnet(pane, &wFTP::telnetFinished);
    dropOnTab("/home/root/dropped");
    ASSERT_EQ(questions.size(), 1) << questions.join("|").toStdString();
    ASSERT_TRUE(waitFor(telnet));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    std::sort(named.begin(), named.end());
    EXPECT_EQ(namesIn("/home/root/dropped"), named);
    EXPECT_EQ(namesIn(kTerminalFolder), lookAlikes());
    for (const QByteArray& name : named)
        EXPECT_EQ(ByteNames::readFile(onBox("/home/root/dropped", name)), name) << name.toHex().toStdString();
}

TEST_P(TerminalNamesTest, EachLinkIsRemovedByItsOwnName) {
    QList<QByteArray> links;
    for (char b : terminalBytes()) {
        links << bytesName(b, "");
        ASSERT_TRUE(QDir().mkpath(box.rootPath(kTerminalFolder)));
        ASSERT_EQ(::symlink("/media/hdd", onBox(kTerminalFolder, links.last()).constData()), 0);
    }
    // Links of the names a terminal would make of them stay.
    for (const QByteArray& other : lookAlikes(""))
        ASSERT_EQ(::symlink("/media/hdd", onBox(kTerminalFolder, other).constData()), 0);
    list(kTerminalFolder);
    ASSERT_NO_FATAL_FAILURE(selectNames(links));
    QSignalSpy done(pane, &wFTP::linksFinished);
    pane->doDelete();
    ASSERT_TRUE(waitFor(done));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(namesIn(kTerminalFolder), lookAlikes(""));
    EXPECT_TRUE(QFileInfo(box.rootPath("/media/hdd")).isDir());
}

TEST_P(TerminalNamesTest, EachLinkIsMadeUnderItsOwnName) {
    ASSERT_TRUE(QDir().mkpath(box.rootPath(kTerminalFolder)));
    QList<QByteArray> links;
    for (char b : terminalBytes()) {
        links << bytesName(b, "");
        auto* session = new wTelnetSymlink;
        session->showMessage = [this](const QString& m) { messages << m; };
        QSignalSpy finished(session, &wTelnetSymlink::finished);
        session->show();
        // Target and link both hold the byte: the link keeps the target's bytes too.
        session->CreateSymlink(PathBytes::decode(kTerminalFolder.toUtf8() + '/' + links.last()),
                               PathBytes::decode("/media/hdd/" + links.last()));
        ASSERT_TRUE(waitFor(finished));
        EXPECT_TRUE(finished.value(0).value(0).toBool()) << messages.join("|").toStdString();
    }
    std::sort(links.begin(), links.end());
    EXPECT_EQ(namesIn(kTerminalFolder), links);
    for (const QByteArray& link : links) {
        char target[512] = {};
        const ssize_t n = ::readlink(onBox(kTerminalFolder, link).constData(), target, sizeof target - 1);
        EXPECT_EQ(QByteArray(target, int(qMax<ssize_t>(n, 0))), "/media/hdd/" + link)
            << link.toHex().toStdString();
    }
}

// The new-link sheet makes a link whose name and target hold bytes a terminal acts on; a name with
// a line break it refuses in words, and stays up with what was typed.
TEST_P(TerminalNamesTest, TheLinkSheetCarriesTerminalBytesAndKeepsWhatItRefuses) {
    list(kSpecial);
    const QString folder = pane->myPath;
    const QByteArray name = "a\x03\x7f\x15z";
    const QString target = PathBytes::decode("/media/hdd/\x1b[A\x7f");
    pane->CreateSymlink();
    ASSERT_TRUE(linkSheet);
    QPointer<wNewSymLink> sheet = linkSheet;
    sheet->efSymlinkName->setText("two\nlines");
    sheet->efSymlinkPath->setText(target);
    clickOk(sheet->ccOkCancel1);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals.first().contains("line feed (byte 0x0A)")) << refusals.first().toStdString();
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(sheet->efSymlinkName->Text(), "two\nlines");
    EXPECT_EQ(sheet->efSymlinkPath->Text(), target);

    sheet->efSymlinkName->setText(PathBytes::decode(name));
    QSignalSpy links(pane, &wFTP::linksFinished);
    clickOk(sheet->ccOkCancel1);
    ASSERT_TRUE(waitFor(links));
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    char made[512] = {};
    const ssize_t n = ::readlink(onBox(folder, name).constData(), made, sizeof made - 1);
    EXPECT_EQ(QByteArray(made, int(qMax<ssize_t>(n, 0))), PathBytes::encode(target));
    for (const QString& line : box.telnetCommands())
        EXPECT_FALSE(line.contains("two")) << line.toStdString();
}

// CR and LF cannot be typed inside a name: the terminal ends the line there. No listing shows such
// a name (its listing line ends there too); given all the same, it is left out in words.
TEST_P(TerminalNamesTest, ANameWithALineBreakIsLeftOutWithItsMessage) {
    const QList<QByteArray> broken = {"two\rlines", "two\nlines"};
    for (const QByteArray& name : broken + QList<QByteArray>{"plain", "two", "lines"})
        makeFile(kTerminalFolder, name);
    ASSERT_TRUE(QDir().mkpath(box.rootPath("/home/root/dropped")));
    QSignalSpy telnet(pane, &wFTP::telnetFinished);
    ASSERT_TRUE(
        pane->runMoves(kTerminalFolder, {"two\rlines", "plain", "two\nlines"}, "/home/root/dropped", false));
    ASSERT_TRUE(waitFor(telnet));
    EXPECT_EQ(messages, QStringList{wFTP::skippedMessage({"two\rlines", "two\nlines"})});
    EXPECT_EQ(namesIn("/home/root/dropped"), QList<QByteArray>{"plain"});
    EXPECT_EQ(namesIn(kTerminalFolder), (QList<QByteArray>{"lines", "two", broken[1], broken[0]}));
    for (const QString& line : box.telnetCommands())
        EXPECT_FALSE(line.contains("two")) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shells, TerminalNamesTest, ::testing::ValuesIn(kTerminalShells),
                         [](const ::testing::TestParamInfo<TerminalShell>& info) { return info.param.name; });

} // namespace
