// The IPTV channel editor and the import and export window, offscreen, on rows of their own.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QUrl>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "IptvTestRows.h"
#include "support/OkClick.h"
#include "support/RestoreOnExit.h"
#include "support/Wait.h"

#include "core/GlobalsState.h"
#include "iptv/wIPtvImportExport.h"
#include "iptv/wIptvEdit.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextField.h"
#include "ui/ccOkCancel.h"
#include "platform/ui/PushButton.h"

namespace {

// The colons are written "%3A" here, whereas the editor writes "%3a", and the type, the third
// field, is 0. A reference rebuilt from the editor's fields would differ from this one, which
// shows up a row written without an edit.
const QString kForeign = QStringLiteral("4097:0:0:0:0:0:0:0:0:0:http%3A//b.example/x%20y:Beta");
const QString kRadio = QStringLiteral("4097:0:2:0:0:0:0:0:0:0:http%3a//c.example/r:Gamma");
const QString kMarker = QStringLiteral("1:64:1:0:0:0:0:0:0:0::Marker");
// The fields between the type and the address hold 1 to 7 where a newly created reference holds
// zeros, so comparing the whole text also shows whether these numbers are kept.
const QString kLongPrefix = QStringLiteral("4097:0:1:1:2:3:4:5:6:7:rtsp%3a//d.example/s:Delta");

// The tests address rows by number and rely on this order: 0 has type 0, 1 is the marker, 2 the
// radio channel and 3 the one with the filled prefix. The marker counts as a row, so there are
// four, none selected. A row put in between shifts the numbers, and one added at the end changes
// the totals the tests expect.
IptvTestRows threeRows() {
    IptvTestRows rows;
    rows.add(QStringLiteral("Beta"), kForeign);
    rows.add(QStringLiteral("Marker"), kMarker);
    rows.add(QStringLiteral("Gamma"), kRadio);
    rows.add(QStringLiteral("Delta"), kLongPrefix);
    return rows;
}

// The editor is given a pointer to the caller's rows, so they must outlive it. That is why the
// tests keep the editor in a QPointer and wait for it to become null before they return and their
// rows go.
wIptvEdit* openEditor(IptvTestRows& rows, int row) {
    wIptvEdit* e = wIptvEdit::instance();
    e->list = &rows;
    rows.select(row);
    e->init(rows.reference(row), false);
    e->show();
    return e;
}

} // namespace

TEST(IptvWindowsTest, SteppingLeavesUneditedRowsAlone) {
    IptvTestRows rows = threeRows();
    // QList shares its data until one side is changed, so this stays the state before the editor
    // opened even if a row is written later.
    const auto before = rows.rows;
    QPointer<wIptvEdit> e = openEditor(rows, 0);
    EXPECT_EQ(e->tfStream->Text(), "http://b.example/x%20y");
    EXPECT_FALSE(e->bbTV->Value());
    EXPECT_FALSE(e->bbRadio->Value());
    EXPECT_EQ(e->taServiceReference->Text(), kForeign);
    EXPECT_EQ(e->labPosition->Text(), "( 1 / 4 )");
    // Eight steps are more than the four rows, so the walk has to go on past an end of the list. A
    // field that counted as edited merely because it was filled would be written on one of these
    // steps and show up in the comparison below.
    for (int i = 0; i < 8; ++i)
        e->ChangeListindex(false);
    e->ChangeListindex(true);
    EXPECT_EQ(rows.selectedIndex(), 3);
    EXPECT_EQ(e->tfStream->Text(), "rtsp://d.example/s");
    EXPECT_EQ(e->taServiceReference->Text(), kLongPrefix);
    clickOk(e->ccOkCancel1); // OK without an edit writes nothing either
    for (int i = 0; i < rows.rowCount(); ++i) {
        EXPECT_EQ(rows.reference(i), before.at(i).reference);
        EXPECT_EQ(rows.name(i), before.at(i).name);
    }
    EXPECT_EQ(rows.stores, 0);
    EXPECT_TRUE(waitUntil([&] { return e.isNull(); }));
}

TEST(IptvWindowsTest, EditsAreWrittenToTheirRow) {
    IptvTestRows rows = threeRows();
    QPointer<wIptvEdit> e = openEditor(rows, 2);
    EXPECT_TRUE(e->bbRadio->Value());
    // A colon typed into the name goes; one in the address shows as "%3a".
    e->tfName->setText(QStringLiteral("Gam:ma 2"));
    EXPECT_EQ(e->tfName->Text(), "Gamma 2");
    e->tfStream->setText(QStringLiteral("http://c.example:8000/r"));
    // Both colons of the address are escaped, the one after "http" and the one before the port, so
    // that the address stays a single field. The 2 in the third field comes from the pressed radio
    // button.
    EXPECT_EQ(e->taServiceReference->Text(), "4097:0:2:0:0:0:0:0:0:0:http%3a//c.example%3a8000/r:Gamma 2");
    // Clicking the pressed type releases it: type 0.
    QTest::mouseClick(e->bbRadio, Qt::LeftButton);
    EXPECT_FALSE(e->bbRadio->Value());
    // Sections count from 0, so section 2 is the type.
    EXPECT_EQ(e->taServiceReference->Text().section(':', 2, 2), "0");
    QTest::mouseClick(e->bbTV, Qt::LeftButton);
    EXPECT_TRUE(e->bbTV->Value());
    // The step to another row is what saves here, without OK. The changes to name, address and
    // type reach row 2 together, hence a single store, and row 3 keeps its prefix.
    e->ChangeListindex(false);
    EXPECT_EQ(rows.reference(2), "4097:0:1:0:0:0:0:0:0:0:http%3a//c.example%3a8000/r:Gamma 2");
    EXPECT_EQ(rows.name(2), "Gamma 2");
    EXPECT_EQ(rows.stores, 1);
    EXPECT_EQ(rows.reference(3), kLongPrefix);
    e->close();
    EXPECT_TRUE(waitUntil([&] { return e.isNull(); }));
}

TEST(IptvWindowsTest, CreatingRefusesDuplicatesAndStaysOpen) {
    IptvTestRows rows = threeRows();
    // Taken before the function is replaced, so that the earlier one is what gets put back. The
    // replacement answers false whatever the real state is, which keeps the result the same on
    // every run.
    RestoreOnExit restore(wIptvEdit::optionKey());
    wIptvEdit::optionKey() = [] { return false; };
    QPointer<wIptvEdit> e = wIptvEdit::instance();
    e->list = &rows;
    // An empty reference with true opens the editor for a new channel: there is no row to step
    // from, so the navigation is hidden and the create button shows.
    e->init(QString(), true);
    e->show();
    EXPECT_TRUE(e->cNavigation->isHidden());
    EXPECT_FALSE(e->bbCreate->isHidden());
    e->tfName->setText(QStringLiteral("Any name"));
    // Row 2 holds the same address with a small "c" and also has the radio type. The match ignores
    // the case of the letters, so OK is refused, the editor stays open and row 2 is selected to
    // show the channel that is already there.
    e->tfStream->setText(QStringLiteral("http://C.example/r"));
    QTest::mouseClick(e->bbRadio, Qt::LeftButton);
    clickOk(e->ccOkCancel1);
    ASSERT_TRUE(e);
    EXPECT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.selectedIndex(), 2);
    EXPECT_FALSE(e->lError->isHidden());
    // Both read the same in every language.
    EXPECT_EQ(e->lError->Text(), "Kanal existiert bereits");
    EXPECT_EQ(e->bbCreate->Caption(), "Erstellen");

    QTest::mouseClick(e->bbTV, Qt::LeftButton); // the same address as TV is another service
    e->bbCreate_Action();
    EXPECT_EQ(rows.rowCount(), 5);
    // The capital "C" is kept: case is ignored for the comparison only, and the address is stored
    // as it was typed.
    EXPECT_EQ(rows.reference(4), "4097:0:1:0:0:0:0:0:0:0:http%3a//C.example/r:Any name");
    // The fields still hold the channel just appended, so a second create finds row 4 as the
    // duplicate and the count stays at five.
    e->bbCreate_Action();
    EXPECT_EQ(rows.rowCount(), 5);
    e->ccOkCancel1_CancelAction();
    EXPECT_TRUE(waitUntil([&] { return e.isNull(); }));
}

TEST(IptvWindowsTest, TabMovesFromTheAddressToTheNameToTheReference) {
    IptvTestRows rows = threeRows();
    QPointer<wIptvEdit> e = openEditor(rows, 2);
    const QString reference = e->taServiceReference->Text();
    // A tab is never typed into the address or the reference; it moves the focus on.
    const std::pair<QWidget*, QWidget*> steps[] = {{e->tfStream, e->tfName}, {e->tfName, e->taServiceReference}};
    for (const auto& [from, to] : steps) {
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Tab);
        // The window's own focusWidget names the child that has or would get the focus, so the
        // check holds even when the window is not the active one.
        EXPECT_EQ(e->focusWidget(), to);
    }
    EXPECT_EQ(e->taServiceReference->Text(), reference);
    EXPECT_EQ(e->tfStream->Text(), "http://c.example/r");
    e->close();
    EXPECT_TRUE(waitUntil([&] { return e.isNull(); }));
}

TEST(IptvWindowsTest, StreamFieldConvertsPastesAndLeavesTheClipboard) {
    IptvTestRows rows = threeRows();
    QPointer<wIptvEdit> e = openEditor(rows, 0);
    const QString clip = QStringLiteral("  rtmp://x/app <playpath>a <playpath>b <swfUrl>s  ");
    QGuiApplication::clipboard()->setText(clip);
    // Taking the focus must not convert the text on the clipboard itself; only what is pasted is
    // converted. The events are processed so that anything the focus change set off has run before
    // the clipboard is compared.
    e->tfStream->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), clip);
    e->tfStream->selectAll();
    e->tfStream->paste();
    // The blanks at the ends go, and the first "<playpath>" becomes " playpath=", which with the
    // blank already before it makes two. The second "<playpath>" stays as it is, since only the
    // first of a name is converted.
    EXPECT_EQ(e->tfStream->Text(), "rtmp://x/app  playpath=a <playpath>b  swfUrl=s");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), clip);
    e->close();
    EXPECT_TRUE(waitUntil([&] { return e.isNull(); }));
}

TEST(IptvWindowsTest, VlcGetsTheAddressAsOneArgument) {
    const QStringList options{QStringLiteral("--no-video-title-show")};
    struct Case {
        const char* address;
        bool played;
    } cases[] = {
        {"http://x/a b.ts", true},
        {"http://x/\"; rm -rf ~; echo \"", true},
        {"$(id)`id`", true},
        {"--extraintf=lua", false},
        {" -I dummy", false},
        {"http://x/\nsecond", false},
        {"", false},
    };
    // Quotes, blanks and "$(id)" are plain characters within one list element, so these addresses
    // are passed on. Nothing is returned for an empty address, for one with a line break, or for
    // one that starts with "-" once trimmed: " -I dummy" would otherwise reach VLC as an option.
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.address);
        const auto args = wIptvEdit::vlcArguments(a, options);
        EXPECT_EQ(bool(args), c.played) << c.address;
        if (args) {
            EXPECT_EQ(*args, options + QStringList{a.trimmed()});
        }
    }
}

TEST(IptvWindowsTest, ImportTakesThePagesOwnReading) {
    IptvTestRows rows = threeRows();
    // Set before the window is made, because the window reads the clipboard as it opens and the
    // counts below come from that reading.
    QGuiApplication::clipboard()->setText(QStringLiteral("#EXTINF:-1,From clipboard\nhttp://clip.example/\n"));
    QPointer<wIPtvImportExport> w = wIPtvImportExport::instance(&rows);
    EXPECT_TRUE(Globals::state().wIPTvIsOpen);
    EXPECT_TRUE(w->bbClipboardImport->isEnabled());
    EXPECT_EQ(w->lChannelInputInfo->Text(), "Channels: 1\nValid Channels: 1\nExisting removed: 0");
    EXPECT_EQ(w->gbExport->title(), "Export: 0 Channels");
    EXPECT_FALSE(w->gbExport->isEnabled());
    EXPECT_FALSE(w->lNoChannelSelected->isHidden());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.m3u"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The lines end in "\r\n", so the name expected below also shows that no "\r" is left at its
    // end.
    f.write("#EXTM3U\r\n#EXTINF:-1,From file\r\nhttp://file.example/\r\n");
    f.close();
    EXPECT_FALSE(w->DoOpenFile(dir.path()));
    ASSERT_TRUE(w->DoOpenFile(path));
    EXPECT_EQ(w->PagePanel1->Value(), 1);
    EXPECT_EQ(w->gbFileInfo->title(), "Channels: 'list.m3u'");
    w->init(); // the clipboard is read again while the file page shows
    // The clipboard and the file each offer one channel by now. The one added must be "From file",
    // from the page that shows, although the clipboard was read last.
    w->pbImportIptvFile_Action();
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
    ASSERT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(rows.name(4), "From file");
    EXPECT_EQ(rows.stores, 1);
    EXPECT_FALSE(Globals::state().wIPTvIsOpen);

    // File > Close closes the window and counts as handled.
    w = wIPtvImportExport::instance(&rows);
    EXPECT_TRUE(MenuCommands::invoke(w, QStringLiteral("FileClose")));
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
    EXPECT_FALSE(Globals::state().wIPTvIsOpen);
}

// Opened with nothing to read and a satellite channel chosen: no error shows, and the export
// says there is nothing it can write rather than writing a list without channels.
// A list dropped from a place named in Latin-1: the file manager gives the path's bytes
// percent-encoded, and the list is read by them.
TEST(IptvWindowsTest, AListDroppedFromAPlaceNamedInBytesIsRead) {
    IptvTestRows rows = threeRows();
    QPointer<wIPtvImportExport> w = wIPtvImportExport::instance(&rows);
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path()) + "/Caf\xe9 list.m3u";
    ASSERT_TRUE(PathBytes::writeFile(PathBytes::decode(path), "#EXTM3U\n#EXTINF:-1,From file\nhttp://file.example/\n"));
    QMimeData drag;
    // The byte e9 becomes "%E9" and the blank "%20", while "/" is left alone so that the path
    // keeps its parts. Going through a UTF-8 string would turn the single byte into two and name
    // another file.
    drag.setUrls({QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode)});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
    // Handed to the window as the drop ends (outside a real drag the application passes none on).
    static_cast<QObject*>(w.data())->event(&drop);
    EXPECT_EQ(w->PagePanel1->Value(), 1);
    EXPECT_EQ(w->gbFileInfo->title(), "Channels: '" + PathBytes::decode("Caf\xe9 list.m3u") + "'");
    PathBytes::remove(PathBytes::decode(path));
    w->close();
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
}

TEST(IptvWindowsTest, NothingToReadOrExportIsSaidSo) {
    IptvTestRows rows = threeRows();
    // A selected channel without a stream address: the enigma and m3u forms leave it out and count
    // 0, while the html page counts it.
    rows.add(QStringLiteral("Das Erste"), QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:"), true);
    QGuiApplication::clipboard()->setText(QString());
    QPointer<wIPtvImportExport> w = wIPtvImportExport::instance(&rows);
    EXPECT_EQ(w->lClipboardErrors->Text(), "");
    EXPECT_FALSE(w->bbClipboardImport->isEnabled());
    for (const char* format : {"enigma", "m3u"}) {
        w->setFormat(QString::fromLatin1(format));
        w->init();
        EXPECT_EQ(w->gbExport->title(), "Export: 0 Channels") << format;
        EXPECT_FALSE(w->gbExport->isEnabled()) << format;
        EXPECT_FALSE(w->lNoChannelSelected->isHidden()) << format;
        EXPECT_EQ(w->lNoChannelSelected->Text(), "No IPTV channel selected.") << format;
    }
    // The html page lists every channel, with a link where there is an address.
    w->setFormat(QStringLiteral("html"));
    w->init();
    EXPECT_EQ(w->gbExport->title(), "Export: 1 Channel");
    EXPECT_TRUE(w->lNoChannelSelected->isHidden());

    // The marker goes into the enigma form only, with the IPTV channel it counts.
    rows.rows[1].selected = true;
    rows.rows[2].selected = true;
    w->setFormat(QStringLiteral("enigma"));
    w->init();
    EXPECT_EQ(w->gbExport->title(), "Export: 2 Channels");
    w->setFormat(QStringLiteral("m3u"));
    w->init();
    EXPECT_EQ(w->gbExport->title(), "Export: 1 Channel");

    // A clipboard with some text but no list: no error count either.
    QGuiApplication::clipboard()->setText(QStringLiteral("just some text"));
    w->init();
    EXPECT_EQ(w->lClipboardErrors->Text(), "");
    QGuiApplication::clipboard()->setText(QStringLiteral("#SERVICE 1:0:1:0:0:0:0:0:0:0:\n#NAME x\n"));
    w->init();
    EXPECT_EQ(w->lClipboardErrors->Text(), "Errors: 1");
    w->close();
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
}

TEST(IptvWindowsTest, ExportsToClipboardAndFile) {
    IptvTestRows rows = threeRows();
    rows.bouquet = QStringLiteral("Ünï/code");
    rows.rows[0].selected = true;
    rows.rows[2].selected = true;
    QTemporaryDir dir;
    QString suggested, opened;
    // Declared after the directory and the strings, these are destroyed before them. The
    // replacements below hold references to those locals, so they must be gone from the window's
    // hooks first.
    RestoreOnExit restoreSave(wIPtvImportExport::chooseSaveFile());
    RestoreOnExit restoreOpen(wIPtvImportExport::openFile());
    wIPtvImportExport::chooseSaveFile() = [&](QWidget*, const QString& name) {
        suggested = name;
        return dir.filePath(QStringLiteral("out.html"));
    };
    wIPtvImportExport::openFile() = [&](const QString& path) { opened = path; };

    QPointer<wIPtvImportExport> w = wIPtvImportExport::instance(&rows);
    w->setFormat(QStringLiteral("m3u"));
    w->init();
    EXPECT_EQ(w->gbExport->title(), "Export: 2 Channels");
    w->bbClipboardExport_Action();
    // The escaped colon of the reference is turned back into ":", but "%20" belongs to the address
    // itself and stays.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "#EXTM3U\n#EXTINF:-1,Beta\nhttp://b.example/x%20y\n#EXTINF:-1,Gamma\nhttp://c.example/r\n");
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));

    w = wIPtvImportExport::instance(&rows);
    EXPECT_EQ(w->format(), "m3u"); // kept from the last window
    w->setFormat(QStringLiteral("html"));
    w->init();
    ASSERT_TRUE(w->bbFileImport1_Action());
    // The "/" of the bouquet's name would divide a path, so the suggested file name has "-" in its
    // place. The page itself keeps the name unchanged.
    EXPECT_EQ(suggested, "Ünï-code.html");
    EXPECT_EQ(opened, dir.filePath(QStringLiteral("out.html")));
    QFile f(opened);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("Ünï/code:")));
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"http://b.example/x%20y\">Beta</a>")));
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));

    // A format that is not known gives an empty name. The pairs hold their literals as const
    // char*, which gives them one type despite the different lengths and lets them stand in one
    // list.
    for (const auto& [format, name] : {std::pair{"enigma", "userbouquet.B.tv"}, std::pair{"m3u", "B.m3u"},
                                        std::pair{"html", "B.html"}, std::pair{"other", ""}})
        EXPECT_EQ(wIPtvImportExport::suggestedFileName(QString::fromLatin1(format), QStringLiteral("B")),
                  QString::fromLatin1(name));
}
