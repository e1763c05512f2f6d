// Bouquet files named in bytes that are not UTF-8 (Latin-1 from an older PC tool): exported
// under those bytes, and gone from the upload folder before the next Put in Box.
#include "BouquetsTestSupport.h"

#include "core/GlobalsFiles.h"
#include "platform/sys/PathBytes.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "support/ByteNames.h"

namespace {

// The file at path as bytes (a name Qt cannot spell).
QByteArray bytesAtPath(const QByteArray& path) {
    QFile f;
    if (!PathBytes::openForReading(f, PathBytes::decode(path)))
        return {};
    return f.readAll();
}

void writeAtPath(const QByteArray& path, const QByteArray& content) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
    ::close(fd);
}


const QString kCafe = QStringLiteral("Caf") + QChar(0xDCE9);

class NamesInBytes : public PaneTest {
protected:
    // The receiver's set got from box, and folder made (the upload folder of Put in Box).
    void getSetAndMake(FakeBox& box, const QString& folder) {
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
        ASSERT_TRUE(getFromBox()) << sheets.join(" | ").toStdString();
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // Put in Box pressed as the user presses it.
    void clickPutInBox() {
        ASSERT_TRUE(pane->bbPutInBox->isEnabled());
        QTest::mouseClick(pane->bbPutInBox, Qt::LeftButton);
    }
};

} // namespace

// The bouquet whose file is named in Latin-1 is exported too, its file named in its name's bytes.
TEST_F(NamesInBytes, ExportKeepsABouquetNamedInBytes) {
    openFirstBouquet();
    QTemporaryDir out;
    wBouquets::hooks().chooseFolder = [&](const QString&) { return out.path(); };
    auto& tv = Dreambox::state().UserTvBouquet;
    ASSERT_GE(tv.size(), 2);
    tv[0]->Name = kCafe;
    tv[0]->Service = QStringLiteral("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.caf") + QChar(0xDCE9) +
                     QStringLiteral(".tv\" ORDER BY bouquet");
    tv[1]->Name = QStringLiteral("Plain");
    pane->PutUserTvBouquetsInListbox();
    pane->lbUserBouquet->clearSelection();
    pane->lbUserBouquet->setSelected(0, true);
    pane->lbUserBouquet->setSelected(1, true);

    const QStringList made = pane->SaveBouquetFile();
    EXPECT_TRUE(sheets.isEmpty()) << sheets.join(" | ").toStdString();
    const QByteArray folder = QFile::encodeName(out.path());
    ASSERT_EQ(made.size(), 2) << made.join(", ").toStdString();
    EXPECT_EQ(PathBytes::encode(made[0]), folder + "/userbouquet.Caf\xe9.tv");
    EXPECT_EQ(made[1], out.filePath("userbouquet.Plain.tv"));
    const QString settings = QDir(Globals::TempFolder()).filePath("VltUserSettings");
    const QByteArray written = bytesAtPath(PathBytes::encode(settings) + "/userbouquet.caf\xe9.tv");
    EXPECT_TRUE(written.startsWith("#NAME Caf\xe9")) << written.toStdString();
    EXPECT_EQ(bytesAtPath(folder + "/userbouquet.Caf\xe9.tv"), written);
    EXPECT_EQ(ByteNames::sortedNames(out.path()), (QList<QByteArray>{"userbouquet.Caf\xe9.tv", "userbouquet.Plain.tv"}));
    Globals::DeleteDirectory(out.path());
}

// An earlier Put in Box left a bouquet file named in bytes in the upload folder; the set sent
// now no longer holds it, and it does not reach the receiver again.
TEST_F(NamesInBytes, PutInBoxSendsNoFileAnEarlierPutLeft) {
    FakeBox box;
    const QString upload = QDir(Globals::TempFolder()).filePath("VltUserSettings");
    ASSERT_NO_FATAL_FAILURE(getSetAndMake(box, upload));
    writeAtPath(PathBytes::encode(upload) + "/userbouquet.old\xe9.tv", "#NAME Old\xe9\n");
    ASSERT_EQ(::mkdir(PathBytes::encode(upload + "/M") + "\xfcll", 0700), 0);
    writeAtPath(PathBytes::encode(upload + "/M") + "\xfcll/x", "x");
    Dreambox::state().UserTvBouquet.first()->Name = QStringLiteral("Edited");
    pane->PutUserTvBouquetsInListbox();
    pane->SetHasChanged(true);

    putAnswer = 1;
    std::optional<bool> result;
    auto c = QObject::connect(pane.get(), &wBouquets::settingsPut, [&](bool ok) { result = ok; });
    ASSERT_NO_FATAL_FAILURE(clickPutInBox());
    waitFor([&] { return result.has_value(); });
    QObject::disconnect(c);
    ASSERT_EQ(result, std::optional<bool>(true)) << sheets.join(" | ").toStdString();
    const QStringList sent = box.ftpArguments("STOR");
    EXPECT_FALSE(sent.filter("bouquets.tv").isEmpty()) << sent.join(", ").toStdString();
    EXPECT_TRUE(sent.filter("userbouquet.old").isEmpty()) << sent.join(", ").toStdString();
    for (const QByteArray& name : ByteNames::sortedNames(box.rootPath("/etc/enigma2")))
        EXPECT_FALSE(name.startsWith("userbouquet.old")) << name.constData();
    for (const QByteArray& name : ByteNames::sortedNames(upload))
        EXPECT_FALSE(name.startsWith("userbouquet.old") || name.startsWith("M\xfc")) << name.constData();
}

namespace {

// Sets or clears a file's immutable flag (root only, and only where the file system keeps it).
bool setImmutable(const QString& path, bool on) {
    const int fd = ::open(PathBytes::encode(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// An upload folder that cannot be emptied stops the put before anything is sent: what stays there
// would go into the receiver with the set.
TEST_F(NamesInBytes, PutInBoxStopsWhereTheUploadFolderCannotBeEmptied) {
    FakeBox box;
    const QString upload = QDir(Globals::TempFolder()).filePath("VltUserSettings");
    ASSERT_NO_FATAL_FAILURE(getSetAndMake(box, upload));
    const QString stuck = upload + "/userbouquet.stuck.tv";
    writeAtPath(PathBytes::encode(stuck), "#NAME Stuck\n");
    if (!setImmutable(stuck, true))
        GTEST_SKIP() << "no immutable files here (needs root and a file system that keeps the flag)";
    struct Clear {
        QString path;
        ~Clear() { setImmutable(path, false); }
    } clear{stuck};
    pane->SetHasChanged(true);

    putAnswer = 2;
    sheets.clear();
    ASSERT_NO_FATAL_FAILURE(clickPutInBox());
    EXPECT_TRUE(box.ftpArguments("STOR").isEmpty()) << box.ftpArguments("STOR").join(", ").toStdString();
    ASSERT_EQ(sheets.size(), 1) << sheets.join(" | ").toStdString();
    EXPECT_TRUE(sheets.first().contains("could not be emptied")) << sheets.first().toStdString();
    EXPECT_TRUE(pane->HasChanged);
}
