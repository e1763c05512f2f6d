// The built-in editor's Put in Box replaces the receiver's file in place: an executable keeps its
// mode, and a file reached through a link is replaced where the link points, the link staying.
#include "ftp/FtpPaneFixture.h"

#include <unistd.h>

// Named, so that its helpers meet no other test file's in a unity build.
namespace ftp_editor_put_back {
namespace {

QString linkTarget(const QString& path) {
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, int(n)));
}

TEST_F(FtpEditorTest, PutInBoxKeepsTheFilesModeAndTheLinkThatNamesIt) {
    Globals::state().App_Name = "Veltrano";
    const QString conf = box.rootPath("/home/root/texts/plain.conf");
    const QString link = box.rootPath("/home/root/texts/conf-link");
    ASSERT_EQ(::chmod(QFile::encodeName(conf).constData(), 0750), 0);
    ASSERT_TRUE(QFile::link("plain.conf", link));
    QTemporaryDir local;
    for (const char* name : {"plain.conf", "conf-link"}) {
        SCOPED_TRACE(name);
        const QString copy = local.filePath(name);
        ASSERT_TRUE(writeFile(copy, readAll(conf)));
        pane->openInEditor(copy, "/home/root/texts", name, "Veltrano");
        ASSERT_TRUE(editorOpen());
        const QString text = QStringLiteral("edited through %1\n").arg(name);
        pane->m_editor->efEditText->setText(text);
        ASSERT_NO_FATAL_FAILURE(putInBox());
        EXPECT_FALSE(editorOpen());
        EXPECT_EQ(readAll(conf), text.toUtf8());
        EXPECT_EQ(modeOf(box, "/home/root/texts/plain.conf"), 0750);
        EXPECT_EQ(linkTarget(link), "plain.conf");
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

} // namespace
} // namespace ftp_editor_put_back
