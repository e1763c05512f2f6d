// Get from Box after a Put in Box that was cut off half way: the user is told, and the receiver
// is only read from.
#include "BouquetsTestSupport.h"

#include <QDirIterator>
#include <QJsonObject>
#include <QSignalSpy>

#include "channels/SettingsUpload.h"
#include "core/GlobalsFiles.h"

namespace {

class GetAfterCutPut : public PaneTest {
protected:
    // Every file of the receiver's settings folders (hidden ones too) with its bytes.
    static QMap<QString, QByteArray> receiverFiles(const FakeBox& box) {
        QMap<QString, QByteArray> out;
        for (const char* folder : {"/etc/enigma2", "/etc/tuxbox", "/var/tuxbox/config/enigma"}) {
            QDirIterator it(box.rootPath(folder), QDir::Files | QDir::Hidden);
            while (it.hasNext()) {
                const QString file = it.next();
                out.insert(QString(folder) + "/" + it.fileName(), fileBytes(file));
            }
        }
        return out;
    }
    static QStringList ftpCommandsFrom(const FakeBox& box, qsizetype from) {
        QStringList out;
        for (const QJsonObject& e : box.requests("ftp").mid(from))
            out << e.value("cmd").toString();
        return out;
    }
};

TEST_F(GetAfterCutPut, AGetTellsOfACutPutInBoxAndChangesNothingOnTheReceiver) {
    const struct {
        const char* option;
        int rename;
        bool enigma1;
    } cuts[] = {{"--ftp-cut-rename", 1, false},
                {"--ftp-cut-rename", 6, false},
                {"--ftp-refuse-rename", 12, false},
                {"--ftp-cut-rename", 2, true}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(std::string(cut.option) + " " + std::to_string(cut.rename) +
                     (cut.enigma1 ? " enigma1" : ""));
        FakeBox::Options o;
        o.extraArgs = {cut.option, QString::number(cut.rename)};
        if (cut.enigma1)
            o.generation = FakeBox::Generation::Enigma1;
        FakeBox box(o);
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box, cut.enigma1 ? "enigma1" : "enigma2");
        const QString settings = cut.enigma1 ? "/var/tuxbox/config/enigma" : "/etc/enigma2";

        // Before any cut a Get tells nothing.
        sheets.clear();
        ASSERT_TRUE(getFromBox()) << sheets.join(" | ").toStdString();
        EXPECT_FALSE(sheets.contains(SettingsUpload::cutNotice()));

        // A Put in Box of a changed set, cut at that rename.
        const QString set = tmp.filePath("put");
        QDir(set).removeRecursively();
        QDir().mkpath(set);
        for (const QString& name : QDir(box.rootPath(settings)).entryList(QDir::Files))
            QFile::copy(box.rootPath(settings + "/" + name), set + "/" + name);
        QFile bouquets(set + (cut.enigma1 ? "/services" : "/bouquets.tv"));
        ASSERT_TRUE(bouquets.open(QIODevice::Append));
        bouquets.write("\n");
        bouquets.close();
        SettingsUpload upload;
        QSignalSpy ended(&upload, &SettingsUpload::finished);
        ASSERT_TRUE(upload.start(set));
        ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }));
        ASSERT_FALSE(ended.first().first().toBool());
        const QMap<QString, QByteArray> before = receiverFiles(box);
        ASSERT_TRUE(before.contains(settings + "/" + SettingsUpload::recordName()));

        const qsizetype logged = box.requests("ftp").size();
        sheets.clear();
        infos.clear();
        pane->SetHasChanged(false);
        ASSERT_TRUE(getFromBox()) << sheets.join(" | ").toStdString();
        EXPECT_EQ(sheets, QStringList{SettingsUpload::cutNotice()});
        // A message sheet, which shows it whole: the floating info window has room for a few
        // lines only.
        EXPECT_FALSE(infos.contains(SettingsUpload::cutNotice()));
        EXPECT_EQ(receiverFiles(box), before);
        for (const QString& command : ftpCommandsFrom(box, logged))
            EXPECT_TRUE(command == "USER" || command == "PASS" || command == "PWD" || command == "CWD" ||
                        command == "EPSV" || command == "PASV" || command == "TYPE" || command == "LIST" ||
                        command == "SIZE" || command == "RETR" || command == "MDTM" || command == "QUIT" ||
                        command == "FEAT" || command == "OPTS" || command == "SYST" || command == "NOOP" ||
                        command.isEmpty())
                << "a Get only reads: " << command.toStdString();
        // The temporary files waiting on the receiver are not what the Get reads.
        for (const QString& name :
             QDir(Globals::DownloadSettingsFolder()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
    }
}

// Enigma1 reads the record through the web interface: a record that does not come (the receiver
// gives no answer for it) is not "no record". The user is told that it is not known whether a cut
// Put in Box waits, and the settings shown stay.
TEST_F(GetAfterCutPut, AnEnigma1RecordThatCannotBeReadIsToldAndChangesNothing) {
    const QString record = "/var/tuxbox/config/enigma/" + SettingsUpload::recordName();
    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    o.extraArgs = {"--stall", "--stall-path", "/root" + record};
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    openFirstBouquet();
    const QStringList shown = rows(pane->lbUserBouquet);
    ASSERT_FALSE(shown.isEmpty());
    aimAt(box, "enigma1");
    sheets.clear();
    EXPECT_FALSE(getFromBox());
    EXPECT_EQ(sheets, QStringList{"It is not known whether a Put in Box to this receiver was cut off and "
                                  "waits to be finished: The receiver did not answer when " +
                                  record + " was read.\nThe settings shown are unchanged."});
    EXPECT_EQ(rows(pane->lbUserBouquet), shown);
    EXPECT_TRUE(box.httpPaths().contains("/root" + record));
}

// A folder that only bears the record's name is no record: a Get tells of no cut, as a Put in
// Box finds none there either.
TEST_F(GetAfterCutPut, AFolderNamedLikeTheRecordTellsOfNoCut) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box, "enigma2");
    ASSERT_TRUE(QDir().mkpath(box.rootPath("/etc/enigma2/" + SettingsUpload::recordName())));
    sheets.clear();
    ASSERT_TRUE(getFromBox()) << sheets.join(" | ").toStdString();
    EXPECT_EQ(sheets, QStringList());
}

} // namespace
