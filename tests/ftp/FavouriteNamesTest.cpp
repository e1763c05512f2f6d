// A favourite of a receiver folder whose name is not UTF-8 (Latin-1 from an older tool), or holds
// a quote: stored when the pane closes and read at the next start, it names the same folder.
#include "FtpPaneFixture.h"

#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include <QScopeGuard>

#include <sys/stat.h>

namespace {

const QString kFavouritesFolder = QStringLiteral("/home/root/favourites");

TEST_F(FtpPaneTest, AFavouriteNamesTheSameFolderAfterTheNextStart) {
    const QByteArray parent = QFile::encodeName(box.rootPath(kFavouritesFolder));
    ASSERT_TRUE(QDir().mkpath(box.rootPath(kFavouritesFolder)));
    const auto cleanUp = qScopeGuard([&] { FolderWalk::removeTree(box.rootPath(kFavouritesFolder)); });
    const QByteArray folders[] = {"caf\xe9", "say \"hi\"", "M\xfcll \xff"};
    for (const QByteArray& f : folders)
        ASSERT_EQ(::mkdir((parent + '/' + f).constData(), 0755), 0) << f.constData();

    list(kFavouritesFolder);
    for (const QByteArray& f : folders) {
        pane->FtpList->setListIndex(row(PathBytes::decode(f)));
        pane->doAddToFavorites();
        ASSERT_TRUE(pane->m_favoritesEditor) << f.constData();
        clickOk(pane->m_favoritesEditor->ccOkCancel1);
    }
    host->close();

    // The next start reads the preference file written at this one's end.
    const QString prefName = QStringLiteral("favourite-names-test.pref");
    const QString prefFile = QDir(QuarnPrefs::PrefFolder()).filePath(prefName);
    // The store goes back to no file and no favourites for the tests after this one.
    const auto removePrefFile = qScopeGuard([&] {
        delete host; // its pane would store the favourites once more as it goes
        host = nullptr;
        pane = nullptr;
        QuarnPrefs::reset();
        QFile::remove(prefFile);
    });
    QFile::remove(prefFile);
    QuarnPrefs::InitPrefFile(prefName, true);
    ASSERT_TRUE(QuarnPrefs::WritePrefFile());
    QuarnPrefs::reset();
    QuarnPrefs::InitPrefFile(prefName, true);

    const QList<FTPFavoritesClass> read =
        FtpFavorites::parse(QuarnPrefs::GetPref(QStringLiteral("FTPe2Favorites"), QString()));
    QList<QByteArray> paths;
    for (const FTPFavoritesClass& f : read)
        paths << PathBytes::encode(f.myPath);
    for (const QByteArray& f : folders)
        EXPECT_TRUE(paths.contains(QFile::encodeName(kFavouritesFolder) + '/' + f)) << f.constData();
    // The favourites stored before were plain UTF-8 and still read as they did.
    EXPECT_TRUE(paths.contains("/etc/enigma2"));
}

} // namespace
