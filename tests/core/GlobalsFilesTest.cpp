/*
 * Runs the file helpers of Globals against real files: names and shell paths are cleaned, trees
 * deleted, folders found or made, playlists written and text appended. Deletion tests build their
 * trees inside a QTemporaryDir, with a second folder or file beside the victim that has to
 * survive. Names that are not valid UTF-8 are created by plain system calls on byte arrays and
 * reach the helpers through PathBytes::decode. For permission cases FilesAsNobody hands the tree
 * over, enters, lets the deletion run, and leaves before the results are checked.
 */
#include "core/GlobalsFiles.h"
#include "support/QtPrinting.h"
#include "core/GlobalsStrings.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Globals;

namespace {
// Makes missing parent folders first, so a test can name a deep path straight away. ASSERT_TRUE
// returns only from this helper: the calling test goes on after a failed open.
void touch(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}
} // namespace

TEST(GlobalsSafeFileName, OutsideNamesCannotLeaveTheFolder) {
    // Separators become "-" and a run of dots shrinks to one, so "../../etc/passwd" turns into
    // ".-.-etc-passwd". Control characters are dropped without a substitute. A name with nothing
    // usable left, such as "", blanks or "..", becomes "_", so the result is never empty.
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Tatort", "Tatort"},
        {"../../etc/passwd", ".-.-etc-passwd"},
        {"..", "_"},
        {"a/b\\c", "a-b-c"},
        {"Line\nbreak\tand\x01"
         "control",
         "Linebreakandcontrol"},
        {"", "_"},
        {"   ", "_"},
        {"Film...mit Punkten", "Film.mit Punkten"},
        {"Käse: Über", "Käse: Über"},
        // A file dialog reads quoted text as a list of names.
        {"Spielfilm: \"Der Fall\"", "Spielfilm: -Der Fall-"},
    };
    for (const auto& c : cases) {
        const QString got = SafeFileName(QString::fromUtf8(c.in));
        EXPECT_EQ(got, QString::fromUtf8(c.out)) << c.in;
        EXPECT_FALSE(got.contains('/'));
        EXPECT_FALSE(got.contains(".."));
        EXPECT_FALSE(got.contains('"'));
    }
    // Long titles leave room for a suffix within the 255-byte name limit.
    const QString longName = SafeFileName(QString(300, QChar(0x00E4)));
    // 300 times "ä" is 600 bytes in UTF-8, so a limit counted in characters would not be enough
    // here.
    EXPECT_LE(longName.toUtf8().size(), 200);
    EXPECT_FALSE(longName.isEmpty());
    // ... and are cut between characters: 60 four-byte characters keep 50 of them whole.
    QString emoji;
    for (int i = 0; i < 60; ++i)
        emoji += QString::fromUtf8("\xF0\x9F\x93\xBA");
    const QString cut = SafeFileName(emoji);
    // QString counts UTF-16 units and each of these characters takes two: 200 bytes / 4 = 50
    // characters = 100 units. A cut inside a surrogate pair would fail the next check.
    EXPECT_EQ(cut.size(), 100);
    EXPECT_TRUE(QStringView(cut).isValidUtf16());
    // FileNameSave goes through it as well.
    EXPECT_EQ(FileNameSave("News: ../x"), "News .-x");
}

TEST(GlobalsUnixPath, EscapesShellCharacters) {
    // Characters without a meaning to the shell stay bare, so ordinary paths come back unchanged.
    EXPECT_EQ(UnixPathQNL("/home/user/Movies/film-1_a.b,c+d@e%f=g:h.ts"),
              "/home/user/Movies/film-1_a.b,c+d@e%f=g:h.ts");
    EXPECT_EQ(UnixPathQNL("/My Movies/Tom & Jerry (1).ts"), "/My\\ Movies/Tom\\ \\&\\ Jerry\\ \\(1\\).ts");
    EXPECT_EQ(UnixPathQNL("/a;b`c"), "/a\\;b\\`c");
    EXPECT_EQ(UnixPathQNL("/a\\b"), "/a\\\\b");
    // A line break needs quotes instead of a backslash: the shell removes a backslash followed by
    // a newline, and the name would lose that character.
    EXPECT_EQ(UnixPathQNL("/a\nb"), "/a'\n'b");
    EXPECT_EQ(UnixPathQNL(QString::fromUtf8("/Über$x")), QString::fromUtf8("/Über\\$x"));
}

TEST(GlobalsDeleteDirectory, RemovesTreeButNotLinkTargets) {
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/victim";
    touch(root + "/a.txt");
    touch(root + "/sub/b.txt");
    touch(root + "/sub/deeper/c.txt");
    touch(root + "/.hidden");
    const QString other = tmp.path() + "/other";
    touch(other + "/keep.txt");
    // One link points to a folder and one to a file. The deletion has to remove the links
    // themselves; walking through "alias" would take keep.txt with it.
    ASSERT_TRUE(QFile::link(other, root + "/sub/alias"));
    ASSERT_TRUE(QFile::link(other + "/keep.txt", root + "/filealias"));

    DeleteDirectory(root);
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_TRUE(QFileInfo::exists(other + "/keep.txt"));

    DeleteDirectory(QString());               // none: nothing
    DeleteDirectory(tmp.path() + "/missing"); // missing: nothing
    const QString file = tmp.path() + "/plain.txt";
    touch(file);
    // A plain file is accepted as well and is deleted, despite the method's name.
    DeleteDirectory(file);
    EXPECT_FALSE(QFileInfo::exists(file));
}

namespace {

// A file made from its name's bytes and content.
void writeNamedInBytes(const QByteArray& path, const QByteArray& content = "x") {
    // Takes the path as raw bytes, since a QString would have to be converted and could not carry
    // a lone Latin-1 byte through unchanged.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
    ::close(fd);
}

// Uses lstat so that a link counts by itself, even when its target is gone. Every failure reads as
// "not there", including a folder on the way that may not be entered.
bool pathThere(const QByteArray& path) {
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// While entered, this thread's file access is that of "nobody": root passes every permission
// check, and a read-only folder would test nothing. Run as another user, nothing changes.
class FilesAsNobody {
public:
    FilesAsNobody() {
        // The user is looked up only when running as root, because only root may switch. In other
        // cases, or when the system has no such user, both ids keep their start value and the
        // remaining methods do nothing.
        const passwd* pw = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
        if (pw) {
            m_uid = pw->pw_uid;
            m_gid = pw->pw_gid;
        }
    }
    // Restores root's file access also when a failed ASSERT returns from the test between enter()
    // and leave().
    ~FilesAsNobody() { leave(); }
    bool switches() const { return m_uid != uid_t(-1); }
    // Gives the tree to that user.
    void handOver(const QByteArray& path) {
        // Has to run before enter(), since changing the owner needs root's rights. The call
        // changes a link itself, not its target.
        if (!switches())
            return;
        ::lchown(path.constData(), m_uid, m_gid);
        // lstat again, so that a link to a folder is not taken for a folder and the walk stays
        // inside the tree.
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return;
        // Names go through PathBytes both ways, so that entries with bytes outside UTF-8 are
        // handed over too.
        for (const QString& name : PathBytes::list(PathBytes::decode(path)))
            handOver(path + '/' + PathBytes::encode(name));
    }
    // The filesystem ids belong to the calling thread alone and touch nothing but file access.
    // Moving the user id away from 0 also takes away the capabilities that let root pass
    // permission checks; setting it back to 0 in leave() returns them.
    void enter() {
        if (!switches())
            return;
        ::setfsgid(m_gid);
        ::setfsuid(m_uid);
        m_in = true;
    }
    // May be called twice: tests call it before their checks and the destructor calls it again,
    // when m_in is already false.
    void leave() {
        if (!m_in)
            return;
        ::setfsuid(0);
        ::setfsgid(0);
        m_in = false;
    }

private:
    // The value -1 stands for "no switch"; switches() tests the user id only, as both ids are set
    // together.
    uid_t m_uid = uid_t(-1);
    gid_t m_gid = gid_t(-1);
    // True from a successful enter() until leave(); without it the destructor would set ids that
    // were never changed.
    bool m_in = false;
};

} // namespace

// A tree of names Qt cannot spell (Latin-1 from an older PC tool), one of them a folder's, and
// folders closed for writing go whole; a link's target stays.
TEST(GlobalsDeleteDirectory, NamesInBytesAndReadOnlyFoldersGoToo) {
    QTemporaryDir tmp;
    const QByteArray base = QFile::encodeName(tmp.path());
    const QByteArray root = base + "/VltUserSettings";
    ASSERT_EQ(::mkdir(root.constData(), 0700), 0);
    // The byte E9 is "é" in Latin-1, but followed by "." it is no valid UTF-8 sequence.
    writeNamedInBytes(root + "/userbouquet.caf\xe9.tv", "#NAME Caf\xe9\n");
    writeNamedInBytes(root + "/bouquets.tv");
    ASSERT_EQ(::mkdir(root + "/M\xfcll", 0700), 0);
    writeNamedInBytes(root + "/M\xfcll/\xff\xfe.txt");
    ASSERT_EQ(::mkdir(root + "/locked", 0700), 0);
    writeNamedInBytes(root + "/locked/inside.txt");
    ASSERT_EQ(::mkdir(root + "/locked/deeper", 0700), 0);
    writeNamedInBytes(root + "/locked/deeper/caf\xe9.txt");
    // The folders are closed only after they are filled, because an ordinary user could not create
    // entries in them afterwards. Removing an entry needs write permission on its folder, so the
    // deletion has to open both folders before it can empty them.
    ASSERT_EQ(::chmod(root + "/locked/deeper", 0500), 0);
    ASSERT_EQ(::chmod(root + "/locked", 0555), 0);
    const QByteArray other = base + "/other";
    ASSERT_EQ(::mkdir(other.constData(), 0700), 0);
    writeNamedInBytes(other + "/caf\xe9.keep");
    ASSERT_EQ(::symlink(other.constData(), (root + "/M\xfcll/link").constData()), 0);

    FilesAsNobody nobody;
    // The whole base is handed over, not just root: removing root itself needs write access to its
    // parent. The link's target changes owner too, so it is not spared merely for lack of
    // permission.
    nobody.handOver(base);
    nobody.enter();
    // While the thread acts as the other user the results are only collected; they are checked
    // after leave().
    const bool gone = DeleteDirectory(PathBytes::decode(root));
    const bool rootThere = pathThere(root);
    const bool keptThere = pathThere(other + "/caf\xe9.keep");
    nobody.leave();
    EXPECT_TRUE(gone);
    // On failure the names still left in the folder are printed.
    EXPECT_FALSE(rootThere) << PathBytes::list(PathBytes::decode(root)).join(' ').toStdString();
    EXPECT_TRUE(keptThere);
    // A name in bytes on its own.
    const QByteArray single = base + "/caf\xe9.m3u";
    writeNamedInBytes(single);
    EXPECT_TRUE(DeleteQNL(PathBytes::decode(single)));
    EXPECT_FALSE(pathThere(single));
    // The kept file has a name in bytes, which cleaning up by Qt's own names could leave behind,
    // so the tree is removed here before QTemporaryDir ends.
    FolderWalk::removeTree(tmp.path());
}

// What cannot go (another user's folder inside) is told; everything else goes all the same.
TEST(GlobalsDeleteDirectory, WhatStaysIsTold) {
    FilesAsNobody nobody;
    // Without root no folder of a different owner can be made, and there would be nothing the
    // deletion fails on.
    if (!nobody.switches())
        GTEST_SKIP() << "another user's folder is made by root only (as root, the walk runs as nobody)";
    QTemporaryDir tmp;
    const QByteArray base = QFile::encodeName(tmp.path());
    const QByteArray root = base + "/upload";
    ASSERT_EQ(::mkdir(root.constData(), 0700), 0);
    writeNamedInBytes(root + "/caf\xe9.tv");
    const QByteArray theirs = root + "/theirs";
    ASSERT_EQ(::mkdir(theirs.constData(), 0755), 0);
    // Comes before stays.txt is written and before "theirs" goes back to root, otherwise both
    // would belong to the user who deletes. With mode 0755 that user can list "theirs" but neither
    // remove its file nor change its mode.
    nobody.handOver(base);
    writeNamedInBytes(theirs + "/stays.txt");
    ASSERT_EQ(::lchown(theirs.constData(), 0, 0), 0);
    nobody.enter();
    const bool gone = DeleteDirectory(PathBytes::decode(root));
    nobody.leave();
    EXPECT_FALSE(gone);
    // The sibling is gone although the call reported false: one failure does not stop the walk.
    EXPECT_FALSE(pathThere(root + "/caf\xe9.tv"));
    EXPECT_TRUE(pathThere(theirs + "/stays.txt"));
    // Runs after leave(), as only root can remove the file that stayed.
    FolderWalk::removeTree(tmp.path());
}

TEST(GlobalsDeleteQNL, FileOrWholeFolder) {
    QTemporaryDir tmp;
    // The folder holds nothing but a subfolder, so deleting it needs a walk over more than one
    // level.
    touch(tmp.path() + "/f/x/y.txt");
    touch(tmp.path() + "/single.txt");
    touch(tmp.path() + "/neighbour.txt");
    DeleteQNL(tmp.path() + "/f");
    DeleteQNL(tmp.path() + "/single.txt");
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/f"));
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/single.txt"));
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + "/neighbour.txt"));
}

TEST(GlobalsFileEquals, NamesIgnoreCaseWithinTheSameFolder) {
    // Two empty values count as equal, while an empty one never equals a real path, whichever side
    // it is on.
    EXPECT_TRUE(Equals(QFileInfo(), QFileInfo()));
    EXPECT_FALSE(Equals(QFileInfo("/tmp/a"), QFileInfo()));
    EXPECT_FALSE(Equals(QFileInfo(), QFileInfo("/tmp/a")));
    EXPECT_TRUE(Equals(QFileInfo("/tmp/Film.ts"), QFileInfo("/tmp/film.TS")));
    // Paths are compared after ".." is resolved; ignoring case applies to the file name, and a
    // different folder is enough to make them differ.
    EXPECT_TRUE(Equals(QFileInfo("/tmp/x/../Film.ts"), QFileInfo("/tmp/Film.ts")));
    EXPECT_FALSE(Equals(QFileInfo("/tmp/a/Film.ts"), QFileInfo("/tmp/b/Film.ts")));
}

TEST(GlobalsFiles, PictureSuffixes) {
    // Only the suffix decides, in either case. The edges are fixed here as well: "jp" and the
    // empty suffix after a final dot count as pictures, a name without a dot does not, and neither
    // do the long forms "jpeg" and "tiff".
    struct {
        const char* name;
        bool picture;
    } cases[] = {{"a.PNG", true}, {"b.tif", true}, {"c.jpeg", false}, {"d.tiff", false},
                 {"e.ts", false}, {"f.", true},    {"g", false},      {"h.jp", true}};
    for (const auto& c : cases)
        EXPECT_EQ(isPictureFileQNL(QString("/x/") + c.name), c.picture) << c.name;
}

TEST(GlobalsFiles, FoldersAreCreatedAgainWhenMissing) {
    const QString temp = TempFolder();
    EXPECT_TRUE(QFileInfo(temp).fileName().startsWith("Veltrano_Temps-")) << temp.toStdString();
    // After the removal the next call has to bring the folder back under the same path, so a path
    // kept from an earlier call stays usable.
    QDir(temp).removeRecursively();
    EXPECT_EQ(TempFolder(), temp);
    EXPECT_TRUE(QFileInfo(temp).isDir());
    EXPECT_TRUE(QFileInfo(AlternativesFolder()).isDir());
    EXPECT_EQ(QFileInfo(DownloadSettingsFolder()).fileName(), "Settings Folder");
    EXPECT_EQ(QFileInfo(DownloadSettingsFolder()).absolutePath(), temp);
    EXPECT_TRUE(QFileInfo(Veltrano_Folder()).isDir());
    EXPECT_EQ(QFileInfo(Veltrano_Folder()).fileName(), "Veltrano_Files");
    EXPECT_EQ(MovieTagsPath(), "/etc/enigma2/movietags");
}

// The movie folder lies in the desktop's videos folder, else in the home folder, and exists only
// once something is saved in it.
TEST(GlobalsFiles, MovieFolderIsMadeOnlyWhenSomethingIsSaved) {
    QTemporaryDir home;
    // Environment and test mode belong to the whole process, so they are saved here and put back
    // at the end. The checks in this test are EXPECTs, which do not return early and skip that.
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    const QString config = home.path() + "/config";
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    // Test mode hides the desktop's user folders.
    QStandardPaths::setTestModeEnabled(false);

    const QString inHome = home.path() + "/Veltrano Movies";
    // With no user-dirs.dirs and no videos folder under this home, the path falls back to the home
    // folder.
    EXPECT_EQ(VeltranoMovieFolder(), inHome);
    EXPECT_FALSE(QFileInfo::exists(inHome));

    // Names the videos folder the way desktops do; the new answer has to come from this file at
    // the next call, without a restart.
    touch(config + "/user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n");
    QDir().mkpath(home.path() + "/Filme");
    const QString movies = home.path() + "/Filme/Veltrano Movies";
    EXPECT_EQ(VeltranoMovieFolder(), movies);
    EXPECT_FALSE(QFileInfo::exists(movies));
    // While the program's own folder is missing too, a lost user folder is still not made.
    const QString lost = home.path() + "/unplugged/Recordings";
    // Asked before "movies" is made, so the refusal is tested while neither folder exists.
    EXPECT_FALSE(ReadySaveFolder(lost));
    EXPECT_FALSE(QFileInfo::exists(lost));

    // Only the program's own movie folder is created on demand; any other path has to exist
    // already, as the home folder does in the last call.
    EXPECT_TRUE(ReadySaveFolder(movies));
    EXPECT_TRUE(QFileInfo(movies).isDir());
    EXPECT_TRUE(ReadySaveFolder(home.path()));
    // A folder the user chose that has gone is not made again, nor is an empty path taken.
    const QString gone = home.path() + "/USB disk/Recordings";
    EXPECT_FALSE(ReadySaveFolder(gone));
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_FALSE(ReadySaveFolder(QString()));

    QStandardPaths::setTestModeEnabled(true);
    // qgetenv gives an empty result both for an unset and for an empty variable; either way the
    // variable is removed.
    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
    qputenv("HOME", savedHome);
}

TEST(GlobalsFiles, M3uPlaylist) {
    // The receiver's entities come out as plain characters; a line break cannot start an entry.
    const QString path = m3uFile("http://box/file?file=/hdd/a%26amp%3Bb.ts&amp;x=2",
                                 "Tom &amp; Jerry &lt;HD&gt;\r\nhttp://other/");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith(".m3u"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), TempFolder());
    // The address may carry the receiver's login.
    EXPECT_EQ(QFileInfo(path).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("#EXTM3U\r#EXTINF:0,Veltrano - Tom & Jerry <HD>  http://other/\r"
                                      "http://box/file?file=/hdd/a&b.ts&x=2"));
    EXPECT_EQ(m3uText("http://box/s", "ARD: Tatort"),
              "#EXTM3U\r#EXTINF:0,Veltrano - ARD: Tatort\rhttp://box/s");
    EXPECT_EQ(getTextFromFile(path).left(7), "#EXTM3U");
    // A file that cannot be read gives an empty text, not an error.
    EXPECT_EQ(getTextFromFile("/nonexistent/file"), "");
}

TEST(GlobalsFiles, FreeDiskSpace) {
    EXPECT_GT(FreeDiskSpace(TempFolder()), 0u);
    // The size can be asked for a target whose folders do not exist yet.
    EXPECT_GT(FreeDiskSpace(TempFolder() + "/not/yet/there.ts"), 0u);
}

TEST(GlobalsFiles, AppendTextAddsAtTheEndWhateverIsSelected) {
    QTextEdit area;
    area.setPlainText("Hello World");
    QTextCursor c = area.textCursor();
    // Selects "Hello". Inserting at this cursor would replace it and give "! World"; the text must
    // go to the end, with the cursor behind it at 11 + 1 = 12.
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    area.setTextCursor(c);
    AppendTextQNL(&area, "!");
    EXPECT_EQ(area.toPlainText(), "Hello World!");
    EXPECT_EQ(area.textCursor().position(), 12);
    QPlainTextEdit plain;
    plain.setPlainText("a");
    AppendTextQNL(&plain, "b");
    EXPECT_EQ(plain.toPlainText(), "ab");
}
