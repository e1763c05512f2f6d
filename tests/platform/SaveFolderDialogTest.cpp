// The save dialog for what is saved as a folder of files (a settings set), used by keys and
// mouse: Save goes by the name field, never by the row highlighted (a name is the folder saved, in
// the folder shown; no name saves into the folder shown), folders are opened by a double click or
// a path ending in "/" or "~" (the home folder, as Qt reads it), the button says which, a path
// into a folder that is not there is refused in words, and a folder that holds something to
// replace is chosen only with a Yes.
#include "platform/ui/FileDialogs.h"

#include "support/FileDialogKeys.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace K = FileDialogKeys;

const QString kSaved = QStringLiteral("Living Room Settings 12-03-11 14h30");
const QString kLater = QStringLiteral("Living Room Settings 12-03-11 14h31");

// The last folder chosen holds a set saved a minute ago, another set ("other"), a link to it
// ("to other"), a file ("notes.txt") and a stick's folder with a set in its root ("stick") and an
// empty one ("empty"). The user's home folder is
// "home" in it, with a set of its own ("home/Old") and the user's files.
struct SaveFolderDialog : ::testing::Test {
    void SetUp() override {
        FileDialogs::reset();
        for (const QString& set :
             {kSaved, QStringLiteral("other"), QStringLiteral("stick"), QStringLiteral("home/Old")}) {
            ASSERT_TRUE(QDir(base.path()).mkpath(set));
            QFile lamedb(at(set + "/lamedb"));
            ASSERT_TRUE(lamedb.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(base.path()).mkpath("empty"));
        QFile notes(at("home/notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        QFile file(at("notes.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile::link("other", at("to other")));
        home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(at("home")));
        FileDialogs::remember(base.path());
    }
    void TearDown() override {
        qputenv("HOME", home);
        FileDialogs::reset();
    }
    QString at(const QString& name) const { return QDir::cleanPath(QDir(base.path()).filePath(name)); }

    // The dialog as Save As shows it, asking before a folder with a set is chosen.
    static QString saveAs(const QString& proposed) {
        return FileDialogs::getSaveFolderName(
            nullptr, "Save User Settings (Bouquets)...", proposed, [](const QString& folder) {
                return QFileInfo::exists(folder + "/lamedb") ? "replace " + QFileInfo(folder).fileName() + "?"
                                                             : QString();
            });
    }
    static std::string label(QFileDialog* d) { return K::acceptButton(d)->text().toStdString(); }

    QTemporaryDir base;
    QByteArray home;
};

TEST_F(SaveFolderDialog, SaveDoesWhatTheNameFieldSays) {
    const std::string save = QFileDialog::tr("&Save").toStdString();
    const std::string open = QFileDialog::tr("&Open").toStdString();
    const struct {
        const char* what;
        QString proposed;
        std::function<void(SaveFolderDialog&, QFileDialog*)> user;
        QString chosen;
        // The questions asked on the way (each answered Yes).
        QStringList asked;
    } rows[] = {
        {"saved again within the minute: the name is proposed, not its folder opened",
         kSaved,
         [save](SaveFolderDialog& t, QFileDialog* d) {
             EXPECT_EQ(QDir::cleanPath(d->directory().absolutePath()).toStdString(), t.at("").toStdString());
             EXPECT_EQ(K::nameField(d)->text().toStdString(), kSaved.toStdString());
             EXPECT_EQ(label(d), save);
             K::pressReturn(d);
         },
         kSaved,
         {"replace " + kSaved + "?"}},
        {"a new name", kLater, [](SaveFolderDialog&, QFileDialog* d) { K::pressReturn(d); }, kLater, {}},
        {"a folder clicked while the proposed name stays: that name is saved beside it",
         kLater,
         [save](SaveFolderDialog& t, QFileDialog* d) {
             K::clickRow(d, t.at("other"));
             EXPECT_EQ(label(d), save) << "it opens nothing and saves into no folder clicked";
             EXPECT_TRUE(K::acceptButton(d)->isEnabled());
             K::click(K::acceptButton(d));
         },
         kLater,
         {}},
        {"an existing folder's name typed",
         kLater,
         [save](SaveFolderDialog& t, QFileDialog* d) {
             K::clickRow(d, t.at("empty"));
             K::typeName(d, "other");
             EXPECT_EQ(label(d), save);
             K::pressReturn(d);
         },
         "other",
         {"replace other?"}},
        {"an existing folder's path typed",
         kLater,
         [](SaveFolderDialog& t, QFileDialog* d) {
             K::typeName(d, t.at("empty"));
             K::click(K::acceptButton(d));
         },
         "empty",
         {}},
        {"the field emptied in a stick's root",
         kLater,
         [save, open](SaveFolderDialog& t, QFileDialog* d) {
             K::typeName(d, "stick/");
             EXPECT_EQ(label(d), open);
             K::pressReturn(d);
             ASSERT_TRUE(d->isVisible());
             EXPECT_EQ(QDir::cleanPath(d->directory().absolutePath()).toStdString(),
                       t.at("stick").toStdString());
             K::typeName(d, "");
             EXPECT_EQ(label(d), save);
             EXPECT_TRUE(K::acceptButton(d)->isEnabled());
             K::click(K::acceptButton(d));
         },
         "stick",
         {"replace stick?"}},
        {"a double click opens a folder; the name in the field is made in it",
         kLater,
         [](SaveFolderDialog& t, QFileDialog* d) {
             K::clickRow(d, t.at("empty"), true);
             ASSERT_TRUE(d->isVisible());
             EXPECT_EQ(QDir::cleanPath(d->directory().absolutePath()).toStdString(),
                       t.at("empty").toStdString());
             EXPECT_EQ(K::nameField(d)->text().toStdString(), kLater.toStdString());
             K::pressReturn(d);
         },
         "empty/" + kLater,
         {}},
        {"~ opens the home folder; a name typed there is made in it",
         kLater,
         [save, open](SaveFolderDialog& t, QFileDialog* d) {
             K::typeName(d, "~");
             EXPECT_EQ(label(d), open);
             K::pressReturn(d);
             ASSERT_TRUE(d->isVisible()) << "nothing is saved among the user's own files";
             EXPECT_EQ(QDir::cleanPath(d->directory().absolutePath()).toStdString(),
                       t.at("home").toStdString());
             EXPECT_EQ(K::nameField(d)->text().toStdString(), "");
             K::typeName(d, "Box");
             EXPECT_EQ(label(d), save);
             K::pressReturn(d);
         },
         "home/Box",
         {}},
        {"~/ opens the home folder",
         kLater,
         [open](SaveFolderDialog& t, QFileDialog* d) {
             K::typeName(d, "~/");
             EXPECT_EQ(label(d), open);
             K::click(K::acceptButton(d));
             ASSERT_TRUE(d->isVisible());
             EXPECT_EQ(QDir::cleanPath(d->directory().absolutePath()).toStdString(),
                       t.at("home").toStdString());
             K::typeName(d, "Box");
             K::click(K::acceptButton(d));
         },
         "home/Box",
         {}},
        {"~/name is that folder in the home folder, made",
         kLater,
         [save](SaveFolderDialog&, QFileDialog* d) {
             K::typeName(d, "~/Box");
             EXPECT_EQ(label(d), save);
             K::pressReturn(d);
         },
         "home/Box",
         {}},
        {"~/name of a folder with a set in the home folder: asked first",
         kLater,
         [](SaveFolderDialog&, QFileDialog* d) {
             K::typeName(d, "~/Old");
             K::pressReturn(d);
         },
         "home/Old",
         {"replace Old?"}},
        {"a folder named ~ in the folder shown is that folder, as Qt reads the name",
         kLater,
         [save](SaveFolderDialog& t, QFileDialog* d) {
             ASSERT_TRUE(QDir().mkpath(t.at("~")));
             K::typeName(d, "~");
             EXPECT_EQ(label(d), save);
             K::pressReturn(d);
         },
         "~",
         {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        K::Questions questions(K::Questions::click(QMessageBox::Yes));
        K::whenUp([this, &r](QFileDialog* d) { r.user(*this, d); });
        const QString chosen = saveAs(r.proposed);
        EXPECT_EQ(QDir::cleanPath(chosen).toStdString(), at(r.chosen).toStdString());
        EXPECT_EQ(questions.asked, r.asked);
        // The next dialog opens beside what was saved, not in it.
        EXPECT_EQ(FileDialogs::startPath().toStdString(),
                  QFileInfo(at(r.chosen)).absolutePath().toStdString());
        FileDialogs::remember(base.path());
    }
    EXPECT_EQ(QDir(at("other")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"lamedb"})
        << "choosing changes nothing on disk";
    EXPECT_FALSE(QFileInfo::exists(at(kLater)));
    EXPECT_EQ(QDir(at("home")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"notes.txt", "Old"}));
}

// A row of the list clicked, then Save or Return (which goes to the list the click focused): a
// folder or a link to one leaves the proposed name in the field, so Save saves that name beside it
// and Return opens the folder, where Save then makes the name; a file clicked becomes the name,
// and is refused as no folder, whichever key. Nothing is chosen with a set in it unasked.
TEST_F(SaveFolderDialog, ARowClickedThenSaveOrReturn) {
    const QString noFolder = "\"notes.txt\" is a file, not a folder. Choose another name.";
    using K::Then;
    const struct {
        const char* what;
        const char* row;
        Then then;
        const char* opens;  // the folder Return steps into, where Save is then pressed
        QString chosen;     // empty: nothing chosen (the dialog is cancelled)
        QStringList asked;  // each answered by Return (its default)
    } rows[] = {
        {"a file, Save", "notes.txt", Then::Save, nullptr, {}, {noFolder}},
        {"a file, Return", "notes.txt", Then::Return, nullptr, {}, {noFolder}},
        {"a folder with a set, Save", "other", Then::Save, nullptr, kLater, {}},
        {"a folder with a set, Return", "other", Then::Return, "other", "other/" + kLater, {}},
        {"a link to a folder, Save", "to other", Then::Save, nullptr, kLater, {}},
        {"a link to a folder, Return", "to other", Then::Return, "other", "other/" + kLater, {}},
    };
    const auto really = [](const QString& path) {
        const QFileInfo info(path);
        return QFileInfo(info.absolutePath()).canonicalFilePath() + "/" + info.fileName();
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        K::Questions questions(K::Questions::pressReturn());
        K::whenUp([&](QFileDialog* d) {
            K::clickRow(d, at(r.row));
            EXPECT_EQ(K::nameField(d)->text(), r.chosen.isEmpty() ? QString(r.row) : kLater);
            ASSERT_NO_FATAL_FAILURE(K::saveOrReturn(d, r.then));
            if (r.opens) {
                ASSERT_NO_FATAL_FAILURE(K::expectSteppedInto(d, at(r.opens), kLater));
                K::click(K::acceptButton(d));
            }
            if (r.chosen.isEmpty()) {
                EXPECT_TRUE(d->isVisible()) << "nothing chosen";
                d->reject();
            }
        });
        const QString chosen = saveAs(kLater);
        if (r.chosen.isEmpty())
            EXPECT_TRUE(chosen.isEmpty()) << chosen.toStdString();
        else
            EXPECT_EQ(really(chosen).toStdString(), really(at(r.chosen)).toStdString());
        EXPECT_EQ(questions.asked, r.asked);
        FileDialogs::remember(base.path());
    }
    EXPECT_EQ(QDir(at("other")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"lamedb"})
        << "choosing changes nothing on disk";
    EXPECT_TRUE(QFileInfo(at("notes.txt")).isFile());
}

// A typed path into a folder that is not there (a slip: "nonexist" for "other") is refused as Qt
// refuses a folder not found, naming the folder; the dialog stays up and nothing is made. Where a
// test answers in place of the dialog, such a path chooses nothing either.
TEST_F(SaveFolderDialog, APathIntoAFolderNotThereIsRefused) {
    const auto notFound = [](const QString& folder) {
        return QFileDialog::tr(
                   "%1\nDirectory not found.\nPlease verify the correct directory name was given.")
            .arg(folder);
    };
    // Hidden items aside: the home folder gets the caches Qt and fontconfig keep there.
    const auto everything = [this] {
        QStringList all;
        for (QDirIterator it(base.path(), QDir::AllEntries | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            all << it.next();
        all.sort();
        return all;
    };
    const QStringList before = everything();
    const struct {
        const char* what;
        QString typed;
        QString named; // the folder said not to be there
    } rows[] = {
        {"a path in full", at("nonexist/setX"), at("nonexist")},
        {"a path from the folder shown", "nonexist/setX", at("nonexist")},
        {"two folders not there", "nonexist/deeper/setX", at("nonexist/deeper")},
        {"in the home folder", "~/nonexist/setX", at("home/nonexist")},
        {"into a file", "other/lamedb/setX", at("other/lamedb")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        K::Questions questions(K::Questions::pressReturn());
        bool stayedUp = false;
        QString field;
        K::whenUp([&](QFileDialog* d) {
            K::typeName(d, r.typed);
            K::pressReturn(d);
            stayedUp = d->isVisible();
            field = K::nameField(d)->text();
            QTest::keyClick(K::nameField(d), Qt::Key_Escape);
        });
        EXPECT_TRUE(saveAs(kLater).isEmpty());
        EXPECT_TRUE(stayedUp);
        EXPECT_EQ(field, r.typed) << "the path stays to be mended";
        EXPECT_EQ(questions.asked, QStringList{notFound(r.named)});
        EXPECT_EQ(everything(), before) << "something was made";
    }

    K::Questions questions(K::Questions::pressReturn());
    bool asked = false;
    FileDialogs::setRunnerForTest(
        [this](const QString&, const QString&) { return QStringList{at("nonexist/setX")}; });
    EXPECT_TRUE(FileDialogs::getSaveFolderName(nullptr, "Save", kLater, [&](const QString&) {
                    asked = true;
                    return QString();
                }).isEmpty());
    FileDialogs::setRunnerForTest(nullptr);
    EXPECT_EQ(questions.asked, QStringList{notFound(at("nonexist"))});
    EXPECT_FALSE(asked) << "nothing to replace in a folder not there";
    EXPECT_EQ(everything(), before);
}

// The question before a folder with a set is chosen: named, No the default. No (Return) keeps the
// dialog up with nothing chosen; Yes (a click) chooses it. Where a test answers in place of the
// dialog, the question is still asked, and No chooses nothing.
TEST_F(SaveFolderDialog, AFolderWithASetIsChosenOnlyWithAYes) {
    K::Questions questions(K::Questions::pressReturn());
    K::whenUp([&](QFileDialog* d) {
        K::typeName(d, "other");
        K::click(K::acceptButton(d));
        ASSERT_EQ(questions.asked, QStringList{"replace other?"});
        EXPECT_EQ(questions.defaults, QList<QMessageBox::StandardButton>{QMessageBox::No});
        ASSERT_TRUE(d->isVisible()) << "No keeps the dialog up";
        EXPECT_EQ(K::nameField(d)->text(), "other");
        questions.answer = K::Questions::click(QMessageBox::Yes);
        K::click(K::acceptButton(d));
    });
    EXPECT_EQ(QDir::cleanPath(saveAs(kLater)).toStdString(), at("other").toStdString());
    EXPECT_EQ(questions.asked.size(), 2);

    // A file's name is no folder to save into: said so, and the dialog stays up.
    questions.asked.clear();
    questions.answer = K::Questions::pressReturn();
    K::whenUp([](QFileDialog* d) {
        K::typeName(d, "other/lamedb");
        K::pressReturn(d);
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(K::nameField(d), Qt::Key_Escape);
    });
    EXPECT_TRUE(saveAs(kLater).isEmpty());
    EXPECT_EQ(questions.asked, QStringList{"\"lamedb\" is a file, not a folder. Choose another name."});

    // The single-file save dialog keeps Qt's ways: a folder highlighted is opened, and a file
    // that is there is asked about.
    questions.asked.clear();
    questions.answer = K::Questions::click(QMessageBox::Yes);
    K::whenUp([this](QFileDialog* d) {
        K::clickRow(d, at("other"));
        K::click(K::acceptButton(d));
        ASSERT_TRUE(d->isVisible());
        EXPECT_EQ(QDir::cleanPath(d->directory().absolutePath()).toStdString(), at("other").toStdString());
        K::typeName(d, "lamedb");
        K::pressReturn(d);
    });
    EXPECT_EQ(QDir::cleanPath(FileDialogs::getSaveFileName(nullptr, "Save", "x.txt")).toStdString(),
              at("other/lamedb").toStdString());
    EXPECT_EQ(questions.asked,
              QStringList{QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg("lamedb")});

    questions.asked.clear();
    questions.answer = K::Questions::pressReturn();
    FileDialogs::setRunnerForTest(
        [this](const QString&, const QString&) { return QStringList{at("other")}; });
    EXPECT_TRUE(saveAs(kLater).isEmpty());
    EXPECT_EQ(questions.asked, QStringList{"replace other?"});
    questions.answer = K::Questions::click(QMessageBox::Yes);
    EXPECT_EQ(saveAs(kLater).toStdString(), at("other").toStdString());
    FileDialogs::setRunnerForTest(nullptr);
}

// Saved whole in the place of what is there (a picon download), no name would replace the folder
// shown: Download is off while the field is empty, and Return chooses nothing; a path that opens a
// folder, or a name, turns it on. A name the caller refuses is told before any question, and the
// dialog stays up for another.
TEST_F(SaveFolderDialog, AWholeFolderSaveNeedsANameAndTellsARefusalFirst) {
    const auto download = [this](const QString& proposed) {
        return FileDialogs::getSaveFolderName(
            nullptr, "Download Picons", proposed,
            [](const QString& folder) {
                return QFileInfo::exists(folder) ? "replace " + QFileInfo(folder).fileName() + "?"
                                                 : QString();
            },
            "Download", true,
            [this](const QString& folder) {
                return folder == at("other") ? QString("not other") : QString();
            });
    };
    K::Questions questions([](QMessageBox* box) {
        WindowMouse::click(box->button(box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok));
    });
    K::whenUp([&](QFileDialog* d) {
        QPushButton* button = K::acceptButton(d);
        EXPECT_TRUE(button->isEnabled()) << "the name proposed";
        K::typeName(d, "");
        EXPECT_FALSE(button->isEnabled());
        K::pressReturn(d);
        EXPECT_TRUE(d->isVisible());
        K::typeName(d, "stick/");
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(label(d), QFileDialog::tr("&Open").toStdString());
        K::typeName(d, "  ");
        EXPECT_FALSE(button->isEnabled());
        K::clickRow(d, at("empty"));
        EXPECT_FALSE(button->isEnabled()) << "a row clicked names nothing to save";
        K::typeName(d, "other");
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(label(d), "Download");
        K::pressReturn(d);
        ASSERT_TRUE(d->isVisible()) << "refused, the dialog stays up";
        EXPECT_EQ(questions.asked, QStringList{"not other"}) << "told before any question";
        K::typeName(d, "empty");
        K::click(button);
    });
    EXPECT_EQ(QDir::cleanPath(download(at(kLater))).toStdString(), at("empty").toStdString());
    EXPECT_EQ(questions.asked, QStringList({"not other", "replace empty?"}));

    // Where a test answers in place of the dialog, a refused name is told and nothing is chosen.
    questions.asked.clear();
    FileDialogs::setRunnerForTest(
        [this](const QString&, const QString&) { return QStringList{at("other")}; });
    EXPECT_TRUE(download(at(kLater)).isEmpty());
    EXPECT_EQ(questions.asked, QStringList{"not other"});
    FileDialogs::setRunnerForTest(nullptr);
}

} // namespace
