// The picon editor's transfers and copies offscreen, against the emulator: a download of the
// receiver's picon folder onto a stick blind to letter case, and picons named in Latin-1 (old
// channel-name picons of PC tools) through the menus that send and copy them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTemporaryDir>

#include <cstdio>

#include "core/Globals.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "picons/PiconNames.h"
#include "picons/wPiconEditor.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "receiver/Dreambox.h"
#include "support/CaseBlindDisk.h"
#include "support/FakeBox.h"
#include "support/HeldPicons.h"
#include "support/MachineSkips.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"
#include "ui/DropOnRowListbox.h"
#include "PiconTransferUser.h"

namespace {
namespace picon_editor_transfer {

namespace L = LanguageConstants;

const QString kBoxPicons = QStringLiteral("/usr/share/enigma2/picon/");

// A file's bytes by the name the disk spells it with; "<missing>" when it cannot be read.
QByteArray bytesOf(const QString& path) {
    QFile f;
    return PathBytes::openForReading(f, path) ? f.readAll() : QByteArray("<missing>");
}

bool putBytes(const QString& path, const QByteArray& bytes) {
    return PathBytes::writeFile(path, bytes);
}

// The folder's files by name, each with its bytes.
QMap<QString, QByteArray> filesIn(const QString& folder) {
    QMap<QString, QByteArray> files;
    for (const QString& name : PathBytes::list(folder))
        files.insert(name, bytesOf(folder + '/' + name));
    return files;
}

// Picons of the picon folder and the copies of the second set beside them, by name, each holding
// its own name as its bytes.
QMap<QString, QByteArray> put(const QString& folder, const QStringList& names) {
    QMap<QString, QByteArray> files;
    for (const QString& name : names) {
        const QByteArray bytes = "picture " + PathBytes::encode(name) + " of " + PathBytes::encode(folder);
        EXPECT_TRUE(putBytes(folder + '/' + name, bytes)) << PathBytes::encode(name).constData();
        files.insert(name, bytes);
    }
    return files;
}

QString printed(const QMap<QString, QByteArray>& files) {
    QStringList out;
    for (auto it = files.begin(); it != files.end(); ++it)
        out << PathBytes::encode(it.key()).toHex() + ": " + it.value();
    return out.join(", ");
}

class PiconEditorTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.filePath("picons");
        ASSERT_TRUE(QDir().mkpath(folder));
        wPiconEditor::Hooks& h = answeredPiconEditor(messages);
        h.contextClick = [] { return true; };
        h.chooseSaveName = [this](const QString&, const QString&, const QString&) { return saveName; };
        h.chooseFolder = [this](const QString&, const QString&) { return chosenFolder; };
    }
    void TearDown() override {
        wPiconEditor::closeIfOpen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wPiconEditor::hooks() = wPiconEditor::Hooks();
        // Names Qt cannot spell, which QTemporaryDir's clean-up leaves behind.
        FolderWalk::removeTree(dir.path());
        Dreambox::reset();
        Globals::reset();
    }
    // Hidden (not painted), for a child process forked from one that has painted: Qt paints a
    // window of this size on its pool of threads, which the child has not.
    wPiconEditor* openEditor(const QString& otherFolder = {}, bool hidden = false) {
        QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), folder);
        QuarnPrefs::SetPref(QStringLiteral("OtherPiconFolderForEditor"), otherFolder);
        wPiconEditor* e = wPiconEditor::instance();
        if (hidden)
            e->hide();
        EXPECT_TRUE(waitListed(e));
        return e;
    }
    static bool waitListed(wPiconEditor* e) {
        return waitUntil([e] { return !e->busy(); });
    }
    static void aimAt(const FakeBox& box) {
        aimAtFakeBox(box, "Test box", "enigma2");
        Dreambox::state().BoxPiconPath = kBoxPicons;
    }
    // Waits for the editor's running transfer to end; whether it went through.
    bool transferEnds(wPiconEditor* e, const std::function<void()>& start) {
        bool done = false;
        bool ok = false;
        QObject listening;
        QObject::connect(e, &wPiconEditor::transferFinished, &listening, [&](bool good, const QString&) {
            done = true;
            ok = good;
        });
        start();
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return ok;
    }
    // Selects the rows of the files named, and only them; what a selection shows is not looked at here.
    static void selectFiles(Listbox* list, const QStringList& names) {
        const QSignalBlocker quiet(list);
        list->setListIndex(-1);
        for (int i = 0; i < list->ListCount(); ++i) {
            const QString file = list->CellTag(i, 0).toString();
            list->setSelected(i, names.contains(file.mid(file.lastIndexOf('/') + 1)));
        }
    }

    QTemporaryDir dir;
    QString folder, saveName, chosenFolder;
    QStringList messages;
};

// Get from Box into a new folder on the stick, from a picon folder that holds one picon in two
// spellings and one named in Latin-1, which the stick cannot hold: every other picon arrives, the
// first spelling is kept whole and the folder becomes the picon folder; one message names the
// spelling not kept and the picon not written, each with why in words.
TEST_F(PiconEditorTransfer, AFolderDownloadOntoAStickKeepsWhatArrivedAndNamesTheTwin) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    FakeBox::Options options;
    options.extraArgs = QStringList{"--picons", "6"};
    FakeBox box(options);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    const QString onBox = box.rootPath(kBoxPicons);
    const QString lower = "1_0_19_132f_3ef_1_c00000_0_0_0.png";
    const QString upper = "1_0_19_132F_3EF_1_C00000_0_0_0.png";
    ASSERT_TRUE(putBytes(onBox + lower, "lower\n"));
    ASSERT_TRUE(putBytes(onBox + upper, "upper\n"));
    const QString latin = PathBytes::decode("Caf\xe9 TV.png");
    ASSERT_TRUE(putBytes(onBox + latin, "latin\n"));
    QMap<QString, QByteArray> sent;
    for (const QString& name : PathBytes::list(onBox))
        sent.insert(name, bytesOf(onBox + name));
    ASSERT_EQ(sent.size(), 9);
    sent.remove(latin);

    const QString stick = dir.filePath("stick");
    QString why;
    const int result = CaseBlindDisk::run(
        stick, dir.filePath("stick.img"),
        [&]() -> int {
            saveName = stick + "/Box Picons";
            wPiconEditor* e = openEditor();
            const bool ok = transferEnds(e, [&] { PiconTransferUser::downloadInto(e, saveName); });
            waitListed(e);
            QMap<QString, QByteArray> arrived;
            for (const QString& name : PathBytes::list(saveName))
                arrived.insert(name, bytesOf(saveName + '/' + name));
            const QString kept = arrived.contains(lower) ? lower : upper;
            const QString refused = kept == lower ? upper : lower;
            QMap<QString, QByteArray> expected = sent;
            expected.remove(refused);
            if (!ok || e->myPiconFolder.path() != saveName || arrived != expected ||
                e->lbPicons->ListCount() != expected.size()) {
                std::fprintf(stderr, "ok %d, picon folder %s, %d listed; arrived: %s\n", int(ok),
                             qPrintable(e->myPiconFolder.path()), e->lbPicons->ListCount(),
                             qPrintable(QStringList(arrived.keys()).join(", ")));
                return 1;
            }
            if (messages.size() != 1 || !messages.first().startsWith(L::kPiconsLeftOut()) ||
                !messages.first().contains(saveName + '/' + refused) ||
                !messages.first().contains("letter case") || !messages.first().contains(saveName + '/' + latin) ||
                !messages.first().contains("takes only file names in UTF-8")) {
                std::fprintf(stderr, "said: %s\n", qPrintable(messages.join(" | ")));
                return 2;
            }
            return 0;
        },
        &why);
    EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
}

// A picon named in Latin-1 beside one in UTF-8, selected in the picon list: the receiver gets
// both under their own bytes, by the menu and by the upload sheet's "selected picons".
TEST_F(PiconEditorTransfer, LatinOnePiconsAreUploadedWhenSelected) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    const QStringList names{PathBytes::decode("Caf\xe9 TV.png"), QStringLiteral("Caf\u00e9 TV.png")};
    for (const QString& name : names)
        ASSERT_TRUE(putBytes(folder + '/' + name, PathBytes::encode(name)));
    wPiconEditor* e = openEditor();
    ASSERT_EQ(e->lbPicons->ListCount(), 2);
    const QString onBox = box.rootPath(kBoxPicons);
    const struct {
        const char* how;
        std::function<void()> start;
    } ways[] = {
        {"Upload selected Picons to Box...", [e] { e->doPiconMenu("Upload"); }},
        {"the upload sheet's selected picons",
         [e] {
             QuarnPrefs::SetPref(QStringLiteral("UploadAllPicons"), false);
             QuarnPrefs::SetPref(QStringLiteral("UploadSelectedPicons"), true);
             e->bbPutInBox_Action();
         }},
    };
    ASSERT_TRUE(QDir().mkpath(onBox));
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        for (const QString& name : names)
            PathBytes::remove(onBox + name);
        selectFiles(e->lbPicons, names);
        transferEnds(e, way.start);
        for (const QString& name : names)
            EXPECT_EQ(bytesOf(onBox + name), PathBytes::encode(name))
                << PathBytes::encode(name).toHex().constData();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    }
}

// The copies of a picon named in Latin-1, from either list: each lands under the bytes of its
// name (in reference form upper case but for the byte), with the picon's bytes.
TEST_F(PiconEditorTransfer, LatinOnePiconsAreCopiedUnderTheirOwnBytes) {
    const QString latin = PathBytes::decode("Caf\xe9 TV.png");
    const QByteArray picture = "picture of caf\xe9";
    ASSERT_TRUE(putBytes(folder + '/' + latin, picture));
    const QString other = dir.filePath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(putBytes(other + '/' + latin, picture));
    wPiconEditor* e = openEditor(other);
    ASSERT_EQ(e->lbPicons->ListCount(), 1);
    ASSERT_EQ(e->lbOtherPicons->ListCount(), 1);
    // The second set names a picon that is no reference by its file; the picon list by the
    // channel of its reference, which this one has not.
    ASSERT_EQ(e->lbOtherPicons->Cell(0, 0), PathBytes::decode("Caf\xe9 TV"));
    const QByteArray channelNamed = PathBytes::encode(PiconNames::channelForm(e->lbPicons->Cell(0, 0)));
    const struct {
        const char* how;
        Listbox* list;
        const char* tag;
        QByteArray written;
    } copies[] = {
        {"picons: Save selected as 'Reference Picons'...", e->lbPicons, "SaveAsReferencePicon",
         "CAF\xe9 TV.png"},
        {"picons: Save selected as 'Channel-Name Picons'...", e->lbPicons, "SaveAsChannelName", channelNamed},
        {"other set: Save selected as 'Channel-Name Picons'...", e->lbOtherPicons, "SaveAsChannelName",
         "Caf\xe9 TV.png"},
    };
    int n = 0;
    for (const auto& c : copies) {
        SCOPED_TRACE(c.how);
        chosenFolder = dir.filePath(QString("chosen%1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(chosenFolder));
        selectFiles(c.list, {latin});
        if (c.list == e->lbPicons)
            e->doPiconMenu(c.tag);
        else
            e->doOtherPiconMenu(c.tag);
        EXPECT_EQ(PathBytes::list(chosenFolder), QStringList{PathBytes::decode(c.written)});
        EXPECT_EQ(bytesOf(chosenFolder + '/' + PathBytes::decode(c.written)), picture);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    }

    // Copy selection to "Picons": over the picon of that name, which is listed once.
    SCOPED_TRACE("other set: Copy selection to \"Picons\"");
    ASSERT_TRUE(putBytes(other + '/' + latin, "newer picture"));
    selectFiles(e->lbOtherPicons, {latin});
    e->doOtherPiconMenu("CopyToPicons");
    ASSERT_TRUE(waitListed(e));
    EXPECT_EQ(PathBytes::list(folder), QStringList{latin});
    EXPECT_EQ(bytesOf(folder + '/' + latin), "newer picture");
    EXPECT_EQ(e->lbPicons->ListCount(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

// Copy selection to "Picons" beside picons whose names differ from the copies' in letter case
// only, on a disk that tells cases apart: each copy lands under its own name and every picon that
// was there stays, told of nothing.
TEST_F(PiconEditorTransfer, CopiesToPiconsBesideCaseTwinsKeepEveryPiconOnAnOrdinaryDisk) {
    const QString other = dir.filePath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    // Names by their bytes (\x65 and \x45 are e and E after another byte in hex).
    const auto names = [](std::initializer_list<const char*> bytes) {
        QStringList out;
        for (const char* b : bytes)
            out << PathBytes::decode(b);
        return out;
    };
    QMap<QString, QByteArray> expected =
        put(folder, names({"Gr\xfc\xdf\x65.png", "K\xc3\xa4se.png", "K\xe4se.png", "Stra\xc3\x9f\x65.png",
                           "\xce\xb2.png", "\xe1\x83\x90.png"}));
    const QMap<QString, QByteArray> copies =
        put(other, names({"GR\xfc\xdf\x45.png", "K\xc3\x84SE.png", "K\xe4SE.png", "STRA\xc3\x9f\x45.png",
                          "\xcf\x90.png", "\xe1\xb2\x90.png"}));
    expected.insert(copies);
    wPiconEditor* e = openEditor(other);
    selectFiles(e->lbOtherPicons, copies.keys());
    e->doOtherPiconMenu("CopyToPicons");
    ASSERT_TRUE(waitListed(e));
    EXPECT_EQ(filesIn(folder), expected) << printed(filesIn(folder)).toStdString();
    EXPECT_EQ(e->lbPicons->ListCount(), expected.size());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

// The same onto a stick blind to letter case: a copy whose name the stick takes for a picon's
// takes its place under the copy's own spelling, and one message names both; names the stick
// keeps apart stay two picons. A reference picon in lower case is the service's picon in
// the reference form.
TEST_F(PiconEditorTransfer, CopiesToPiconsOntoAStickTellWhichPiconsTheDiskReplaced) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    const QString other = dir.filePath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    const QString lowerReference = "1_0_19_132f_3ef_1_c00000_0_0_0.png";
    const QString upperReference = "1_0_19_132F_3EF_1_C00000_0_0_0.png";
    const QMap<QString, QByteArray> copies =
        put(other,
            {QStringLiteral("K\u00c4SE.png"), QStringLiteral("STRA\u00dfE.png"), QStringLiteral("\u03d0.png"),
             QStringLiteral("\u1c90.png"), QStringLiteral("\uab70.png"), lowerReference});
    const QString stick = dir.filePath("stick");
    QString why;
    const int result = CaseBlindDisk::run(
        stick, dir.filePath("stick.img"),
        [&]() -> int {
            folder = stick + "/picons";
            QDir().mkpath(folder);
            QMap<QString, QByteArray> expected =
                put(folder, {QStringLiteral("K\u00e4se.png"), QStringLiteral("Stra\u00dfe.png"),
                             QStringLiteral("\u03b2.png"), QStringLiteral("\u10d0.png"),
                             QStringLiteral("\u13a0.png"), lowerReference});
            const QStringList replaced{QStringLiteral("K\u00e4se.png"), QStringLiteral("Stra\u00dfe.png"),
                                       lowerReference};
            for (const QString& r : replaced)
                expected.remove(r);
            expected.insert(copies);
            expected.insert(upperReference, expected.take(lowerReference));
            wPiconEditor* e = openEditor(other, true);
            selectFiles(e->lbOtherPicons, copies.keys());
            e->doOtherPiconMenu("CopyToPicons");
            waitListed(e);
            const QMap<QString, QByteArray> there = filesIn(folder);
            if (there != expected || e->lbPicons->ListCount() != expected.size()) {
                std::fprintf(stderr, "%d listed; there: %s\n", e->lbPicons->ListCount(),
                             qPrintable(printed(there)));
                return 1;
            }
            const QString said = messages.join(" | ");
            const QStringList copiedAs{QStringLiteral("K\u00c4SE.png"), QStringLiteral("STRA\u00dfE.png"),
                                       upperReference};
            bool told = messages.size() == 1 && said.count("takes both names for one") == replaced.size();
            for (int i = 0; i < replaced.size(); ++i)
                told = told &&
                       said.contains(folder + '/' + copiedAs[i] + " replaced " + folder + '/' + replaced[i]);
            if (!told) {
                std::fprintf(stderr, "said: %s\n", qPrintable(said));
                return 2;
            }
            return 0;
        },
        &why);
    EXPECT_RAN_ON_CASE_BLIND_DISK(result, why);
}

} // namespace picon_editor_transfer
} // namespace
