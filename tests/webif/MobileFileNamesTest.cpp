// The phone's file browser and picons over names as the disk spells them: a film or folder named
// in Latin-1 by an older PC tool is listed, and its link opens it.
#include "MobileFixture.h"

#include "ByteNamedFiles.h"

#include "platform/sys/PathBytes.h"
#include "webif/MobileFiles.h"

#include <QRegularExpression>

namespace {

using namespace ByteNamedFiles;
using namespace MobileTest;
using MobileFileNamesTest = Fixture;

// The position in the link of the row that shows name (as the page spells it), 0 for a row
// without a link, -1 when no row shows it.
int linkOf(const QString& page, const QString& shownName) {
    for (const QString& row : page.split('\n')) {
        if (!row.contains(">" + shownName + "</a>"))
            continue;
        const QRegularExpressionMatch m = QRegularExpression("href=\"MobileFile\\?path=(\\d+)\"").match(row);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    return -1;
}

TEST_F(MobileFileNamesTest, NamesInLatin1AreListedAndTheirLinksOpenThem) {
    auto box = startBox();
    Folder tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString share = tmp.path() + "/share";
    const QString outside = tmp.path() + "/outside";
    ASSERT_TRUE(PathBytes::makePath(in(share, "\xc9t\xe9")));
    ASSERT_TRUE(PathBytes::makePath(outside));
    write(in(share, "caf\xe9.mkv"));
    write(in(share, "th\xc3\xa9.jpg"));
    write(in(share, "say \"hi\".mkv"));
    write(in(share, "\xc9t\xe9/plage\xe9.jpg"));
    write(outside + "/secret.mkv");
    link(outside, in(share, "sortie\xe9"));
    link(outside + "/secret.mkv", in(share, "vers\xe9.mkv"));
    MobileFiles::setSharedFolder(share);
    login();

    const QString root = page("MobileFileRoot");
    EXPECT_TRUE(root.contains("<h1>/</h1>")) << root.toStdString();
    // Each byte that is not UTF-8 shows as the Latin-1 letter it stands for.
    for (const char* name : {"caf&#233;.mkv", "th&#233;.jpg", "say &quot;hi&quot;.mkv", "&#201;t&#233;"})
        EXPECT_GT(linkOf(root, name), 0) << name << "\n" << root.toStdString();
    // Links that lead out of the shared folder are listed, but no position opens what they lead to.
    for (const char* name : {"sortie&#233;", "vers&#233;.mkv"})
        EXPECT_EQ(linkOf(root, name), 0) << name;
    for (int position = 1; position <= 7; ++position) {
        const QString answer = page("MobileFile", QString("path=%1").arg(position));
        EXPECT_FALSE(answer.contains("secret.mkv")) << position;
        EXPECT_FALSE(WebIfMobileModule::state().myStreamFile.contains("outside")) << position;
        page("MobileFileRoot");
    }

    const QString summer = page("MobileFile", QString("path=%1").arg(linkOf(root, "&#201;t&#233;")));
    EXPECT_TRUE(summer.contains("<h1>/&#201;t&#233;</h1>")) << summer.toStdString();
    EXPECT_GT(linkOf(summer, "plage&#233;.jpg"), 0) << summer.toStdString();
    EXPECT_TRUE(logged("changed directory to: \u00c9t\u00e9"));
    EXPECT_TRUE(page("MobileFile", "action=back").contains("<h1>/</h1>"));

    const QString ready = page("MobileFile", QString("path=%1").arg(linkOf(root, "caf&#233;.mkv")));
    EXPECT_TRUE(ready.contains("caf&#233;.mkv")) << ready.toStdString();
    EXPECT_TRUE(WebIfMobileModule::state().isFileStream);
    // The film is the file itself, by its bytes.
    EXPECT_EQ(PathBytes::encode(WebIfMobileModule::state().myStreamFile),
              PathBytes::encode(PathBytes::canonical(share)) + "/caf\xe9.mkv");
    EXPECT_TRUE(logged("selected file to stream: caf\u00e9.mkv"));

    page("MobileFileRoot");
    const QString quoted = page("MobileFile", QString("path=%1").arg(linkOf(root, "say &quot;hi&quot;.mkv")));
    EXPECT_TRUE(quoted.contains("say &quot;hi&quot;.mkv")) << quoted.toStdString();
    EXPECT_TRUE(PathBytes::isFile(WebIfMobileModule::state().myStreamFile));
}

TEST_F(MobileFileNamesTest, APiconNamedInLatin1IsServedByteForByte) {
    auto box = startBox();
    login();
    Folder tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString picons = in(tmp.path(), "Picons \xe9t\xe9");
    ASSERT_TRUE(PathBytes::makePath(picons));
    const QByteArray bytes("\x89PNG\r\n\x1a\n\0\xff\xe9-latin1", 18);
    write(in(picons, "caf\xe9.png"), bytes);
    write(tmp.path() + "/secret.png", "PNG-outside");
    link(tmp.path() + "/secret.png", in(picons, "out\xe9.png"));
    Globals::state().ExternalPiconFolder = picons;
    QuarnPrefs::SetPref("rbPicons", 2);

    EXPECT_EQ(ask("picon/caf%E9.png").body, bytes);
    EXPECT_EQ(ask("picon/CAF%E9.PNG").body, bytes);
    // A link out of the folder gives the default picture; a name that is not one plain name,
    // not found.
    EXPECT_TRUE(ask("picon/out%E9.png").body.startsWith("GIF8"));
    for (const char* path :
         {"picon/..%2Fsecret.png", "picon/caf%E9%2F..%2F..%2Fsecret.png", "picon/caf%E9.pem"})
        EXPECT_TRUE(ask(path).body.contains("404: File Not Found")) << path;
}

} // namespace
