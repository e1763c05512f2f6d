// Every window that loads a text into a text area and saves or sends it again gives back what it
// loaded when nothing was edited: a no-break space, a line separator, a paragraph separator and
// the frame marks U+FDD0 and U+FDD1 stay what they were.
#include "SavedBytes.h"
#include "bouquets/wBouquets.h"
#include "bouquets/wEditFile.h"
#include "control/wSecretTelnet.h"
#include "ftp/wFtpEdit.h"
#include "iptv/IptvTestRows.h"
#include "iptv/wIptvEdit.h"
#include "movies/EitFile.h"
#include "movies/wEditMovieEIT.h"
#include "movies/wRenameMovie.h"
#include "receiver/GlobalsTelnet.h"
#include "receiver/MoviesClass.h"
#include "support/OkClick.h"
#include "support/Wait.h"
#include "ui/EditFieldQNL.h"
#include "ui/UndoEditField.h"
#include "ui/wEditFieldOnly.h"
#include "ui/wFatalError.h"

#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using SavedBytes::readAll;
using SavedBytes::writeAll;

// Makes invisible characters readable in a failure: printable ASCII stays, anything else becomes
// its UTF-16 unit in hex, so a no-break space prints as <00A0> and a line feed as <000A>.
std::string shown(const QByteArray& bytes) {
    QString out;
    for (const QChar c : QString::fromUtf8(bytes))
        out +=
            c.unicode() >= 0x20 && c.unicode() < 0x7F ? QString(c) : QString::asprintf("<%04X>", c.unicode());
    return out.toStdString();
}

// One row for each window under test. A round trip that cannot finish returns a note in
// parentheses instead of the text, so the comparison fails and prints the reason.
struct Window {
    const char* name;
    // The text the window loads, built around a piece of one line.
    std::function<QString(const QString& piece)> given;
    // What the window saves or sends of the loaded bytes when nothing was edited.
    std::function<QByteArray(const QByteArray& loaded, QTemporaryDir& dir)> roundTrip;
};

// Each round trip builds its own window and puts back any static hook it replaced, so the rows do
// not depend on their order.
std::vector<Window> windows() {
    return {
        {"receiver file editor, Save",
         [](const QString& p) {
             // With a byte-order mark, which the file keeps too.
             return QString(QChar(0xFEFF)) + "<satellites>\n\t<sat name=\"7.0" + p +
                    "E Nilesat\" flags=\"0\" position=\"70\">\n\t</sat>\n</satellites>\n";
         },
         [](const QByteArray& loaded, QTemporaryDir& dir) {
             // Reading from one file and saving to another means that an untouched input cannot
             // pass for a saved result.
             const QString in = dir.filePath("satellites.xml"), out = dir.filePath("saved.xml");
             if (!writeAll(in, loaded))
                 return QByteArray("(not written)");
             auto& hooks = wBouquets::hooks();
             const auto kept = hooks.chooseSaveFile;
             hooks.chooseSaveFile = [&](const QString&, const QString&) { return out; };
             {
                 wEditFile editor(nullptr);
                 editor.dropFile(in);
                 editor.bbSave_Action();
             }
             hooks.chooseSaveFile = kept;
             return readAll(out);
         }},
        {"FTP editor, Save and the copy Put in Box sends",
         [](const QString& p) {
             return QString(QChar(0xFEFF)) + "# settings" + p + "\nconfig.misc.x=" + p + "\n";
         },
         [](const QByteArray& loaded, QTemporaryDir& dir) {
             // Two results are checked here: the file that doSave writes and the local copy that
             // the OK button writes again.
             const QString copy = dir.filePath("settings"), out = dir.filePath("saved");
             if (!writeAll(copy, loaded))
                 return QByteArray("(not written)");
             wFtpEdit editor(nullptr, nullptr);
             editor.showMessage = [](const QString&) {};
             if (!editor.init(copy, "/etc/enigma2/settings") || !editor.doSave(out))
                 return QByteArray("(not saved)");
             // Put in Box writes the local copy first; with no FTP pane nothing goes further.
             writeAll(copy, "changed");
             // If the click wrote nothing, the copy would still hold "changed" and the result
             // would begin with "(the copy differs)".
             clickOk(editor.ccOkCancel1);
             const QByteArray saved = readAll(out);
             return readAll(copy) == saved ? saved : "(the copy differs) " + readAll(copy);
         }},
        {"text window, Save", [](const QString& p) { return "Conversion log" + p + "\nline two" + p; },
         [](const QByteArray& loaded, QTemporaryDir& dir) {
             const QString out = dir.filePath("log.txt");
             const auto kept = wEditFieldOnly::chooseSaveFile;
             wEditFieldOnly::chooseSaveFile = [&](QWidget*, const QString&) { return out; };
             // The pointer turns null should the window delete itself, which keeps the delete
             // below harmless in either case.
             QPointer<wEditFieldOnly> w = new wEditFieldOnly;
             w->AddText(QString::fromUtf8(loaded), "Conversion Log");
             w->_FileSave_Action();
             delete w;
             wEditFieldOnly::chooseSaveFile = kept;
             return readAll(out);
         }},
        {"recording rename, OK",
         [](const QString& p) {
             return "1:0:19:2B66:3F3:1:C00000:0:0:0:\nTatort\nKrimi" + p + "\n1700000000\nSport" + p +
                    "+News\n";
         },
         [](const QByteArray& loaded, QTemporaryDir&) {
             wRenameMovie w;
             // No file is involved: the text goes in as a string, and the answer after OK is
             // compared as UTF-8.
             w.init(QString::fromUtf8(loaded));
             clickOk(w.ccOkCancel1);
             return w.answer().toUtf8();
         }},
        {"EIT editor, Save", [](const QString& p) { return "Zeile eins" + p + "\nZeile zwei" + p; },
         [](const QByteArray& loaded, QTemporaryDir& dir) {
             const QString out = dir.filePath("x.eit");
             auto recording = std::make_shared<MoviesClass>();
             recording->Title = "Tatort";
             // The description reaches the window through the recording, with an empty byte array
             // beside it.
             recording->DescriptionExtended = QString::fromUtf8(loaded);
             wEditMovieEIT w;
             w.showMessage = [](const QString&) {};
             w.init(recording, QByteArray());
             if (!w.doSave(out))
                 return QByteArray("(not saved)");
             // The saved file is an event, not plain text, so it is parsed again and only its
             // extended text is compared.
             const auto event = EitFile::read(readAll(out));
             return event ? event->extended.toUtf8() : QByteArray("(no event)");
         }},
        {"IPTV editor, OK",
         [](const QString& p) { return "4097:0:1:0:0:0:0:0:0:0:http%3a//a.example/" + p + ":News" + p; },
         [](const QByteArray& loaded, QTemporaryDir&) {
             const QString reference = QString::fromUtf8(loaded);
             IptvTestRows rows;
             // The name is what follows the last colon: "...a.example/P:NewsP" gives "NewsP". The
             // colon of the address is written as %3a and does not split it.
             rows.add(reference.section(':', -1), reference, true);
             QPointer<wIptvEdit> e = wIptvEdit::instance();
             e->list = &rows;
             e->init(rows.reference(0), false);
             e->show();
             clickOk(e->ccOkCancel1);
             // The window holds a pointer to the local rows, so it has to be gone before they are.
             waitUntil([&] { return e.isNull(); });
             // An unedited entry must not be stored at all: even a store of the same text gets the
             // "(written)" prefix and fails.
             return rows.stores == 0 ? rows.reference(0).toUtf8() : "(written) " + rows.reference(0).toUtf8();
         }},
        {"telnet window, Save Session",
         [](const QString& p) { return "root@box:~# ls" + p + "\nfile" + p + "\n"; },
         [](const QByteArray& loaded, QTemporaryDir& dir) {
             const QString out = dir.filePath("session.txt");
             QPointer<wSecretTelnet> w = new wSecretTelnet;
             // The text enters as shell output does, not as a loaded file, which is why the test
             // leaves out one piece for this window.
             Globals::PutTextInTelnetOutField(QString::fromUtf8(loaded), w->efShellOut);
             const bool saved = w->saveSessionTo(out);
             delete w;
             return saved ? readAll(out) : QByteArray("(not saved)");
         }},
        {"fatal error, report mail", [](const QString& p) { return "Exception" + p + " in\nwMain" + p; },
         [](const QByteArray& loaded, QTemporaryDir&) {
             wFatalError* w = wFatalError::instance();
             w->init(QString::fromUtf8(loaded));
             const QString body = w->mailBody();
             w->close();
             // The mail body may hold more than the report, so finding the report in it counts as
             // a match; otherwise the whole body is returned, to show what became of it.
             return body.contains(QString::fromUtf8(loaded)) ? loaded : body.toUtf8();
         }},
    };
}

// Characters put inside a line of each window's text, grouped by whether the document itself keeps
// them.
struct Piece {
    const char* name;
    QString text;
    bool heldByTheDocument; // else it comes back only through the area's own calls
};

} // namespace

// Runs each window with both pieces, except the telnet window, which gets only the first: eight
// windows make fifteen runs. The exception goes by the start of the row's name, so renaming that
// row would change what is run.
TEST(TextAreaWindows, AnUneditedTextGoesOutAsItCameIn) {
    const Piece pieces[] = {
        {"no-break space and line separator", QString(QChar(0x00A0)) + QChar(0x2028), true},
        {"paragraph separator and frame marks", QString(QChar(0x2029)) + QChar(0xFDD0) + QChar(0xFDD1),
         false},
    };
    for (const Window& w : windows()) {
        for (const Piece& p : pieces) {
            // Text the receiver's shell sends is put in by the document's own calls: its paragraph
            // separator is a line break there.
            if (!p.heldByTheDocument && QByteArray(w.name).startsWith("telnet"))
                continue;
            SCOPED_TRACE(std::string(w.name) + ", " + p.name);
            // A new folder for each run: the file names repeat between runs, and a save that wrote
            // nothing must not find an earlier result.
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QByteArray loaded = w.given(p.text).toUtf8();
            const QByteArray out = w.roundTrip(loaded, dir);
            // The comparison is byte for byte, so a no-break space that came back as a plain space
            // fails, and the output shows a space where <00A0> was expected.
            EXPECT_EQ(out, loaded) << shown(out) << "\ninstead of\n" << shown(loaded);
        }
    }
}
