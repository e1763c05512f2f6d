// File names as the file system spells them: a name in bytes that are not UTF-8, two listed files
// whose names differ only in letter case, and an unlisted file spelled like a listed one. Each
// is still in the folder after every kind of save, with its own bytes and name.
#include "ChannelsTestSupport.h"


#include "channels/FolderSwap.h"

namespace {
namespace set_file_names {

using namespace BouquetsModule;

void writeRaw(const QByteArray& path, const QByteArray& bytes) {
    ASSERT_TRUE(writeRawFile(path, bytes)) << path.constData();
}

const QByteArray kService = "1:0:1:6D66:437:1:C00000:0:0:0:";
const QByteArray kMarker = "1:64:0:0:0:0:0:0:0:0:";

QByteArray indexLine(const QByteArray& file) {
    return "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + file + "\" ORDER BY bouquet\n";
}

// The bouquets of the TV list as "name|entries".
QStringList tvBouquets() {
    QStringList out;
    for (const auto& b : Dreambox::state().UserTvBouquet)
        out << b->Name + "|" + QString::number(b->Channels.size());
    return out;
}

// How the set is saved in place: swapped in whole, or file by file (the folder is a mount point,
// in a mount namespace of a child process).
enum class SaveKind { Swap, FileByFile };

class SetFileNamesTest : public ChannelsTest {
protected:
    // A folder made of raw names and bytes: index files and the given files.
    QByteArray makeRawSet(const QString& where, const QByteArray& tvIndex, const RawFiles& files) {
        const QByteArray folder = QFile::encodeName(where);
        QDir().mkpath(where);
        writeRaw(folder + "/lamedb", "eDVB services /4/\ntransponders\nend\nservices\nend\n");
        writeRaw(folder + "/bouquets.tv", "#NAME User - bouquets (TV)\n" + tvIndex);
        writeRaw(folder + "/bouquets.radio", "#NAME User - bouquets (Radio)\n");
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            writeRaw(folder + "/" + it.key(), it.value());
        return folder;
    }

    // Opens the raw set at where, runs check on the open (empty: all well), edits every bouquet,
    // saves in place in the given way and answers what is wrong after (empty: nothing).
    // FileByFile runs in a child; kCannotHere where no mount namespace can be had.
    int openEditSave(SaveKind kind, const QString& where, const QByteArray& tvIndex, const RawFiles& files,
                     const std::function<QString(const RawFiles& before)>& afterSave) {
        auto run = [&, this]() -> int {
            const QByteArray folder = makeRawSet(where, tvIndex, files);
            const RawFiles before = rawFilesOf(folder);
            host.sheets.clear();
            OpenSettingsFolder(where, false);
            if (!host.sheets.isEmpty() || !state().MissingBouquetFiles.isEmpty()) {
                std::fprintf(stderr, "the open said: %s; missing: %s\n", qPrintable(host.sheets.join("; ")),
                             qPrintable(state().MissingBouquetFiles.join(", ")));
                return 1;
            }
            for (const auto& b : Dreambox::state().UserTvBouquet)
                b->Channels.append(ChannelsTestEntry(QString::fromLatin1(kService)));
            if (!ServiceModul::ComposeMyServicesFileText() || !SaveUserSettings(where)) {
                std::fprintf(stderr, "the save failed: %s %s\n", qPrintable(host.sheets.join("; ")),
                             qPrintable(host.messages.join("; ")));
                return 2;
            }
            const QString wrong = afterSave(before);
            if (!wrong.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(wrong));
                return 3;
            }
            // Nothing beside the set, nothing hidden in it.
            const RawFiles beside = rawFilesOf(QFile::encodeName(QFileInfo(where).absolutePath()));
            for (auto it = beside.cbegin(); it != beside.cend(); ++it) {
                if (it.key() != QFile::encodeName(QFileInfo(where).fileName()) &&
                    !it.key().endsWith(".veltrano-lock")) {
                    std::fprintf(stderr, "left beside the set: %s\n", it.key().constData());
                    return 4;
                }
            }
            for (const QByteArray& name : rawFilesOf(folder).keys()) {
                if (name.contains(".saving-")) {
                    std::fprintf(stderr, "left in the set: %s\n", name.constData());
                    return 4;
                }
            }
            return 0;
        };
        if (kind == SaveKind::Swap)
            return run();
        return inChild([&]() -> int {
            if (!mountPrivateTmpfs(where))
                return kCannotHere;
            host.sheets.clear();
            const int result = run();
            if (result == 0 && !host.sheets.join(' ').contains("saved file by file")) {
                std::fprintf(stderr, "not saved file by file: %s\n", qPrintable(host.sheets.join("; ")));
                return 5;
            }
            return result;
        });
    }

    static std::shared_ptr<Bouquet> ChannelsTestEntry(const QString& service) {
        auto e = std::make_shared<Bouquet>();
        e->Service = service;
        e->Name = "Added";
        return e;
    }
};

#define EXPECT_SAVED(kind, result)                                                                           \
    do {                                                                                                     \
        const int result_ = (result);                                                                        \
        if ((kind) == SaveKind::FileByFile && result_ == kCannotHere)                                        \
            std::fprintf(stderr, "no mount namespace here: the save file by file was not tried\n");          \
        else                                                                                                 \
            EXPECT_EQ(result_, 0) << "what was wrong is in the error output";                                \
    } while (false)

// A bouquet file named in Latin-1 (as an older PC tool names a file after a bouquet) is read, and
// every save writes it back under its own bytes; an unlisted file so named is carried over as it
// is, and nothing is left behind beside the set.
TEST_F(SetFileNamesTest, ANameInBytesThatAreNotUtf8IsKept) {
    const QByteArray cafe = "userbouquet.caf\xe9.tv";
    const QByteArray notes = "notes-\xff\xfe.txt";
    const RawFiles files{{cafe, "#NAME Caf\xe9\n#SERVICE " + kService + "\n"}, {notes, "kept\n"}};
    for (const SaveKind kind : {SaveKind::Swap, SaveKind::FileByFile}) {
        SCOPED_TRACE(kind == SaveKind::Swap ? "swapped in" : "file by file");
        const QString where = path(kind == SaveKind::Swap ? "swap/set" : "mount/set");
        EXPECT_SAVED(kind, openEditSave(kind, where, indexLine(cafe), files, [&](const RawFiles& before) {
            const RawFiles after = rawFilesOf(QFile::encodeName(where));
            if (!after.contains(cafe)) {
                QStringList names;
                for (const QByteArray& n : after.keys())
                    names << QString::fromLatin1(n.toPercentEncoding());
                return "the bouquet file is gone; the folder holds " + names.join(", ");
            }
            if (!after.value(cafe).startsWith("#NAME Caf\xe9\n") || after.value(cafe).count("#SERVICE") != 2)
                return "the bouquet file holds: " + QString::fromLatin1(after.value(cafe));
            if (after.value(notes) != before.value(notes))
                return QString("the unlisted file is not kept");
            if (!after.value("bouquets.tv").contains(cafe))
                return "the index no longer names the file: " + QString::fromLatin1(after.value("bouquets.tv"));
            return QString();
        }));
    }
    // And it reads back as the bouquet it was.
    OpenSettingsFolder(path("swap/set"), false);
    EXPECT_EQ(tvBouquets(), QStringList{QString::fromUtf8("Caf") + QChar(0xDCE9) + "|2"});
    EXPECT_TRUE(state().MissingBouquetFiles.isEmpty()) << state().MissingBouquetFiles.join(", ").toStdString();
}

// Two listed files whose names differ only in letter case are two bouquets, and every save keeps
// both with their own entries; into a new folder as well.
TEST_F(SetFileNamesTest, TwoFilesWhoseNamesDifferInLetterCaseStayTwo) {
    const RawFiles files{{"userbouquet.a.tv", "#NAME Small a\n#SERVICE " + kService + "\n"},
                         {"userbouquet.A.tv", "#NAME Big A\n#SERVICE " + kMarker + "\n#DESCRIPTION Mark\n"}};
    const QByteArray index = indexLine("userbouquet.a.tv") + indexLine("userbouquet.A.tv");
    auto bothKept = [](const QString& folder) {
        const RawFiles after = rawFilesOf(QFile::encodeName(folder));
        const QByteArray small = after.value("userbouquet.a.tv");
        const QByteArray big = after.value("userbouquet.A.tv");
        if (!small.startsWith("#NAME Small a\n") || small.contains(kMarker))
            return "userbouquet.a.tv holds: " + QString::fromLatin1(small);
        if (!big.startsWith("#NAME Big A\n") || !big.contains(kMarker))
            return "userbouquet.A.tv holds: " + QString::fromLatin1(big);
        return QString();
    };
    for (const SaveKind kind : {SaveKind::Swap, SaveKind::FileByFile}) {
        SCOPED_TRACE(kind == SaveKind::Swap ? "swapped in" : "file by file");
        const QString where = path(kind == SaveKind::Swap ? "swap/set" : "mount/set");
        EXPECT_SAVED(kind, openEditSave(kind, where, index, files, [&](const RawFiles&) { return bothKept(where); }));
    }
    OpenSettingsFolder(path("swap/set"), false);
    EXPECT_EQ(tvBouquets(), (QStringList{"Small a|2", "Big A|2"}));
    ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
    ASSERT_TRUE(SaveUserSettings(path("elsewhere")));
    EXPECT_EQ(bothKept(path("elsewhere")), QString());
    OpenSettingsFolder(path("elsewhere"), false);
    EXPECT_EQ(tvBouquets(), (QStringList{"Small a|2", "Big A|2"}));
}

// A file no index names that is spelled like a listed one in another letter case is no file of
// the set: every save leaves it as it is. A name whose only file is spelled in another case reads
// that one file and writes it back under its own name, without making a second one.
TEST_F(SetFileNamesTest, AFileSpelledLikeAListedOneInAnotherCaseIsNotTheSetsFile) {
    const RawFiles files{{"userbouquet.a.tv", "#NAME Listed\n#SERVICE " + kService + "\n"},
                         {"USERBOUQUET.A.TV", "#NAME Unlisted\n"},
                         {"USERBOUQUET.B.TV", "#NAME Only B\n"},
                         {"LAMEDB", "not the set's\n"}};
    const QByteArray index = indexLine("userbouquet.a.tv") + indexLine("userbouquet.b.tv");
    for (const SaveKind kind : {SaveKind::Swap, SaveKind::FileByFile}) {
        SCOPED_TRACE(kind == SaveKind::Swap ? "swapped in" : "file by file");
        const QString where = path(kind == SaveKind::Swap ? "swap/set" : "mount/set");
        EXPECT_SAVED(kind, openEditSave(kind, where, index, files, [&](const RawFiles& before) {
            const RawFiles after = rawFilesOf(QFile::encodeName(where));
            for (const QByteArray& unlisted : {QByteArray("USERBOUQUET.A.TV"), QByteArray("LAMEDB")}) {
                if (after.value(unlisted) != before.value(unlisted))
                    return QString("%1 was not kept as it was").arg(QString::fromLatin1(unlisted));
            }
            if (after.contains("userbouquet.b.tv"))
                return QString("a second file was made for userbouquet.b.tv");
            if (!after.value("USERBOUQUET.B.TV").startsWith("#NAME Only B\n#SERVICE"))
                return "USERBOUQUET.B.TV holds: " + QString::fromLatin1(after.value("USERBOUQUET.B.TV"));
            if (after.value("userbouquet.a.tv").count("#SERVICE") != 2)
                return "userbouquet.a.tv holds: " + QString::fromLatin1(after.value("userbouquet.a.tv"));
            return QString();
        }));
    }
}

// An index line whose file is there twice, spelled otherwise in two letter cases: the open reads
// one by a rule of the names (the least in byte order), not by the order in which the disk lists
// them, and the save in place writes that one, so the next open reads the edit. Both orders of
// making the files, on a tmpfs (which lists the newest first) where one can be had.
TEST_F(SetFileNamesTest, CaseTwinsNeitherSpelledAsTheIndexAreReadByTheirNames) {
    const QByteArray small = "userbouquet.foo.tv";
    const QByteArray mixed = "userbouquet.Foo.tv";
    const int result = inChild([&]() -> int {
        const bool onTmpfs = mountPrivateTmpfs(path("twins"));
        if (!onTmpfs)
            QDir().mkpath(path("twins"));
        for (const bool mixedFirst : {true, false}) {
            const QString where = path(mixedFirst ? "twins/mixed-first" : "twins/small-first");
            const QByteArray folder = makeRawSet(where, indexLine("userbouquet.FOO.tv"), {});
            for (const QByteArray& name :
                 mixedFirst ? QList<QByteArray>{mixed, small} : QList<QByteArray>{small, mixed})
                writeRaw(folder + "/" + name, "#NAME " + name + "\n#SERVICE " + kService + "\n");
            OpenSettingsFolder(where, false);
            if (tvBouquets() != QStringList{QString::fromLatin1(mixed) + "|1"}) {
                std::fprintf(stderr, "%s: the open read %s\n", qPrintable(where),
                             qPrintable(tvBouquets().join(", ")));
                return 1;
            }
            Dreambox::state().UserTvBouquet.first()->Channels.append(
                ChannelsTestEntry(QString::fromLatin1(kMarker)));
            if (!ServiceModul::ComposeMyServicesFileText() || !SaveUserSettings(where))
                return 2;
            const RawFiles after = rawFilesOf(folder);
            if (after.value(mixed).count("#SERVICE") != 2 || after.value(small).count("#SERVICE") != 1) {
                std::fprintf(stderr, "%s: the save wrote %s: %s, %s: %s\n", qPrintable(where),
                             mixed.constData(), after.value(mixed).constData(), small.constData(),
                             after.value(small).constData());
                return 3;
            }
            OpenSettingsFolder(where, false);
            if (tvBouquets() != QStringList{QString::fromLatin1(mixed) + "|2"}) {
                std::fprintf(stderr, "%s: after the save the open read %s\n", qPrintable(where),
                             qPrintable(tvBouquets().join(", ")));
                return 4;
            }
        }
        if (!onTmpfs)
            std::fprintf(stderr, "no tmpfs of its own here: the files were listed as this disk lists them\n");
        return 0;
    });
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

} // namespace set_file_names
} // namespace
