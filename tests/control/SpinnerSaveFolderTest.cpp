// Saving the spinner as a folder through the real folder-save dialog: a folder of the name there
// (or one a link of the name leads to) is replaced whole after a Yes, No the default, and kept
// after No; the save trades the two folders' names in one step, so the name never stands empty.
#include "control/LogoFixture.h"

#include "channels/FolderSwap.h"
#include "core/AppTexts.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/FileDialogs.h"
#include "support/ChildProcess.h"
#include "support/FileDialogKeys.h"
#include "support/ReadFault.h"

#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <sys/stat.h>

namespace {
namespace spinner_save_folder {

namespace K = FileDialogKeys;

QStringList namesIn(const QString& folder) {
    QStringList names = PathBytes::list(folder);
    std::sort(names.begin(), names.end());
    return names;
}

void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
}

class SpinnerSaveFolder : public LogoPaneTest {
protected:
    void SetUp() override {
        LogoPaneTest::SetUp();
        FileDialogs::reset();
        makePane();
        ASSERT_NO_FATAL_FAILURE(openThreeFrames());
        places = temp.filePath("places");
        QuarnPrefs::SetPref(QStringLiteral("SaveSpinnerFolderInitialDirectory"), places);
    }
    void TearDown() override {
        FolderSwap::setStepHook(nullptr);
        FileDialogs::reset();
        LogoPaneTest::TearDown();
    }
    // An older spinner at path: two frames of its own and a note.
    void olderSpinner(const QString& path) {
        writeFrames(path, {7, 8});
        writeText(path + "/notes.txt", "old");
    }

    QString places;
};

TEST_F(SpinnerSaveFolder, AFolderOfTheNameIsReplacedAfterYesAndKeptAfterNo) {
    const QStringList frames{"wait1.png", "wait2.png", "wait3.png"};
    const QStringList older{"notes.txt", "wait7.png", "wait8.png"};
    const struct {
        const char* what;
        const char* name;   // typed into the dialog
        const char* linkTo; // the name is a link to this folder beside it
        QMessageBox::StandardButton answer;
    } cases[] = {
        {"an older spinner, Yes", "older", nullptr, QMessageBox::Yes},
        {"an older spinner, No", "kept", nullptr, QMessageBox::No},
        {"a link to a folder, Yes", "link", "real", QMessageBox::Yes},
        {"a link to a folder, No", "other link", "other real", QMessageBox::No},
        {"saved again under the name proposed, Yes", "frames", nullptr, QMessageBox::Yes},
    };
    ControlDialogs::hooks().chooseSaveFolder = nullptr; // the real dialog
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString named = places + "/" + c.name;
        const QString saved = c.linkTo ? places + "/" + c.linkTo : named;
        olderSpinner(saved);
        if (c.linkTo) {
            ASSERT_TRUE(QFile::link(c.linkTo, named));
        }
        K::Questions questions(K::Questions::click(c.answer));
        bool shown = false;
        K::whenUp([&](QFileDialog* d) {
            shown = true;
            EXPECT_EQ(K::acceptButton(d)->text(), QFileDialog::tr("&Save"));
            EXPECT_EQ(QDir::cleanPath(d->directory().absolutePath()), places);
            if (K::nameField(d)->text() != c.name)
                K::typeName(d, c.name);
            K::pressReturn(d);
            if (c.answer == QMessageBox::No) {
                EXPECT_TRUE(d->isVisible()) << "No keeps the dialog up";
                d->reject();
            }
        });
        pane->SaveSpinnerFolder();
        EXPECT_TRUE(shown);
        if (c.linkTo) {
            // What is replaced is the folder the link leads to: the question names it.
            ASSERT_NO_FATAL_FAILURE(K::expectAskedToReplaceLinked(questions, c.name, saved));
        } else {
            ASSERT_NO_FATAL_FAILURE(K::expectAskedToReplace(questions, c.name));
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        EXPECT_EQ(QFileInfo(named).isSymLink(), c.linkTo != nullptr) << "a link stays a link";
        EXPECT_EQ(namesIn(saved), c.answer == QMessageBox::Yes ? frames : older);
        QStringList beside = namesIn(places);
        beside.removeAll(c.name);
        if (c.linkTo)
            beside.removeAll(c.linkTo);
        for (const QString& name : std::as_const(beside))
            EXPECT_FALSE(name.startsWith('.')) << "left beside it: " << name.toStdString();
    }
}

// A row of the dialog's list clicked, then Save or Return: a folder (or a link to one) clicked
// leaves the proposed name in the field, so Save saves that name beside it and Return opens it; a
// file clicked becomes the name, and is replaced only after a Yes to the question.
TEST_F(SpinnerSaveFolder, ARowClickedThenSaveOrReturn) {
    const QStringList frames{"wait1.png", "wait2.png", "wait3.png"};
    const QStringList older{"notes.txt", "wait7.png", "wait8.png"};
    using K::Then;
    const struct {
        const char* what;
        const char* row; // clicked in the list
        Then then;
        QMessageBox::StandardButton answer; // to a question, if one comes
        const char* asked;                  // the name asked about, or none
        const char* opens;                  // the folder the dialog steps into (then cancelled), or none
        const char* saved;                  // the name that gets the frames, or none
    } cases[] = {
        {"a folder, Save", "older", Then::Save, QMessageBox::Yes, nullptr, nullptr, "frames"},
        {"a folder, Return", "older", Then::Return, QMessageBox::Yes, nullptr, "older", nullptr},
        {"a link to a folder, Save", "link", Then::Save, QMessageBox::Yes, nullptr, nullptr, "frames"},
        {"a link to a folder, Return", "link", Then::Return, QMessageBox::Yes, nullptr, "link", nullptr},
        {"a file, Save, No", "notes.txt", Then::Save, QMessageBox::No, "notes.txt", nullptr, nullptr},
        {"a file, Return, No", "notes.txt", Then::Return, QMessageBox::No, "notes.txt", nullptr, nullptr},
        {"a file, Return, Yes", "notes.txt", Then::Return, QMessageBox::Yes, "notes.txt", nullptr, "notes.txt"},
        {"a file, Save, Yes", "notes.txt", Then::Save, QMessageBox::Yes, "notes.txt", nullptr, "notes.txt"},
    };
    ControlDialogs::hooks().chooseSaveFolder = nullptr; // the real dialog
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(places).removeRecursively();
        olderSpinner(places + "/older");
        olderSpinner(places + "/real");
        ASSERT_TRUE(QFile::link("real", places + "/link"));
        writeText(places + "/notes.txt", "a file");
        K::Questions questions(K::Questions::click(c.answer));
        bool shown = false;
        K::whenUp([&](QFileDialog* d) {
            shown = true;
            ASSERT_EQ(K::nameField(d)->text(), "frames");
            K::clickRow(d, places + "/" + c.row);
            ASSERT_NO_FATAL_FAILURE(K::saveOrReturn(d, c.then));
            if (c.opens) {
                ASSERT_NO_FATAL_FAILURE(K::expectSteppedInto(d, places + "/" + c.opens, "frames"));
            }
            if (c.opens || !c.saved) {
                EXPECT_TRUE(d->isVisible()) << "nothing chosen yet";
                d->reject();
            }
        });
        pane->SaveSpinnerFolder();
        EXPECT_TRUE(shown);
        if (c.asked) {
            ASSERT_NO_FATAL_FAILURE(K::expectAskedToReplace(questions, c.asked));
        } else {
            EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join("|").toStdString();
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        EXPECT_EQ(namesIn(places + "/older"), older) << "the folder clicked is kept";
        EXPECT_EQ(namesIn(places + "/real"), older) << "the link's folder is kept";
        EXPECT_TRUE(QFileInfo(places + "/link").isSymLink());
        const bool fileReplaced = c.saved && QString(c.saved) == "notes.txt";
        EXPECT_EQ(QFileInfo(places + "/notes.txt").isDir(), fileReplaced);
        if (!fileReplaced) {
            QFile f(places + "/notes.txt");
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "a file");
        }
        if (c.saved) {
            EXPECT_EQ(namesIn(places + "/" + c.saved), frames);
        }
        EXPECT_EQ(QFileInfo::exists(places + "/frames"), c.saved && QString(c.saved) == "frames");
        for (const QString& name : namesIn(places))
            EXPECT_FALSE(name.startsWith('.')) << "left beside it: " << name.toStdString();
    }
}

// No name would replace the folder shown: Save is off then, and nothing is asked.
TEST_F(SpinnerSaveFolder, NoNameReplacesNothing) {
    ControlDialogs::hooks().chooseSaveFolder = nullptr;
    olderSpinner(places + "/older");
    K::Questions questions(K::Questions::click(QMessageBox::Yes));
    K::whenUp([&](QFileDialog* d) {
        EXPECT_TRUE(K::acceptButton(d)->isEnabled());
        K::typeName(d, "");
        EXPECT_FALSE(K::acceptButton(d)->isEnabled());
        K::click(K::acceptButton(d));
        K::pressReturn(d);
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    pane->SaveSpinnerFolder();
    EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join("|").toStdString();
    EXPECT_EQ(namesIn(places), QStringList{"older"});
    EXPECT_EQ(namesIn(places + "/older"), QStringList({"notes.txt", "wait7.png", "wait8.png"}));
}

// A folder of no frames loaded leaves no name to suggest: the dialog opens in the folder last
// saved into, with no name, and does not offer that folder itself for replacing.
TEST_F(SpinnerSaveFolder, NoNameToSuggestOpensInTheFolder) {
    ControlDialogs::hooks().chooseSaveFolder = nullptr;
    const QString frameless = temp.filePath("frameless");
    ASSERT_TRUE(QDir().mkpath(frameless));
    writeText(frameless + "/notes.txt", "no frames");
    folder = frameless;
    pane->OpenSpinnerFolderDialog();
    ASSERT_TRUE(pane->myPNGs.isEmpty());
    olderSpinner(places + "/older");
    K::Questions questions(K::Questions::click(QMessageBox::Yes));
    bool shown = false;
    K::whenUp([&](QFileDialog* d) {
        shown = true;
        EXPECT_EQ(QDir::cleanPath(d->directory().absolutePath()), places);
        EXPECT_EQ(K::nameField(d)->text(), QString());
        K::pressReturn(d);
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    pane->SaveSpinnerFolder();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join("|").toStdString();
    EXPECT_EQ(namesIn(places), QStringList{"older"});
}

// At every step of the save the chosen name holds a whole folder, the old one or the new one; where
// the file system cannot swap two names at once, the old one goes aside first and the save still
// replaces it.
TEST_F(SpinnerSaveFolder, TheNameNeverStandsEmpty) {
    for (const bool exchange : {true, false}) {
        SCOPED_TRACE(exchange ? "swapped in one step" : "aside, then in");
        const QString target = places + (exchange ? "/swapped" : "/aside");
        olderSpinner(target);
        saveTo = target;
        QStringList seen;
        FolderSwap::setStepHook([&](FolderSwap::Step step) {
            const QStringList names = namesIn(target);
            seen << QString::number(int(step)) + ":" + names.join(",");
            if (step == FolderSwap::Step::Exchange)
                return exchange;
            return true;
        });
        pane->SaveSpinnerFolder();
        FolderSwap::setStepHook(nullptr);
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        EXPECT_EQ(namesIn(target), QStringList({"wait1.png", "wait2.png", "wait3.png"}));
        ASSERT_FALSE(seen.isEmpty());
        for (const QString& s : std::as_const(seen)) {
            if (exchange || !s.startsWith(QString::number(int(FolderSwap::Step::OldAside)) + ":")) {
                EXPECT_FALSE(s.endsWith(":")) << "nothing under the name at step " << s.toStdString();
            }
        }
        if (exchange) {
            EXPECT_TRUE(seen.contains(QString::number(int(FolderSwap::Step::NewInPlace)) +
                                      ":wait1.png,wait2.png,wait3.png"))
                << seen.join(" ").toStdString();
        }
        for (const QString& name : namesIn(places))
            EXPECT_FALSE(name.startsWith('.')) << "left beside it: " << name.toStdString();
    }
}


// A frame that cannot be read, or a listing of the spinner that fails (a worn disk, no right to
// it, ...): the save is told with the file and the system's words, and the folder saved before
// stays as it was; nothing of the save is left beside it. A failed listing is not an empty spinner.
TEST_F(SpinnerSaveFolder, AFailedReadIsToldAndReplacesNothing) {
    SKIP_WITHOUT_READ_FAULTS();
    const struct {
        const char* what;
        const char* syscalls;
        bool listing;
    } reads[] = {
        {"a frame's read", "read", false},
        {"the spinner's listing", "getdents64", true},
    };
    const struct {
        const char* name;
        int code;
    } errors[] = {{"EIO", EIO}, {"EACCES", EACCES}, {"EINVAL", EINVAL}, {"EFBIG", EFBIG}, {"ENOSPC", ENOSPC}};
    const QStringList older{"notes.txt", "wait7.png", "wait8.png"};
    int n = 0;
    for (const auto& r : reads) {
        for (const auto& e : errors) {
            SCOPED_TRACE(std::string(r.what) + ", " + e.name);
            const QString target = places + QString("/older%1").arg(++n);
            olderSpinner(target);
            saveTo = target;
            const QString faulted = r.listing ? pane->SpinnerFolder : pane->SpinnerFolder + "/wait2.png";
            const int result = ReadFault::runFailing(faulted, r.syscalls, e.name, false, [&]() -> int {
                pane->SaveSpinnerFolder();
                const QString said = messages.join("|");
                if (messages.size() != 1 || !said.contains(target) || !said.contains(faulted) ||
                    !said.contains(PathBytes::errorText(e.code))) {
                    std::fprintf(stderr, "said \"%s\"\n", qPrintable(said));
                    return 1;
                }
                return 0;
            });
            EXPECT_RAN_WITH_READ_FAULT(result);
            EXPECT_EQ(namesIn(target), older);
            for (const QString& name : namesIn(places))
                EXPECT_FALSE(name.startsWith('.')) << "left beside it: " << name.toStdString();
        }
    }
}

// A pipe and a socket in the spinner's folder: the save does not wait on them, saves the frames
// and says what it left out.
TEST_F(SpinnerSaveFolder, PipesAreLeftOutAndTold) {
    ASSERT_TRUE(QDir().mkpath(places));
    const QString pipe = pane->SpinnerFolder + "/pipe";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    saveTo = places + "/with pipe";
    pane->SaveSpinnerFolder();
    EXPECT_EQ(namesIn(saveTo), QStringList({"wait1.png", "wait2.png", "wait3.png"}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("no files") && messages.first().contains(pipe))
        << messages.first().toStdString();
}

// Killed at every step of the save, with and without the swap in one step: under the name stands
// the old spinner or the new one, whole. The next save puts back one left aside, removes what
// the killed one left, and leaves the user's own items beside it (".veltrano-older",
// "spinner.old", one outside) as they are.
TEST_F(SpinnerSaveFolder, AKillAtEveryStepLeavesAWholeFolderAndTheNextSaveCleans) {
    const QStringList frames{"wait1.png", "wait2.png", "wait3.png"};
    const QStringList older{"notes.txt", "wait7.png", "wait8.png"};
    const QStringList mine{".veltrano-older", "older.saving", "spinner.old"};
    ASSERT_TRUE(QDir().mkpath(places));
    for (const QString& m : mine)
        writeText(places + "/" + m, "mine");
    writeText(temp.filePath("outside.txt"), "mine");
    for (const bool exchange : {true, false}) {
        bool ended = false;
        for (int killAt = 1; !ended; ++killAt) {
            SCOPED_TRACE(QString("%1, killed at step %2").arg(exchange ? "exchange" : "aside").arg(killAt).toStdString());
            ASSERT_LT(killAt, 50) << "the save never ended";
            const QString target = places + "/older";
            FolderWalk::removeTree(target);
            olderSpinner(target);
            saveTo = target;
            const int code = inChild([&] {
                int steps = 0;
                FolderSwap::setStepHook([&](FolderSwap::Step step) {
                    if (++steps == killAt)
                        std::raise(SIGKILL);
                    return exchange || step != FolderSwap::Step::Exchange;
                });
                pane->SaveSpinnerFolder();
                return messages.isEmpty() ? 0 : 1;
            });
            ASSERT_TRUE(code == 0 || code == -1) << code;
            ended = code == 0;
            const bool there = PathBytes::exists(target);
            if (there) {
                const QStringList now = namesIn(target);
                EXPECT_TRUE(now == older || now == frames) << now.join(",").toStdString();
            } else {
                EXPECT_FALSE(exchange) << "the name stood empty";
            }
            pane->SaveSpinnerFolder();
            EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
            messages.clear();
            EXPECT_EQ(namesIn(target), frames);
            QStringList beside = namesIn(places);
            beside.removeAll("older");
            for (const QString& m : mine)
                EXPECT_TRUE(beside.removeAll(m) == 1) << "lost " << m.toStdString();
            EXPECT_EQ(beside, QStringList()) << "left beside it";
            EXPECT_TRUE(QFile::exists(temp.filePath("outside.txt")));
        }
    }
}

// A spinner saved as a new folder gets the permissions of any new folder; one saved over a private
// folder stays private; the frames are the user's to read.
TEST_F(SpinnerSaveFolder, PermissionsComeOutAsTheUserExpects) {
    ASSERT_TRUE(QDir().mkpath(places));
    struct stat st;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const struct {
        const char* name;
        mode_t old; // 0: none there
        mode_t expected;
    } cases[] = {
        {"new", 0, mode_t(0777 & ~mask)},
        {"private", 0700, 0700},
        {"shared", 0775, 0775},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saveTo = places + "/" + c.name;
        if (c.old) {
            olderSpinner(saveTo);
            ASSERT_EQ(::chmod(QFile::encodeName(saveTo).constData(), c.old), 0);
        }
        pane->SaveSpinnerFolder();
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        ASSERT_EQ(::stat(QFile::encodeName(saveTo).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << (st.st_mode & 07777);
        ASSERT_EQ(::stat(QFile::encodeName(saveTo + "/wait1.png").constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode_t(0666 & ~mask)) << std::oct << (st.st_mode & 0777);
    }
}

// A save cut short between its two renames (no swap in one step) leaves the old folder aside and
// its new one beside it; the user then made a folder under the name by hand. The next save keeps
// that old folder where the user sees it, says where, and saves as asked.
TEST_F(SpinnerSaveFolder, AnOldCopyLeftByACutSaveIsKeptAndTold) {
    olderSpinner(places + "/.older.old-Ab12Cd");
    ASSERT_TRUE(QDir().mkpath(places + "/.older.saving-Ab12Cd"));
    writeText(places + "/.older.saving-Ab12Cd/wait1.png", "half");
    ASSERT_TRUE(QDir().mkpath(places + "/older"));
    writeText(places + "/older/mine.txt", "made by hand");
    saveTo = places + "/older";
    pane->SaveSpinnerFolder();
    const QString at = QFileInfo(places).canonicalFilePath();
    const QString copy = at + "/older (old copy)";
    EXPECT_EQ(messages,
              QStringList{"An older copy of \"" + at +
                          "/older\", left by a save that was cut short, was kept as \"" + copy + "\"."});
    EXPECT_EQ(namesIn(copy), QStringList({"notes.txt", "wait7.png", "wait8.png"}));
    EXPECT_EQ(namesIn(places + "/older"), QStringList({"wait1.png", "wait2.png", "wait3.png"}));
    EXPECT_EQ(namesIn(places), QStringList({"older", "older (old copy)"}));
}

} // namespace spinner_save_folder
} // namespace
