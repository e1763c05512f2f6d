// The picon editor window offscreen: the destination labels follow a bouquet selection, one
// file per service whatever way it is written, the clean-ups, the transfer sheet's Cancel,
// bouquet entries from picons, and a folder download against the emulator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <cstdio>

#include <grp.h>

#include "bouquets/ChannelRows.h"
#include "channels/BouquetsModule.h"
#include "channels/GlobalsChannels.h"
#include "channels/ServiceModul.h"
#include "core/Globals.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "picons/PiconNames.h"
#include "picons/PiconTransfer.h"
#include "picons/wPiconEditor.h"
#include "picons/wPiconWindows.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/Keyboard.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DeletionHold.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/HelpTags.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextField.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPicons.h"
#include "support/ByteNames.h"
#include "support/ChildProcess.h"
#include "support/FakeBox.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"
#include "ui/BevelButtons.h"
#include "ui/ccOkCancel.h"
#include "PiconTransferUser.h"
#include "ui/CaptionButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/PiconEditorLink.h"

namespace {

namespace L = LanguageConstants;

void writePicon(const QString& path, const QColor& colour = Qt::red) {
    QImage img(100, 60, QImage::Format_ARGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(path, "PNG")) << path.toStdString();
}

// A picon under a name given as the disk's bytes (Latin-1 from an older PC tool); its path as
// the program spells it.
QString putPiconBytes(const QString& folder, const QByteArray& name, const QColor& colour) {
    QImage img(100, 60, QImage::Format_ARGB32);
    img.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    const QString path = folder + "/" + PathBytes::decode(name);
    EXPECT_TRUE(PathBytes::writeFile(path, png)) << name.toStdString();
    return path;
}

QByteArray bytesAt(const QString& path) {
    QFile f;
    return PathBytes::openForReading(f, path) ? f.readAll() : QByteArray();
}


const QList<QByteArray> kLatin1Picons{"caf\xe9.png", "M\xfcnchen TV.png", "\xc4rger.png"};

class PiconEditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(dir.filePath("picons"));
        folder = dir.filePath("picons");
        wPiconEditor::Hooks& h = wPiconEditor::hooks();
        h = wPiconEditor::Hooks();
        h.askYesNo = [this](const QString& q) {
            questions << q;
            return answerYes;
        };
        h.message = [this](const QString& m) { messages << m; };
        h.optionKey = [] { return false; };
        h.shiftKey = [] { return false; };
        h.contextClick = [] { return true; };
        h.contextMenu = [this](const QStringList& entries) {
            menus << entries;
            return menuAnswer;
        };
        h.chooseSaveName = [this](const QString&, const QString&, const QString&) { return saveName; };
        h.uploadDownloadSheet = [](bool) { return true; };
    }
    void TearDown() override {
        wPiconEditor::closeIfOpen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Names that are not UTF-8 are beyond QTemporaryDir's own removal.
        FolderWalk::removeTree(dir.path());
        wPiconEditor::hooks() = wPiconEditor::Hooks();
        BouquetsModule::reset();
        ServiceModul::reset();
        Dreambox::reset();
        Globals::reset();
    }
    void loadSettings() {
        const QString set = QStringLiteral(FIXTURES_DIR) + "/settings/e2-3360";
        const QString copy = dir.filePath("settings");
        QDir().mkpath(copy);
        for (const QString& name : QDir(set).entryList(QDir::Files))
            QFile::copy(set + "/" + name, copy + "/" + name);
        Dreambox::state().BoxOS = QStringLiteral("enigma2");
        BouquetsModule::OpenSettingsFolder(copy, false);
        ASSERT_FALSE(Dreambox::state().UserTvBouquet.isEmpty());
    }
    // The references of the first channels of the first TV bouquet.
    QStringList bouquetReferences(int count) const {
        QStringList refs;
        for (const auto& e : Dreambox::state().UserTvBouquet.first()->Channels) {
            const QString ref = BouquetsModule::CleanedServiceReference(e->Service);
            if (!PiconNames::isMarker(ref) && refs.size() < count)
                refs << ref;
        }
        return refs;
    }
    wPiconEditor* openEditor() {
        QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), folder);
        wPiconEditor* e = wPiconEditor::instance();
        EXPECT_TRUE(waitListed(e));
        return e;
    }
    static bool waitListed(wPiconEditor* e) {
        return waitUntil([e] { return !e->busy(); });
    }
    QStringList folderFiles() const { return QDir(folder).entryList(QDir::Files); }
    // The row of the list that shows the file named so (as the disk spells it); -1 when none.
    static int rowOf(wPiconEditor* e, Listbox* list, const QByteArray& name) {
        for (int i = 0; i < list->ListCount(); ++i)
            if (PathBytes::encode(QFileInfo(e->rowFile(list, i)).fileName()) == name)
                return i;
        return -1;
    }
    // Selects each row of the list in turn: each opens, as the destination (picon list) or the
    // source (second set), without a word.
    void selectEachRow(wPiconEditor* e, Listbox* list) {
        const int count = list->ListCount();
        for (int row = 0; row < count; ++row) {
            list->setListIndex(row);
            const QString file = e->rowFile(list, row);
            if (list == e->lbPicons) {
                e->cDestinationPicon->grab(); // painted: the destination's file is looked up
                EXPECT_EQ(PathBytes::encode(e->DestinationFile), PathBytes::encode(file));
                EXPECT_EQ(e->stDestinationPixelSize->text(), "100 x 60");
            } else {
                EXPECT_EQ(PathBytes::encode(e->SourceFile), PathBytes::encode(file));
                EXPECT_EQ(e->SourcePicture.size(), QSize(100, 60));
            }
        }
        EXPECT_EQ(list->ListCount(), count) << "no row was taken away";
        EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    }
    // Shift over each row of the list shows that row's picon beside it.
    void hoverEachRow(wPiconEditor* e, Listbox* list) {
        wPiconEditor::hooks().shiftKey = [] { return true; };
        wPiconPreview::shiftHeld() = [] { return true; };
        for (int row = 0; row < list->ListCount(); ++row) {
            const QPoint at = list->RowRect(row).center();
            e->previewRow(list, at.x(), at.y());
            ASSERT_TRUE(wPiconPreview::current()) << "row " << row;
            EXPECT_EQ(wPiconPreview::current()->picture().size(), QSize(100, 60));
        }
        wPiconPreview::closePreview();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Caps Lock on with Shift up does what Shift does.
        wPiconEditor::hooks().shiftKey = [] { return false; };
        const auto savedReader = Keyboard::capsLockReader();
        Keyboard::capsLockReader() = [] { return std::optional<bool>(true); };
        const QPoint first = list->RowRect(0).center();
        e->previewRow(list, first.x(), first.y());
        EXPECT_TRUE(wPiconPreview::current()) << "Caps Lock on";
        Keyboard::capsLockReader() = savedReader;
        wPiconPreview::closePreview();
        wPiconPreview::shiftHeld() = nullptr;
    }
    // An emulated receiver with count picons in its picon folder.
    static FakeBox::Options piconBox(int count) {
        FakeBox::Options options;
        options.extraArgs = QStringList{"--picons", QString::number(count)};
        return options;
    }
    static bool aimAtPiconBox(const FakeBox& box) {
        if (!box.started())
            return false;
        aimAtFakeBox(box, "Test box", "enigma2");
        Dreambox::state().BoxPiconPath = "/usr/share/enigma2/picon/";
        return true;
    }
    // How a drag sent by hand ends. Until a leave or a drop, Qt sends every drag event to the
    // widget that took the enter, whatever it is sent to: a drag left over would reach that widget
    // in a later test, after it has gone.
    enum class DragEnd { Leave, Drop, StaysOver };
    // Drags data into w at at: whether w takes it. The drag then leaves, is dropped there, or
    // stays over w for the test to end.
    static bool dragInto(QWidget* w, QMimeData& data, QPoint at, DragEnd end = DragEnd::Leave) {
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        if (end == DragEnd::Drop) {
            QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w, &dropped);
        } else if (end == DragEnd::Leave) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(w, &leave);
        }
        return enter.isAccepted();
    }
    // Channel rows as the bouquet editor drags them.
    static void setChannelRows(QMimeData& data, const QList<ChannelRows::Record>& rows) {
        DragItem::setRawData(data, QLatin1String(ChannelRows::kDragType), ChannelRows::encode(rows));
    }

    QTemporaryDir dir;
    QString folder, saveName;
    QStringList questions, messages;
    QList<QStringList> menus;
    QString menuAnswer;
    bool answerYes = true;
};

} // namespace

TEST_F(PiconEditorWindow, BouquetSelectionFillsTheDestination) {
    loadSettings();
    const QString ref = bouquetReferences(1).first();
    writePicon(folder + "/" + PiconNames::fileName(ref).toLower());
    wPiconEditor* e = openEditor();
    ASSERT_TRUE(Globals::state().PiconWindowIsOpen);
    ASSERT_EQ(PiconEditorLink::current(), e);
    EXPECT_EQ(e->myPicons.size(), 1);
    EXPECT_EQ(e->lbPicons->Cell(0, 0), ServiceModul::getChannelNameFromService(ref));

    // What the bouquet editor does on a selection change.
    Globals::showPicon(ref.toLower() + ":My name", "Shown name", nullptr);
    EXPECT_EQ(e->sRefDestination, ref.toLower());
    EXPECT_EQ(e->stChannelName->text(), "Shown name");
    EXPECT_EQ(e->stServiceRef->text(), ref.toLower());
    EXPECT_FALSE(e->stFrequency->text().isEmpty());
    EXPECT_FALSE(e->stSatellite->text().isEmpty());
    EXPECT_FALSE(e->stType->text().isEmpty());
    EXPECT_TRUE(e->PiconExists(ref)) << "found in any letter case";

    e->Init("1:64:0:0:0:0:0:0:0:0::News", "News");
    EXPECT_EQ(e->stServiceRef->text(), "1:64:0:0:0:0:0:0:0:0::News");
    EXPECT_TRUE(e->stFrequency->text().isEmpty()) << "a marker has no transponder";
    e->Init(QString(), QString());
    EXPECT_TRUE(e->sRefDestination.isEmpty());
    EXPECT_EQ(e->sNameDestination, "News");

    // File > Close: the editor goes and the bouquet editor stops asking it.
    EXPECT_TRUE(MenuCommands::invoke(e, "FileClose"));
    EXPECT_FALSE(Globals::state().PiconWindowIsOpen);
    EXPECT_EQ(PiconEditorLink::current(), nullptr);
    EXPECT_EQ(QuarnPrefs::GetPref(QStringLiteral("PiconFolderForEditor"), QString()), folder);
}

// The tooltips of the cut-off service labels show inside the editor even when the user has
// switched them off, and the user's choice is back once the pointer leaves or the editor closes.
TEST_F(PiconEditorWindow, HelpTagsShowWhileThePointerIsInside) {
    HelpTags::setUserChoice(false);
    wPiconEditor* e = openEditor();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(e, &enter);
    EXPECT_TRUE(HelpTags::displayed());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(e, &leave);
    EXPECT_FALSE(HelpTags::displayed());
    QApplication::sendEvent(e, &enter);
    e->close();
    EXPECT_FALSE(HelpTags::displayed());
    HelpTags::setUserChoice(true);
}

// A picture dragged over the destination frames it until the drag leaves; without a
// destination the drag is refused and nothing is framed.
TEST_F(PiconEditorWindow, DestinationFramesADragOverIt) {
    wPiconEditor* e = openEditor();
    std::unique_ptr<QMimeData> dragged(wPiconEditor::sourceDragData());
    QMimeData& data = *dragged;
    const auto edge = [e] { return e->cDestinationPicon->grab().toImage().pixelColor(1, 36); };
    const QColor plain = edge();
    for (const QString& ref : {QString(), QStringLiteral("1:0:1:1:1:1:C00000:0:0:0:")}) {
        e->Init(ref, "Any");
        EXPECT_EQ(dragInto(e->cDestinationPicon, data, QPoint(60, 36), DragEnd::StaysOver), !ref.isEmpty());
        EXPECT_EQ(edge() == QColor(136, 136, 136), !ref.isEmpty()) << ref.toStdString();
        QDragLeaveEvent leave;
        QApplication::sendEvent(e->cDestinationPicon, &leave);
        EXPECT_EQ(edge(), plain);
    }
}

// Channel rows dragged from the bouquet editor, in its own drag type: over the first list
// button they bring the picon list forward, dropped on the source they get its picture
// (markers passed over).
TEST_F(PiconEditorWindow, ChannelRowsFromTheBouquetEditorReachTheEditor) {
    loadSettings();
    const QStringList refs = bouquetReferences(2);
    const QString source = dir.filePath("source.png");
    writePicon(source, Qt::green);
    wPiconEditor* e = openEditor();
    e->OpenSourcePicon(source);
    QMimeData data;
    setChannelRows(data, {{"One", refs[0]}, {"News", "1:64:0:0:0:0:0:0:0:0::News"}, {"Two", refs[1]}});

    e->rbListType_Action(1);
    dragInto(e->rbListType[0], data, QPoint(5, 5));
    EXPECT_TRUE(e->rbListType[0]->Value());
    EXPECT_EQ(e->listType(), 0);

    EXPECT_TRUE(dragInto(e->cSourcePicon, data, QPoint(60, 36), DragEnd::Drop));
    QStringList expected{PiconNames::fileName(refs[0]), PiconNames::fileName(refs[1])};
    expected.sort();
    QStringList written = folderFiles();
    written.sort();
    EXPECT_EQ(written, expected);
}

// Only a PNG file dropped on the source becomes the source: another picture, or a folder,
// would otherwise be copied under picon names as it is.
TEST_F(PiconEditorWindow, SourceTakesDroppedPngFilesOnly) {
    wPiconEditor* e = openEditor();
    const QString png = dir.filePath("logo.PNG");
    writePicon(png, Qt::blue);
    QImage jpeg(100, 60, QImage::Format_RGB32);
    jpeg.fill(Qt::green);
    ASSERT_TRUE(jpeg.save(dir.filePath("photo.jpg"), "JPEG"));
    struct Case {
        QString file;
        QString source;
    };
    const Case cases[] = {{png, png}, {dir.filePath("photo.jpg"), png}, {dir.filePath("picons"), png}};
    for (const Case& c : cases) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(c.file)});
        EXPECT_EQ(dragInto(e->cSourcePicon, data, QPoint(60, 36)), c.file == png) << c.file.toStdString();
        e->cSourcePicon_DropObject(&data);
        EXPECT_EQ(e->SourceFile, c.source) << c.file.toStdString();
        EXPECT_FALSE(e->SourcePicture.isNull());
    }
}

// Without folders the list buttons empty both lists and the lock goes off; the Option key
// at opening ignores the stored picon folders, and closing then forgets them.
TEST_F(PiconEditorWindow, ListButtonsAndOptionKeyWithoutFolders) {
    writePicon(folder + "/1_0_1_1_1_1_C00000_0_0_0.png");
    QuarnPrefs::SetPref(QStringLiteral("OtherPiconFolderForEditor"), dir.filePath("gone"));
    wPiconEditor* e = openEditor();
    EXPECT_EQ(e->stPiconCount->text(), "1");
    EXPECT_TRUE(e->stOtherPiconsCount->text().isEmpty()) << "no row shows no count, not a zero";
    e->bbLocked->myValue = true;
    e->rbListType_Action(1);
    EXPECT_FALSE(e->PiconLocked());
    EXPECT_EQ(e->lbOtherPicons->Heading(0), L::kOtherPicons());
    EXPECT_EQ(e->lbPicons->ListCount(), 1) << "the picon folder exists";
    e->close();
    EXPECT_EQ(QuarnPrefs::GetPref(QStringLiteral("OtherPiconFolderForEditor"), QString()), "dummy");

    wPiconEditor::hooks().optionKey = [] { return true; };
    e = wPiconEditor::instance();
    ASSERT_TRUE(waitListed(e));
    EXPECT_EQ(e->lbPicons->ListCount(), 0);
    EXPECT_FALSE(e->myPiconFolderExists());
    e->Init("1:0:1:1:1:1:C00000:0:0:0:", "Any");
    EXPECT_TRUE(e->sRefDestination.isEmpty()) << "no destination without a picon folder";
    e->rbListType_Action(0);
    EXPECT_FALSE(e->bbPutInBox->isEnabled());
    EXPECT_FALSE(e->bbSave->isEnabled());
    e->close();
    EXPECT_EQ(QuarnPrefs::GetPref(QStringLiteral("PiconFolderForEditor"), QString()), "dummy");
}

// A single drop and a combine over the same service write one file, under the stored name,
// replacing a lower-case twin.
TEST_F(PiconEditorWindow, DropAndCombineGiveOneFile) {
    loadSettings();
    const QStringList refs = bouquetReferences(2);
    writePicon(folder + "/" + PiconNames::fileName(refs[0]).toLower(), Qt::blue);
    const QString source = dir.filePath("source.png");
    writePicon(source, Qt::green);
    wPiconEditor* e = openEditor();
    e->OpenSourcePicon(source);
    ASSERT_EQ(e->SourceFile, source);

    e->Init(refs[0].toLower(), "One");
    e->cDestinationPicon_DropObject(nullptr);
    EXPECT_EQ(folderFiles(), QStringList{PiconNames::fileName(refs[0])});
    e->CombineSourceDestinationWithKey({refs[0], refs[0].toLower() + ":Renamed", refs[1]});
    ASSERT_TRUE(waitListed(e));
    EXPECT_EQ(folderFiles().size(), 2);
    EXPECT_TRUE(folderFiles().contains(PiconNames::fileName(refs[1])));
    EXPECT_EQ(e->lbPicons->ListCount(), 2);
    EXPECT_EQ(QImage(folder + "/" + PiconNames::fileName(refs[0])).pixelColor(5, 5), QColor(Qt::green));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();

    // A source that vanished writes nothing and keeps the picons.
    QFile::remove(source);
    e->CombineSourceDestinationWithKey({refs[0]});
    EXPECT_EQ(folderFiles().size(), 2);
}

// Without loaded settings every picon would count as unused: refused, nothing deleted.
TEST_F(PiconEditorWindow, UnusedCleanUpNeedsSettingsAndAsksTheCount) {
    writePicon(folder + "/1_0_1_ABCD_1_1_C00000_0_0_0.png");
    writePicon(folder + "/1_0_1_ABCE_1_1_C00000_0_0_0.png");
    wPiconEditor* e = openEditor();
    e->DeleteAllUnusedPicons();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(messages, QStringList{L::kPiconsNoSettings()});
    EXPECT_EQ(folderFiles().size(), 2);
    e->close();

    loadSettings();
    const QStringList used = bouquetReferences(2);
    for (const QString& ref : used)
        writePicon(folder + "/" + PiconNames::fileName(ref));
    writePicon(folder + "/" + PiconNames::fileName("1:0:1:ABCF:1:1:C00000:0:0:0:").toLower());
    e = openEditor();
    ASSERT_EQ(e->lbPicons->ListCount(), 5);
    questions.clear();
    messages.clear();
    answerYes = false;
    e->DeleteAllUnusedPicons();
    ASSERT_EQ(questions, QStringList{L::kReallyDelete() + " 3 Picons ?"});
    EXPECT_EQ(folderFiles().size(), 5);
    answerYes = true;
    e->DeleteAllUnusedPicons();
    ASSERT_TRUE(waitListed(e));
    EXPECT_EQ(folderFiles().size(), 2) << "files gone = the count asked";
    for (const QString& ref : used)
        EXPECT_TRUE(e->PiconExists(ref));
    EXPECT_EQ(e->lbPicons->ListCount(), 2);
}

TEST_F(PiconEditorWindow, UnknownCleanUpAndSelectedDeletion) {
    loadSettings();
    const QString used = bouquetReferences(1).first();
    writePicon(folder + "/" + PiconNames::fileName(used));
    writePicon(folder + "/1_0_1_ABCD_1_1_C00000_0_0_0.png");
    writePicon(folder + "/1_0_1_ABCE_1_1_C00000_0_0_0.png");
    wPiconEditor* e = openEditor();
    e->DeleteAllUnknownPicons();
    ASSERT_TRUE(waitListed(e));
    EXPECT_EQ(questions, QStringList{L::kReallyDelete() + " 2 Picons ?"});
    EXPECT_EQ(folderFiles(), QStringList{PiconNames::fileName(used)});

    questions.clear();
    e->lbPicons->setListIndex(0);
    e->lbPicons_KeyDown(QString(QChar(8)));
    EXPECT_EQ(questions, QStringList{L::kReallyDelete() + " 1 Picon ?"});
    EXPECT_TRUE(folderFiles().isEmpty());
    EXPECT_EQ(e->lbPicons->ListCount(), 0);
}

// A user bouquet from picons: reference-named files only; "News 24.png" makes no entry.
TEST_F(PiconEditorWindow, UserBouquetTakesReferenceNamedPiconsOnly) {
    writePicon(folder + "/1_0_1_ABCD_1_1_C00000_0_0_0.png");
    writePicon(folder + "/News 24.png");
    QList<QPair<QString, QString>> made;
    wPiconEditor::hooks().createUserBouquet = [&](const QList<QPair<QString, QString>>& entries) { made = entries; };
    wPiconEditor* e = openEditor();
    ASSERT_EQ(e->lbPicons->ListCount(), 2);
    e->lbPicons->setSelected(0, true);
    e->lbPicons->setSelected(1, true);
    e->doPiconMenu("CreateUserBouquet");
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].second, "1:0:1:ABCD:1:1:C00000:0:0:0:");
}

// Every close takes the typed picon folder with a final "/", Cancel and the close box too (the
// next opening shows it); a folder that OK refuses is not taken by a close either.
TEST_F(PiconEditorWindow, EveryCloseOfTheSheetKeepsTheTypedPath) {
    QStringList fields;
    Globals::hooks().setBoxDataField = [&](int index, const QString& value) {
        fields << QString::number(index) + "=" + value;
    };
    Dreambox::state().BoxPiconPath = "/usr/share/enigma2/picon/";
    {
        wPiconUploadDownload sheet(nullptr);
        sheet.init(false);
        sheet.show();
        EXPECT_EQ(sheet.efBoxPiconPath->text(), "/usr/share/enigma2/picon/");
        sheet.efBoxPiconPath->setText("/media/usb/picon");
        WindowMouse::click(sheet.ccOkCancel1->pbCancel());
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_TRUE(sheet.answer.isEmpty());
    }
    EXPECT_EQ(Dreambox::state().BoxPiconPath, "/media/usb/picon/");
    fields.removeDuplicates(); // Cancel keeps it, and so does the close that follows
    EXPECT_EQ(fields, QStringList{"16=/media/usb/picon/"});
    {
        wPiconUploadDownload sheet(nullptr);
        sheet.init(false);
        EXPECT_EQ(sheet.efBoxPiconPath->text(), "/media/usb/picon/");
        sheet.efBoxPiconPath->setText("/etc");
        sheet.close(); // the close box
    }
    EXPECT_EQ(Dreambox::state().BoxPiconPath, "/media/usb/picon/");
    fields.clear();
    {
        wPiconUploadDownload sheet(nullptr);
        QStringList refused;
        sheet.message = [&](const QString& m) { refused << m; };
        sheet.init(true);
        sheet.show();
        sheet.efBoxPiconPath->setText("/etc");
        WindowMouse::click(sheet.ccOkCancel1->pbOk());
        EXPECT_EQ(refused.size(), 1);
        EXPECT_TRUE(sheet.answer.isEmpty());
        EXPECT_TRUE(sheet.isVisible()) << "a refused folder keeps the sheet up";
        sheet.efBoxPiconPath->setText("/media/hdd/picon");
        WindowMouse::click(sheet.ccOkCancel1->pbOk());
        EXPECT_EQ(sheet.answer, "OK");
    }
    EXPECT_EQ(Dreambox::state().BoxPiconPath, "/media/hdd/picon/");
    EXPECT_EQ(fields, QStringList{"16=/media/hdd/picon/"});
    Globals::hooks().setBoxDataField = nullptr;
}

// The receiver's folder arrives in a new folder that becomes the picon folder; a failed
// download leaves the old picon folder in place.
TEST_F(PiconEditorWindow, FolderDownloadSwitchesOnlyOnSuccess) {
    FakeBox box(piconBox(5));
    ASSERT_TRUE(aimAtPiconBox(box)) << box.errorString().toStdString();
    writePicon(folder + "/1_0_1_ABCD_1_1_C00000_0_0_0.png");
    wPiconEditor* e = openEditor();
    bool done = false, ok = false;
    QObject::connect(e, &wPiconEditor::transferFinished, [&](bool good, const QString&) {
        done = true;
        ok = good;
    });

    {
        // The picon folder itself is refused in the dialog, which stays up until Escape.
        FileDialogKeys::Questions refusals(FileDialogKeys::Questions::pressReturn());
        FileDialogKeys::whenUp([&](QFileDialog* d) {
            FileDialogKeys::typeName(d, folder);
            FileDialogKeys::pressReturn(d);
            EXPECT_TRUE(d->isVisible());
            QTest::keyClick(FileDialogKeys::nameField(d), Qt::Key_Escape);
        });
        PiconTransferUser::clickGetFromBox(e);
        EXPECT_EQ(refusals.asked, QStringList{L::kPiconFolderRefused().arg(folder)});
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_FALSE(done);

    PiconTransferUser::downloadInto(e, dir.filePath("Box Picons"));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(ok);
    ASSERT_TRUE(waitListed(e));
    EXPECT_EQ(e->myPiconFolder.path(), dir.filePath("Box Picons"));
    EXPECT_EQ(e->lbPicons->ListCount(), 5);
    EXPECT_FALSE(e->transferWindow) << "the progress window closes";

    done = false;
    Dreambox::state().BoxPiconPath = "/usr/share/enigma2/no-such-folder/";
    PiconTransferUser::downloadInto(e, dir.filePath("Second"));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(e->myPiconFolder.path(), dir.filePath("Box Picons"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Second")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.last().startsWith(L::kPiconTransferFailed())) << messages.last().toStdString();
}

// Cancel clicked in the transfer window while the picons go: the window closes, the connection
// is dropped and nothing is said, for every kind of transfer. What had arrived stays.
TEST_F(PiconEditorWindow, CancelClosesTheTransferWindowAndSaysNothing) {
    FakeBox::Options slow = piconBox(20);
    slow.extraArgs << "--ftp-rate" << "100"; // transfers that take their time
    FakeBox box(slow);
    ASSERT_TRUE(aimAtPiconBox(box)) << box.errorString().toStdString();
    // Picons of noise: too big to arrive before the click.
    QImage noise(100, 60, QImage::Format_ARGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgba(x * 37 % 256, y * 91 % 256, (x * y) % 251, 255));
    ASSERT_TRUE(noise.save(folder + "/1_0_1_ABCD_1_1_C00000_0_0_0.png", "PNG"));
    wPiconEditor* e = openEditor();
    bool done = false;
    QObject::connect(e, &wPiconEditor::transferFinished, [&](bool, const QString&) { done = true; });
    QuarnPrefs::SetPref(QStringLiteral("UploadAllPicons"), true);

    const struct {
        const char* transfer;
        std::function<void()> start;
    } transfers[] = {
        {"upload",
         [&] {
             QuarnPrefs::SetPref(QStringLiteral("DeleteBoxPiconsBeforeUpload"), false);
             e->bbPutInBox_Action();
         }},
        {"upload that deletes the old picons",
         [&] {
             QuarnPrefs::SetPref(QStringLiteral("DeleteBoxPiconsBeforeUpload"), true);
             e->bbPutInBox_Action();
         }},
        {"download",
         [&] { PiconTransferUser::downloadInto(e, dir.filePath("Box Picons")); }},
    };
    for (const auto& t : transfers) {
        SCOPED_TRACE(t.transfer);
        done = false;
        messages.clear();
        t.start();
        ASSERT_TRUE(waitUntil([&] { return e->transferWindow && e->transferWindow->isVisible(); }));
        QPointer<wPiconTransfere> window = e->transferWindow;
        QTest::mouseClick(window->pbCancel, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_TRUE(waitUntil([&] { return window.isNull() || !window->isVisible(); }));
        EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
        EXPECT_FALSE(e->myFTPSocket->running());
    }
    EXPECT_TRUE(questions.isEmpty()) << "nothing asked about deleting";
    EXPECT_EQ(e->myPiconFolder.path(), dir.filePath("Box Picons")) << "the cancelled download's folder stays";
}

// A folder download that ends before the last picon: after Cancel the new folder stays with
// what had arrived, as the picon folder (also for the next start), and nothing is said; a
// session that breaks off takes its folder away again, leaves the old picon folder and says so.
// Closing the editor stops it as Cancel does. Each ends only once the FTP worker has stopped writing
// into the folder built beside the name, so no part file of a picon cut short is left anywhere.
TEST_F(PiconEditorWindow, AStoppedFolderDownloadKeepsWhatArrivedABrokenOneDoesNot) {
    // Picons that take a while each through a slowed connection: a few seconds each, and all
    // of them far longer than the test takes from the first one to Cancel.
    QStringList names;
    for (int i = 0; i < 24; ++i)
        names
            << QStringLiteral("1_0_1_%1_1_1_C00000_0_0_0.png").arg(QString::number(0xE000 + i, 16).toUpper());
    // Or the small picons pass at once and one of the middle, large, stops part way until the
    // end: the worker holds its part file open in the folder being built.
    const QString large = names[12];
    const QStringList held = {"--ftp-hold", "/usr/share/enigma2/picon/*", "--ftp-release", dir.filePath("never")};
    enum class Stop { Cancel, None, Close, CloseAndDelete };
    const struct {
        const char* ending;
        QStringList boxOptions;
        Stop stop;
    } endings[] = {
        {"Cancel", {"--ftp-rate", "1000"}, Stop::Cancel},
        {"Cancel while a picon is part way in", held, Stop::Cancel},
        {"the session breaks off", {"--ftp-drop", names.last()}, Stop::None},
        {"the editor closed", held, Stop::Close},
        {"the editor closed and gone before the worker stopped", held, Stop::CloseAndDelete},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.ending);
        const bool holds = ending.boxOptions == held;
        const bool closes = ending.stop == Stop::Close || ending.stop == Stop::CloseAndDelete;
        FakeBox::Options options;
        options.extraArgs = ending.boxOptions;
        FakeBox box(options);
        ASSERT_TRUE(aimAtPiconBox(box)) << box.errorString().toStdString();
        const QString boxFolder = box.rootPath("/usr/share/enigma2/picon");
        for (const QString& old : QDir(boxFolder).entryList(QDir::Files))
            QFile::remove(boxFolder + "/" + old);
        QByteArray bytes(3000, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7919 % 251);
        for (const QString& name : std::as_const(names)) {
            QFile f(boxFolder + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(holds && name == large ? bytes.repeated(100) : bytes);
        }
        messages.clear();
        QPointer<wPiconEditor> e = openEditor();
        bool done = false;
        int threadsAtEnd = -1;
        QObject listening;
        QObject::connect(e, &wPiconEditor::transferFinished, &listening, [&](bool, const QString&) {
            done = true;
            threadsAtEnd = e->myFTPSocket->socket()->ConnectionThreads();
        });
        const QString target = dir.filePath(QString::fromLatin1(ending.ending));
        PiconTransferUser::downloadInto(e, target);
        // While it runs, the picons arrive in a folder built beside the name.
        const QString besidePrefix = "." + QFileInfo(target).fileName() + ".";
        const auto beside = [&] {
            QStringList found;
            for (const QString& item : QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                if (item.startsWith(besidePrefix))
                    found << item;
            return found;
        };
        const auto building = [&] {
            const QStringList found = beside();
            return found.isEmpty() ? target : dir.filePath(found.first());
        };
        const auto arrived = [&] { return QDir(building()).entryList({"*.png"}, QDir::Files); };
        const auto partFiles = [&](const QString& folder) {
            return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\."));
        };
        QStringList before;
        if (ending.stop != Stop::None) {
            if (holds) {
                ASSERT_TRUE(waitUntil([&] {
                    for (const QJsonObject& entry : box.requests("ftp"))
                        if (entry.value("event").toString() == "held")
                            return !partFiles(building()).isEmpty() || done;
                    return done;
                }));
            } else {
                ASSERT_TRUE(waitUntil([&] { return !arrived().isEmpty() || done; }));
            }
            ASSERT_FALSE(done) << "the download ended before it was stopped";
            before = arrived();
            ASSERT_TRUE(e->transferWindow);
        }
        if (ending.stop == Stop::Cancel) {
            QTest::mouseClick(e->transferWindow->pbCancel, Qt::LeftButton);
        }
        if (closes) {
            {
                // Closed from a handler that holds the window's deletion (a menu's, a key's): the
                // end comes while the editor still stands. Without the hold, the wait's own
                // deferred deletes could take the editor first, which the next ending covers.
                std::optional<DeletionHold> hold;
                if (ending.stop == Stop::Close)
                    hold.emplace(e.data());
                wPiconEditor::closeIfOpen();
                if (ending.stop == Stop::Close) {
                    ASSERT_TRUE(waitUntil([&] { return done; }));
                }
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(e.isNull());
            // As after Cancel: what had arrived is the folder the next start opens.
            EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
            EXPECT_EQ(beside(), QStringList());
            const QStringList kept = QDir(target).entryList({"*.png"}, QDir::Files);
            for (const QString& name : std::as_const(before))
                EXPECT_TRUE(kept.contains(name)) << name.toStdString();
            EXPECT_FALSE(kept.contains(large));
            EXPECT_EQ(partFiles(target), QStringList()) << "only whole picons stay";
            EXPECT_EQ(QuarnPrefs::GetPref(QStringLiteral("PiconFolderForEditor"), QString()), target);
            if (ending.stop == Stop::Close) {
                EXPECT_EQ(threadsAtEnd, 0) << "the end came while the FTP worker still ran";
            }
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_EQ(threadsAtEnd, 0) << "the end came while the FTP worker still ran";
        ASSERT_TRUE(waitListed(e));
        const QString pictures = ending.stop == Stop::Cancel ? target : folder;
        EXPECT_EQ(e->myPiconFolder.path(), pictures);
        // A download deletes nothing on the receiver: the user hears of the picon folder.
        EXPECT_EQ(messages, ending.stop == Stop::Cancel
                                ? QStringList()
                                : QStringList{"The connection to the receiver broke off; the picon folder was left as it was."});
        EXPECT_EQ(beside(), QStringList()) << "no build stays beside the name";
        if (ending.stop == Stop::Cancel) {
            const QStringList kept = arrived();
            for (const QString& name : std::as_const(before))
                EXPECT_TRUE(kept.contains(name)) << name.toStdString();
            EXPECT_LT(kept.size(), names.size()) << "Cancel came while the picons went";
            EXPECT_EQ(e->lbPicons->ListCount(), kept.size());
            EXPECT_EQ(partFiles(target), QStringList()) << "only whole picons stay";
            if (holds) {
                EXPECT_FALSE(kept.contains(large));
            }
            if (!before.isEmpty()) {
                QFile whole(target + "/" + before.first());
                ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
                EXPECT_EQ(whole.readAll(), bytes) << "only whole picons stay";
            }
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        wPiconEditor::closeIfOpen();
        EXPECT_EQ(QuarnPrefs::GetPref(QStringLiteral("PiconFolderForEditor"), QString()), pictures);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Channel rows dropped on the transfer buttons, in the bouquet editor's drag type: the
// upload sends the local picon of each channel, the download fetches the receiver's.
TEST_F(PiconEditorWindow, ChannelRowsDroppedOnTheTransferButtons) {
    FakeBox box(piconBox(2));
    ASSERT_TRUE(aimAtPiconBox(box)) << box.errorString().toStdString();
    const QString boxFolder = box.rootPath("/usr/share/enigma2/picon");
    const QStringList onBox = QDir(boxFolder).entryList(QDir::Files);
    ASSERT_FALSE(onBox.isEmpty());
    const QString local = "1_0_1_ABCD_1_1_C00000_0_0_0.png";
    writePicon(folder + "/" + local);
    wPiconEditor* e = openEditor();
    int finished = 0;
    QObject::connect(e, &wPiconEditor::transferFinished, [&](bool, const QString&) { ++finished; });
    const auto dropOn = [](QWidget* button, const QString& reference) {
        QMimeData data;
        setChannelRows(data, {{"Channel", reference}, {"News", "1:64:0:0:0:0:0:0:0:0::News"}});
        EXPECT_TRUE(dragInto(button, data, QPoint(5, 5), DragEnd::Drop));
    };

    dropOn(e->bbPutInBox, Globals::PiconFileToServiceReference(local));
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    EXPECT_TRUE(QFileInfo::exists(boxFolder + "/" + local));

    // The receiver's file under the name the editor forms for its channel.
    const QString reference = Globals::PiconFileToServiceReference(onBox.first());
    ASSERT_TRUE(QFile::rename(boxFolder + "/" + onBox.first(), boxFolder + "/" + PiconNames::fileName(reference)));
    dropOn(e->bbGetFromBox, reference);
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));
    ASSERT_TRUE(waitListed(e));
    EXPECT_TRUE(e->PiconExists(reference)) << messages.join("; ").toStdString();
}

// The second set: reference-named files under their channel, others under their own name; a
// selected picon becomes the source with its service data; the lock follows a channel name;
// copies into the picon folder take the stored name.
TEST_F(PiconEditorWindow, SecondSetFeedsTheSource) {
    loadSettings();
    const QString ref = bouquetReferences(1).first();
    const QString other = dir.filePath("other");
    QDir().mkpath(other);
    writePicon(other + "/" + PiconNames::fileName(ref).toLower(), Qt::blue);
    writePicon(other + "/Channel One.png", Qt::green);
    QFile(other + "/ard.jpg").open(QIODevice::WriteOnly);
    QuarnPrefs::SetPref(QStringLiteral("OtherPiconFolderForEditor"), other);
    wPiconEditor* e = openEditor();
    const QString channel = ServiceModul::getChannelNameFromService(ref);
    ASSERT_EQ(e->lbOtherPicons->ListCount(), 2);
    QStringList names{e->lbOtherPicons->Cell(0, 0), e->lbOtherPicons->Cell(1, 0)};
    names.sort();
    QStringList expected{channel, "Channel One"};
    expected.sort();
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(e->OtherPiconExists(ref));

    const int refRow = e->lbOtherPicons->Cell(0, 0) == channel ? 0 : 1;
    e->lbOtherPicons->setListIndex(refRow);
    EXPECT_TRUE(e->SourceFile.endsWith(PiconNames::fileName(ref).toLower()));
    EXPECT_EQ(e->stServiceRefOther->text().toUpper(), ref.toUpper());
    EXPECT_FALSE(e->stFrequencyOther->text().isEmpty());
    e->lbOtherPicons->setListIndex(1 - refRow);
    EXPECT_EQ(e->stServiceRefOther->text(), "Channel One");

    e->bbLocked->myValue = true;
    e->ReverseSearchOtherPicons(channel.toUpper());
    EXPECT_EQ(e->lbOtherPicons->ListIndex(), refRow);
    e->ReverseSearchOtherPicons("No such channel");
    EXPECT_TRUE(e->SourceFile.isEmpty());

    e->lbOtherPicons->setListIndex(refRow);
    e->doOtherPiconMenu("CopyToPicons");
    ASSERT_TRUE(waitListed(e));
    EXPECT_EQ(folderFiles(), QStringList{PiconNames::fileName(ref)});
    EXPECT_TRUE(e->PiconExists(ref));
}

// No title bar that a window manager could give a close, minimise or maximise button, and a
// fixed size; a close request from outside, Return and a dialog's reject leave it open while
// the transfer runs.
TEST(PiconTransfereWindow, HasNoWindowButtonsAndOnlyCancelOrTheEndCloseIt) {
    QWidget parent;
    auto* w = new wPiconTransfere(&parent);
    QPointer<wPiconTransfere> window(w);
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_FALSE(flags & (Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint |
                          Qt::WindowFullscreenButtonHint));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    int cancels = 0;
    w->cancelled = [&] { ++cancels; };
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w, kEventWaitMs));
    EXPECT_FALSE(w->close());
    w->windowHandle()->close();
    QTest::keyClick(w, Qt::Key_Return);
    QTest::keyClick(w, Qt::Key_Enter);
    w->reject();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(cancels, 0);
    QTest::mouseClick(w->pbCancel, Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(waitUntil([&] { return window.isNull() || !window->isVisible(); }));
}

TEST(PiconTransfereWindow, KitTextsAreLocalized) {
    wPiconTransfere w(nullptr);
    w.showProgress("Uploading File...", "Transferring \"a.png\"");
    EXPECT_EQ(w.stTask->text(), L::kUploadPicons() + "...");
    EXPECT_EQ(w.stProgress->text(), L::kTransferring() + " \"a.png\"");
    w.showProgress("Deleting File...", "Changing Directories");
    EXPECT_EQ(w.stTask->text(), L::kDeletingPicon() + "...");
    EXPECT_EQ(w.stProgress->text(), L::kTransferring() + " \"a.png\"") << "left as it was";
}

// A picon folder whose picons are all named in Latin-1 (and a second set in a folder named so):
// every picon is listed, selected, previewed, given to a service, saved with a copy of the set
// and deleted by the name the disk spells, where Qt's spelling of it names no file.
TEST_F(PiconEditorWindow, PiconsNamedInLatin1AreOpenedByTheirBytes) {
    QList<QString> files;
    for (const QByteArray& name : kLatin1Picons)
        files << putPiconBytes(folder, name, Qt::blue);
    const QString other = PathBytes::decode(PathBytes::encode(dir.path()) + "/Andere Sender \xe4");
    ASSERT_TRUE(PathBytes::makePath(other));
    const QString otherFile = putPiconBytes(other, "Sch\xf6n.png", Qt::green);
    wPiconEditor* e = openEditor();
    ASSERT_EQ(e->lbPicons->ListCount(), 3);
    wPiconEditor::hooks().chooseFolder = [other](const QString&, const QString&) { return other; };
    e->OpenPiconFolder(true);
    ASSERT_EQ(e->lbOtherPicons->ListCount(), 1) << messages.join("; ").toStdString();

    selectEachRow(e, e->lbPicons);
    hoverEachRow(e, e->lbPicons);
    e->rbListType_Action(1);
    selectEachRow(e, e->lbOtherPicons);
    hoverEachRow(e, e->lbOtherPicons);
    e->rbListType_Action(0);

    // The second set's picon given to a service: the bytes of that file, under the service's name.
    ASSERT_EQ(PathBytes::encode(e->SourceFile), PathBytes::encode(otherFile));
    const QString reference = "1:0:1:ABCD:1:1:C00000:0:0:0:";
    e->DropOnBouquetToolListAction(reference);
    ASSERT_TRUE(e->PiconExists(reference));
    EXPECT_EQ(bytesAt(e->piconFile(reference)), bytesAt(otherFile));

    // A file manager's drop of a picon named in Latin-1: its address holds the name's bytes.
    const QString dropped = putPiconBytes(dir.path(), "N\xe4he.png", Qt::yellow);
    QMimeData drop;
    drop.setUrls({QUrl::fromEncoded("file://" + PathBytes::encode(dir.path()) + "/N%E4he.png")});
    e->lbPicons_DropObject(&drop);
    ASSERT_TRUE(waitListed(e));
    EXPECT_EQ(bytesAt(folder + "/" + PathBytes::decode("N\xe4he.png")), bytesAt(dropped));
    ASSERT_EQ(e->lbPicons->ListCount(), 5);

    // A copy of the set holds every picon, byte for byte, and becomes the picon folder.
    const QList<QByteArray> before = ByteNames::sortedNames(folder);
    saveName = dir.filePath("picons copy");
    e->bbSave_Action();
    ASSERT_TRUE(waitListed(e));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_EQ(e->myPiconFolder.path(), saveName);
    ASSERT_EQ(ByteNames::sortedNames(saveName), before);
    for (const QByteArray& name : before)
        EXPECT_EQ(bytesAt(saveName + "/" + PathBytes::decode(name)),
                  bytesAt(folder + "/" + PathBytes::decode(name)))
            << name.toStdString();
    ASSERT_EQ(e->lbPicons->ListCount(), 5);

    // Deleted from the destination's menu, and the rest with the delete key: the files go.
    const int cafe = rowOf(e, e->lbPicons, kLatin1Picons[0]);
    ASSERT_GE(cafe, 0);
    e->lbPicons->setListIndex(cafe);
    e->cDestinationPicon->grab();
    menuAnswer = "delete";
    e->cDestinationPicon_MouseDown(5, 5);
    EXPECT_FALSE(PathBytes::exists(saveName + "/" + PathBytes::decode(kLatin1Picons[0])));
    EXPECT_EQ(rowOf(e, e->lbPicons, kLatin1Picons[0]), -1);
    for (int i = 0; i < e->lbPicons->ListCount(); ++i)
        e->lbPicons->setSelected(i, true);
    e->lbPicons_KeyDown(QString(QChar(8)));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_TRUE(ByteNames::sortedNames(saveName).isEmpty()) << "deleted as told";
    EXPECT_EQ(e->lbPicons->ListCount(), 0);
    EXPECT_EQ(ByteNames::sortedNames(folder), before) << "the first set stays as it was";
}

// A delete that the folder refuses (a folder the user may not write to) is told with the files
// that stayed, and their rows stay; the bytes of a Latin-1 name make no difference.
TEST_F(PiconEditorWindow, ADeleteThatFailsIsTold) {
    for (const QByteArray& name : kLatin1Picons)
        putPiconBytes(folder, name, Qt::blue);
    wPiconEditor* e = openEditor();
    ASSERT_EQ(e->lbPicons->ListCount(), 3);
    constexpr int kNoOtherUser = 77;
    const int result = inChild([&] {
        constexpr uid_t kNobody = 65534;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        // Root becomes another user; any other user has the folder closed to writing.
        if (::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                ::setresuid(kNobody, kNobody, kNobody) != 0)
                return kNoOtherUser;
        } else if (::chmod(QFile::encodeName(folder).constData(), 0555) != 0) {
            return kNoOtherUser;
        }
        QStringList wrong;
        // From the destination's menu.
        e->lbPicons->setListIndex(0);
        e->cDestinationPicon->grab();
        menuAnswer = "delete";
        e->cDestinationPicon_MouseDown(5, 5);
        if (messages.size() != 1 || !messages.first().startsWith(L::kPiconsNotDeleted()))
            wrong << "destination menu told: [" + messages.join("] [") + "]";
        // With the delete key, all three.
        messages.clear();
        for (int i = 0; i < e->lbPicons->ListCount(); ++i)
            e->lbPicons->setSelected(i, true);
        e->lbPicons_KeyDown(QString(QChar(8)));
        if (messages.size() != 1 || !messages.first().startsWith(L::kPiconsNotDeleted()) ||
            messages.first().count('\n') != 3)
            wrong << "delete key told: [" + messages.join("] [") + "]";
        if (e->lbPicons->ListCount() != 3)
            wrong << QString("rows left: %1").arg(e->lbPicons->ListCount());
        if (ByteNames::sortedNames(folder).size() != 3)
            wrong << "files went";
        if (!wrong.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(wrong.join("\n")));
        return wrong.isEmpty() ? 0 : 1;
    });
    if (result == kNoOtherUser)
        GTEST_SKIP() << "root cannot delete as the user \"nobody\" here";
    EXPECT_EQ(result, 0) << "what was wrong is in the error output";
}

// The receiver's picons named in Latin-1 come down into a new picon folder under their bytes;
// there each is selected, previewed and deleted like any other.
TEST_F(PiconEditorWindow, PiconsNamedInLatin1FromTheReceiver) {
    FakeBox box;
    ASSERT_TRUE(aimAtPiconBox(box)) << box.errorString().toStdString();
    const QString boxFolder = box.rootPath("/usr/share/enigma2/picon");
    for (const QString& old : PathBytes::list(boxFolder))
        PathBytes::remove(boxFolder + "/" + old);
    for (const QByteArray& name : kLatin1Picons)
        putPiconBytes(boxFolder, name, Qt::red);
    wPiconEditor* e = openEditor();
    bool done = false, ok = false;
    QObject::connect(e, &wPiconEditor::transferFinished, [&](bool good, const QString&) {
        done = true;
        ok = good;
    });
    saveName = dir.filePath("Box Picons");
    PiconTransferUser::downloadInto(e, saveName);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(ok) << messages.join("; ").toStdString();
    ASSERT_TRUE(waitListed(e));
    EXPECT_EQ(ByteNames::sortedNames(saveName), ByteNames::sortedNames(boxFolder));
    ASSERT_EQ(e->lbPicons->ListCount(), 3);

    selectEachRow(e, e->lbPicons);
    hoverEachRow(e, e->lbPicons);
    e->lbPicons->setListIndex(0);
    e->lbPicons_KeyDown(QString(QChar(8)));
    EXPECT_EQ(ByteNames::sortedNames(saveName).size(), 2);
    EXPECT_EQ(e->lbPicons->ListCount(), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
}
