#include "core/QuarnPrefs.h"
#include "platform/crypto/Cipher.h"
#include "platform/sys/PathBytes.h"
#include "support/PrefDamages.h"
#include "support/ReadFault.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// Inside the namespace, so its names come first for this file alone.
namespace QuarnPrefs {

namespace {

// The whole file; false when it does not open.
bool readBytes(const QString& file, QByteArray& out) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    out = f.readAll();
    return true;
}

// Replaces the file's content; false when it does not open or take the bytes.
bool writeBytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

class QuarnPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        state().showMessage = [this](const QString& m) { messages << m; };
        state().askDeleteFile = [this] {
            ++questions;
            return answerYes;
        };
        state().optionKeyHeld = [this] { return optionHeld; };
        state().controlCommandHeld = [this] { return controlCommandHeld; };
        name = QString("test-%1.pref").arg(::testing::UnitTest::GetInstance()->current_test_info()->name());
        removeFiles();
    }
    void TearDown() override {
        reset();
        removeFiles();
    }
    // The file, and what was set aside beside it.
    void removeFiles() const {
        const QDir folder(PrefFolder());
        for (const QString& file : folder.entryList({name, name + ".unreadable-*"}, QDir::Files))
            QFile::remove(folder.filePath(file));
    }

    QByteArray text() const { return state().PrefData; }
    QString path() const { return QDir(PrefFolder()).filePath(name); }

    QStringList messages;
    int questions = 0;
    bool answerYes = false;
    bool optionHeld = false;
    bool controlCommandHeld = false;
    QString name;
};

} // namespace

TEST_F(QuarnPrefsTest, SentinelAndSeparatorAreTheExactBytes) {
    EXPECT_EQ(kNotFoundString(), QString::fromLatin1("\0n0tf0und\0", 10));
    EXPECT_EQ(kNotFoundString().size(), 10);
    EXPECT_EQ(kSeparator(), QString::fromLatin1("\x00\x01Separat0r\x01\x00", 13));
    EXPECT_EQ(kSeparator().size(), 13);
    EXPECT_EQ(kMyPassWord(), QString("Rw7eKz3P"));
    EXPECT_EQ(ParsePrefData("nothing"), kNotFoundString());
    EXPECT_EQ(doGetPref("nothing"), kNotFoundString());
}

TEST_F(QuarnPrefsTest, EntriesAreAppendedThenReplacedInPlace) {
    SetPref("A", 1);
    SetPref("B", true);
    EXPECT_EQ(text(), QByteArray("<A>1</A><B>True</B>"));
    SetPref("A", 22);
    EXPECT_EQ(text(), QByteArray("<A>22</A><B>True</B>"));
    SetPref("B", QString());
    EXPECT_EQ(text(), QByteArray("<A>22</A><B></B>"));
}

TEST_F(QuarnPrefsTest, AbsentKeysGiveTheDefaultUnchanged) {
    EXPECT_EQ(GetPref("x", 5), 5);
    EXPECT_EQ(GetPref("x", "abc"), QString("abc"));
    EXPECT_EQ(GetPref("x", true), true);
    EXPECT_EQ(GetPref("x", qint64(1) << 40), qint64(1) << 40);
    EXPECT_EQ(GetPref("x", QColor(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(GetPref("x", QStringList{"a", "b"}), (QStringList{"a", "b"}));
    EXPECT_EQ(GetPref("x", QVariant(7)), QVariant(7));
    EXPECT_TRUE(text().isEmpty()); // reading stores nothing
}

TEST_F(QuarnPrefsTest, KeysAreCaseSensitiveAndPrefixesAreSeparate) {
    SetPref("RemoteAutoGrabValue", 9);
    SetPref("RemoteAutoGrab", 3);
    SetPref("remoteautograb", 4);
    EXPECT_EQ(GetPref("RemoteAutoGrab", 0), 3);
    EXPECT_EQ(GetPref("RemoteAutoGrabValue", 0), 9);
    EXPECT_EQ(GetPref("remoteautograb", 0), 4);
    EXPECT_EQ(GetPref("REMOTEAUTOGRAB", -1), -1);
}

TEST_F(QuarnPrefsTest, EmptyStoredTextReadsAsZeroFalseBlackEmpty) {
    doSetPref("E", "");
    EXPECT_EQ(GetPref("E", 5), 0);
    EXPECT_EQ(GetPref("E", 2.5), 0.0);
    EXPECT_FALSE(GetPref("E", true));
    EXPECT_EQ(GetPref("E", QColor(Qt::white)), QColor(0, 0, 0));
    EXPECT_EQ(GetPref("E", "def"), QString());
    EXPECT_TRUE(GetPref("E", QStringList{"x"}).isEmpty());
    EXPECT_TRUE(GetPref("E", QList<int>{1}).isEmpty());
}

TEST_F(QuarnPrefsTest, BooleanTextIsTrueOnlyForTrueInAnyCase) {
    const struct {
        const char* stored;
        bool expected;
    } cases[] = {{"True", true}, {"true", true}, {"TRUE", true},  {"False", false},
                 {"yes", false}, {"1", false},   {" True", false}};
    for (const auto& c : cases) {
        doSetPref("b", c.stored);
        EXPECT_EQ(GetPref("b", !c.expected), c.expected) << c.stored;
    }
}

TEST_F(QuarnPrefsTest, NumbersReadTheLeadingNumber) {
    const struct {
        const char* stored;
        int asInt;
        double asDouble;
    } cases[] = {{"42", 42, 42}, {"-17", -17, -17}, {"12.75", 12, 12.75},
                 {"3abc", 3, 3}, {"abc", 0, 0},     {"", 0, 0},
                 {"  8", 8, 8},  {"-0.5", 0, -0.5}, {"1e3", 1000, 1000},
                 {".5", 0, 0.5}, {"+7", 7, 7},      {"9999999999", 2147483647, 9999999999.0}};
    for (const auto& c : cases) {
        doSetPref("n", c.stored);
        EXPECT_EQ(GetPref("n", 1), c.asInt) << c.stored;
        EXPECT_DOUBLE_EQ(GetPref("n", 1.0), c.asDouble) << c.stored;
    }
}

TEST_F(QuarnPrefsTest, TypedValuesRoundTrip) {
    SetPref("i", -123456);
    EXPECT_EQ(ParsePrefData("i"), QString("-123456"));
    EXPECT_EQ(GetPref("i", 0), -123456);

    const qint64 big = 9007199254740993LL; // beyond a double's precision
    SetPref("l", big);
    EXPECT_EQ(ParsePrefData("l"), QString("9007199254740993"));
    EXPECT_EQ(GetPref("l", qint64(0)), big);

    SetPref("f", 12.0f);
    EXPECT_EQ(ParsePrefData("f"), QString("12"));
    EXPECT_FLOAT_EQ(GetPref("f", 0.0f), 12.0f);
    SetPref("d", 0.1);
    EXPECT_DOUBLE_EQ(GetPref("d", 0.0), 0.1);

    SetPref("s", QString("Grüße, \"Box\" & more"));
    EXPECT_EQ(GetPref("s", ""), QString("Grüße, \"Box\" & more"));
    SetPref("c", "plain");
    EXPECT_EQ(GetPref("c", QString()), QString("plain"));

    SetPref("col", QColor(255, 0, 0));
    EXPECT_EQ(ParsePrefData("col"), QString("&h00FF0000"));
    SetPref("col", QColor(1, 171, 205));
    EXPECT_EQ(GetPref("col", QColor()), QColor(1, 171, 205));

    SetPref("il", QList<int>{1, 22, -3});
    EXPECT_EQ(ParsePrefData("il"), "1" + kSeparator() + "22" + kSeparator() + "-3");
    EXPECT_EQ(GetPref("il", QList<int>{}), (QList<int>{1, 22, -3}));
    SetPref("il", QList<int>{});
    EXPECT_EQ(ParsePrefData("il"), QString());

    SetPref("sl", QStringList{"a", "", "c,d"});
    EXPECT_EQ(ParsePrefData("sl"), "a" + kSeparator() + kSeparator() + "c,d");
    EXPECT_EQ(GetPref("sl", QStringList{}), (QStringList{"a", "", "c,d"}));

    SetPref("v", QVariant(true));
    EXPECT_EQ(GetPref("v", QVariant(false)), QVariant(true));
    SetPref("v2", QVariant(QStringList{"x", "y"}));
    EXPECT_EQ(GetPref("v2", QVariant(QStringList{})).toStringList(), (QStringList{"x", "y"}));
    SetPref("v3", QVariant()); // nothing stores the empty text
    EXPECT_EQ(ParsePrefData("v3"), QString());
    EXPECT_FALSE(GetPref("v3", QVariant()).isValid());
}

// A list item may hold the separator or its pieces and still reads back as itself, and a list
// stored before (joined with nothing escaped) reads as it did.
TEST_F(QuarnPrefsTest, ListItemsHoldingTheSeparatorReadBackAsTheyWere) {
    const QString sep = kSeparator();
    const QString stem = sep.left(11); // codes 0 and 1, "Separat0r"
    const QChar one(1), nul(0);
    const QList<QStringList> lists = {
        {sep},
        {"a" + sep + "b", sep + sep, ""},
        {stem + one, "b"}, // ends in all of the separator but its last NUL
        {"x", sep.mid(1)},
        {stem + one + one + nul, stem + one + one, stem + one + one + one}, // what the escape writes
        {stem + nul, stem, one + QString("Separat0r") + one},
    };
    for (const QStringList& list : lists) {
        SetPref("sl", list);
        EXPECT_EQ(GetPref("sl", QStringList()), list) << list.join('|').toStdString();
        EXPECT_EQ(GetPref("sl", QVariant(QStringList())).toStringList(), list);
    }
    SetPref("sl", QStringList{stem + one, "b"});
    EXPECT_EQ(ParsePrefData("sl"), stem + one + one + sep + "b");

    const QList<QStringList> before = {
        {"plain", "a" + QString(one) + "b" + nul},
        {stem, stem + nul + one, "last" + stem + one},
    };
    for (const QStringList& list : before) {
        SetPref("old", list.join(sep));
        EXPECT_EQ(GetPref("old", QStringList()), list) << list.join('|').toStdString();
    }
}

TEST_F(QuarnPrefsTest, DatesAreSecondsSince1904OnTheLocalClock) {
    const QDateTime d(QDate(1904, 1, 2), QTime(0, 0, 10), Qt::LocalTime);
    SetPref("date", d);
    EXPECT_EQ(ParsePrefData("date"), QString("86410"));
    const QDateTime now = QDateTime::currentDateTime();
    SetPref("date", now);
    const QDateTime back = GetPref("date", QDateTime());
    EXPECT_EQ(back.toSecsSinceEpoch(), now.toSecsSinceEpoch());
}

TEST_F(QuarnPrefsTest, FolderItemsAreAbsolutePaths) {
    QTemporaryDir dir;
    SetPref("folder", QFileInfo(dir.path()));
    EXPECT_EQ(ParsePrefData("folder"), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_EQ(GetPref("folder", QFileInfo()).absoluteFilePath(), QFileInfo(dir.path()).absoluteFilePath());
    doSetPref("folder", "/no/such/place/at/all");
    EXPECT_TRUE(GetPref("folder", QFileInfo(dir.path())).filePath().isEmpty());
}

TEST_F(QuarnPrefsTest, ColoursAndHexDigits) {
    doSetPref("c", "&h00FF8000");
    EXPECT_EQ(GetPref("c", QColor()), QColor(255, 128, 0));
    const struct {
        const char* text;
        int value;
    } hex[] = {{"ff", 255}, {"FF", 255}, {"", 0}, {"g1", -15}, {"0100", 256}, {"7fffffff", 0x7fffffff}};
    for (const auto& h : hex)
        EXPECT_EQ(HexToDec(h.text), h.value) << h.text;
    EXPECT_EQ(HexStringToColor("&h00"), QColor(0, 0, 0));
    EXPECT_EQ(HexStringToColor("&h0012"), QColor(0x12, 0, 0)); // characters past the end are absent
}

TEST_F(QuarnPrefsTest, IntegerListHelpers) {
    EXPECT_EQ(JoinInteger({}, ","), QString());
    EXPECT_EQ(JoinInteger({5}, ","), QString("5"));
    EXPECT_EQ(JoinInteger({1, -2, 3}, "--"), QString("1---2--3"));
    EXPECT_EQ(SplitInteger("1,x,3", ","), (QList<int>{1, 0, 3}));
}

TEST_F(QuarnPrefsTest, FirstOfTwoEntriesIsReadAndReplaced) {
    state().PrefData = "<K>one</K><K>two</K>";
    EXPECT_EQ(GetPref("K", ""), QString("one"));
    SetPref("K", "three");
    EXPECT_EQ(text(), QByteArray("<K>three</K><K>two</K>"));
}

TEST_F(QuarnPrefsTest, ValuesThatLookLikeTagsDoNotDisturbOtherKeys) {
    SetPref("name", "evil</other><other>x");
    SetPref("other", "real");
    SetPref("name", "a<b");
    EXPECT_EQ(GetPref("other", ""), QString("real"));
    EXPECT_EQ(GetPref("name", ""), QString("a<b"));
    SetPref("other", "changed");
    EXPECT_EQ(GetPref("other", ""), QString("changed"));
    // Values holding the guard's own bytes read back as themselves.
    for (const QString& value : {QString::fromLatin1("\x01lt\x01"), QString::fromLatin1("<\x01so\x01\x01<")}) {
        SetPref("marker", value);
        EXPECT_EQ(GetPref("marker", ""), value);
    }
    // A file written without the guard keeps reading as before.
    state().PrefData = "<old>plain value</old>";
    EXPECT_EQ(GetPref("old", ""), QString("plain value"));
}

TEST_F(QuarnPrefsTest, WindowBoundsAreStoredAndRestored) {
    QWidget w;
    w.setGeometry(100, 50, 800, 600);
    SetPref("wTest", &w);
    EXPECT_EQ(ParsePrefData("wTest"), QString("100,50,800,600"));

    QWidget other;
    other.setGeometry(10, 10, 200, 100);
    GetPref("wTest", &other, true, true, true, true);
    EXPECT_EQ(other.geometry(), QRect(100, 50, 800, 600));

    QWidget partly;
    partly.setGeometry(10, 20, 200, 100);
    GetPref("wTest", &partly, false, false, true, true);
    EXPECT_EQ(partly.geometry(), QRect(10, 20, 800, 600));

    QWidget kept;
    kept.setGeometry(1, 2, 300, 200);
    controlCommandHeld = true;
    GetPref("wTest", &kept, true, true, true, true);
    EXPECT_EQ(kept.geometry(), QRect(1, 2, 300, 200));
    SetPrefWindow("wTest", &kept); // its next close stores the current bounds again
    EXPECT_EQ(ParsePrefData("wTest"), QString("1,2,300,200"));

    QWidget untouched;
    untouched.setGeometry(5, 5, 50, 50);
    controlCommandHeld = false;
    GetPref("absent", &untouched, true, true, true, true);
    EXPECT_EQ(untouched.geometry(), QRect(5, 5, 50, 50));
}

// The file read ahead on its own thread is the one the start reads: what was written after the
// read, a removed file or another file is read again.
TEST_F(QuarnPrefsTest, APreloadedFileIsTakenOnlyWhileItIsTheSame) {
    InitPrefFile(name, true);
    SetPref("n", 1);
    ASSERT_TRUE(WritePrefFile());

    reset();
    PreloadPrefFile(name, true);
    InitPrefFile(name, true);
    EXPECT_EQ(GetPref("n", 0), 1);

    // Written anew (another size) after the read ahead.
    reset();
    PreloadPrefFile(name, true);
    {
        QuarnPrefs::reset();
        InitPrefFile(name, true);
        SetPref("n", 22222);
        ASSERT_TRUE(WritePrefFile());
    }
    reset();
    InitPrefFile(name, true);
    EXPECT_EQ(GetPref("n", 0), 22222);

    // Removed after the read ahead: no file.
    reset();
    PreloadPrefFile(name, true);
    ASSERT_TRUE(QFile::remove(path()));
    reset();
    InitPrefFile(name, true);
    EXPECT_EQ(GetPref("n", 0), 0);

    // Another file, or the same one read plain, is not taken.
    InitPrefFile(name, true);
    SetPref("n", 5);
    ASSERT_TRUE(WritePrefFile());
    reset();
    PreloadPrefFile(name + "-other", true);
    InitPrefFile(name, true);
    EXPECT_EQ(GetPref("n", 0), 5);
    reset();
    PreloadPrefFile(name, false);
    InitPrefFile(name, true);
    EXPECT_EQ(GetPref("n", 0), 5);
}

TEST_F(QuarnPrefsTest, FileRoundTripIsEncipheredAndPrivate) {
    InitPrefFile(name, true);
    EXPECT_TRUE(text().isEmpty());
    SetPref("BoxesPrefsString", "Box 1,192.168.1.10,80,root,secret");
    SetPref("n", 3);
    ASSERT_TRUE(WritePrefFile());
    EXPECT_TRUE(messages.isEmpty());

    QByteArray raw;
    ASSERT_TRUE(readBytes(path(), raw));
    EXPECT_FALSE(raw.contains("secret"));
    EXPECT_FALSE(raw.contains("BoxesPrefsString"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    reset();
    InitPrefFile(name, true);
    EXPECT_EQ(GetPref("n", 0), 3);
    EXPECT_EQ(GetPref("BoxesPrefsString", ""), QString("Box 1,192.168.1.10,80,root,secret"));
    // no stray temp files beside it
    EXPECT_EQ(QDir(PrefFolder()).entryList({name + "*"}, QDir::Files).size(), 1);
}

TEST_F(QuarnPrefsTest, PlainFileWhenNotEnciphered) {
    InitPrefFile(name, false);
    SetPref("A", 1);
    ASSERT_TRUE(WritePrefFile());
    QByteArray raw;
    ASSERT_TRUE(readBytes(path(), raw));
    EXPECT_EQ(raw, QByteArray("<A>1</A>"));
}

// A text that holds bytes kept undecoded (a receiver folder named in Latin-1) is stored as those
// bytes and read back the same, through the file; what earlier versions stored as UTF-8 reads
// as it did.
TEST_F(QuarnPrefsTest, BytesThatAreNotUtf8ComeBackAsThemselves) {
    InitPrefFile(name, false);
    const QByteArray kept[] = {"/hdd/caf\xe9", "M\xfcll \"\xff\"\n2", "\xef\xbb\xbf/mark", "Gr\xc3\xbc\xc3\x9f"};
    for (int i = 0; i < int(std::size(kept)); ++i)
        SetPref(QString("kept%1").arg(i), PathBytes::decode(kept[i]));
    ASSERT_TRUE(WritePrefFile());
    QByteArray raw;
    ASSERT_TRUE(readBytes(path(), raw));
    EXPECT_TRUE(raw.contains("<kept0>/hdd/caf\xe9</kept0>")) << raw.toStdString();

    // A file of an earlier version beside them: UTF-8, and "?" where it could not keep a byte.
    ASSERT_TRUE(writeBytes(path(), raw + "<old>/hdd/Caf\xc3\xa9</old><lost>/hdd/caf?</lost>"));
    reset();
    InitPrefFile(name, false);
    for (int i = 0; i < int(std::size(kept)); ++i)
        EXPECT_EQ(PathBytes::encode(GetPref(QString("kept%1").arg(i), QString())), kept[i]) << i;
    EXPECT_EQ(GetPref("old", QString()), QString::fromUtf8("/hdd/Caf\xc3\xa9"));
    EXPECT_EQ(GetPref("lost", QString()), "/hdd/caf?");

    // A folder of the computer named so is one that is there.
    QTemporaryDir dir;
    const QString folder = PathBytes::decode(QFile::encodeName(dir.path()) + "/caf\xe9");
    ASSERT_TRUE(PathBytes::makePath(folder));
    SetPref("folder", QFileInfo(folder));
    EXPECT_EQ(PathBytes::encode(GetPref("folder", QFileInfo()).filePath()), PathBytes::encode(folder));
    ::rmdir(PathBytes::encode(folder).constData());
}

// A file that is there but cannot be used opens an empty store, as a first start does, and is
// moved aside beside it, unchanged and private as it was; the next write makes a new file.
TEST_F(QuarnPrefsTest, AFileThatCannotBeUsedIsMovedAsideUnchanged) {
    for (const PrefDamage& c : prefDamages()) {
        SCOPED_TRACE(c.what);
        // Root reads it anyway: the program's own tests run that case as another user.
        if (c.mode == 0 && ::geteuid() == 0)
            continue;
        reset();
        InitPrefFile(name, true);
        SetPref("A", 1);
        ASSERT_TRUE(WritePrefFile());
        QByteArray raw;
        ASSERT_TRUE(readBytes(path(), raw));
        const QByteArray damaged = c.damage(raw);
        ASSERT_TRUE(writeBytes(path(), damaged));
        ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), c.mode), 0);

        reset();
        state().showMessage = [this](const QString& m) { messages << m; };
        InitPrefFile(name, true);
        EXPECT_TRUE(text().isEmpty());
        EXPECT_EQ(GetPref("A", 7), 7);
        EXPECT_EQ(state().UnusableFile, path());
        const QString aside = state().SetAsideFile;
        EXPECT_TRUE(QFileInfo(aside).fileName().startsWith(name + ".unreadable-")) << aside.toStdString();
        EXPECT_EQ(QFileInfo(aside).absolutePath(), QFileInfo(path()).absolutePath());
        EXPECT_FALSE(QFile::exists(path()));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(aside).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode);
        ::chmod(QFile::encodeName(aside).constData(), 0600);
        QByteArray kept;
        ASSERT_TRUE(readBytes(aside, kept));
        EXPECT_EQ(kept, damaged);
        const QString message = UnusableFileMessage();
        EXPECT_TRUE(message.contains(path()) && message.contains(aside)) << message.toStdString();
        EXPECT_TRUE(messages.isEmpty()) << "the start tells the user, once the texts are read";

        // The quit's write makes a new file and leaves the old one where it went.
        SetPref("A", 2);
        ASSERT_TRUE(WritePrefFile());
        ASSERT_TRUE(readBytes(aside, kept));
        EXPECT_EQ(kept, damaged);
        reset();
        InitPrefFile(name, true);
        EXPECT_EQ(GetPref("A", 0), 2);
        EXPECT_TRUE(state().UnusableFile.isEmpty());
        EXPECT_TRUE(UnusableFileMessage().isEmpty());
        QFile::remove(aside);
    }
}

// The preference file's open and look, interrupted once, are made again: the settings are read.
// Where neither the open nor a look gets through (a read error of the disk), the file is one that
// could not be used, never one that is not there, which the quit's write would replace.
TEST_F(QuarnPrefsTest, AnInterruptedOrFailedOpenNeverTakesTheFileForNone) {
    SKIP_WITHOUT_READ_FAULTS();
    InitPrefFile(name, true);
    SetPref("A", 1);
    ASSERT_TRUE(WritePrefFile());
    QByteArray written;
    ASSERT_TRUE(readBytes(path(), written));
    const struct {
        const char* what;
        const char* syscalls;
        const char* error;
        bool firstOnly;
        bool read;
    } cases[] = {
        {"open interrupted once", "openat", "EINTR", true, true},
        {"look interrupted once", "fstat,newfstatat,statx", "EINTR", true, true},
        {"neither open nor look gets through", "openat,fstat,newfstatat,statx", "EIO", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int result = ReadFault::runFailing(path(), c.syscalls, c.error, c.firstOnly, [&]() -> int {
            reset();
            InitPrefFile(name, true);
            const bool read = GetPref("A", 7) == 1 && state().UnusableFile.isEmpty();
            if (read != c.read) {
                std::fprintf(stderr, "read %d, A %d, unusable \"%s\"\n", int(read), int(GetPref("A", 7)),
                             qPrintable(state().UnusableFile));
                return 1;
            }
            if (!read && state().UnusableFile != path())
                return 2;
            return 0;
        });
        EXPECT_RAN_WITH_READ_FAULT(result);
        // What was set aside is the file as it was.
        const QDir folder(PrefFolder());
        const QStringList aside = folder.entryList({name + ".unreadable-*"}, QDir::Files);
        QByteArray kept;
        if (c.read) {
            EXPECT_TRUE(aside.isEmpty());
        } else {
            ASSERT_EQ(aside.size(), 1);
            ASSERT_TRUE(readBytes(folder.filePath(aside.first()), kept));
            EXPECT_EQ(kept, written);
            ASSERT_TRUE(QFile::rename(folder.filePath(aside.first()), path()));
        }
    }
}

// A second file set aside in the same second takes another name: the first one stays. One that
// cannot be moved (the folder takes no new names) is never written over.
TEST_F(QuarnPrefsTest, AFileSetAsideNeverReplacesAnotherAndOneThatStaysIsNeverWrittenOver) {
    ASSERT_TRUE(writeBytes(path(), "first"));
    InitPrefFile(name, true);
    const QString first = state().SetAsideFile;
    ASSERT_TRUE(writeBytes(path(), "second"));
    InitPrefFile(name, true);
    const QString second = state().SetAsideFile;
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    QByteArray kept;
    ASSERT_TRUE(readBytes(first, kept));
    EXPECT_EQ(kept, "first");
    ASSERT_TRUE(readBytes(second, kept));
    EXPECT_EQ(kept, "second");

    if (::geteuid() != 0) {
        QTemporaryDir dir;
        const QByteArray saved = qgetenv("VELTRANO_CONFIG_DIR");
        qputenv("VELTRANO_CONFIG_DIR", QFile::encodeName(dir.path()));
        ASSERT_TRUE(writeBytes(dir.filePath(name), "damaged"));
        ::chmod(QFile::encodeName(dir.path()).constData(), 0500);
        InitPrefFile(name, true);
        EXPECT_EQ(state().UnusableFile, dir.filePath(name));
        EXPECT_TRUE(state().SetAsideFile.isEmpty());
        EXPECT_TRUE(UnusableFileMessage().contains(dir.filePath(name)));
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        SetPref("A", 1);
        EXPECT_FALSE(WritePrefFile());
        EXPECT_TRUE(messages.isEmpty()) << "the start said so";
        ASSERT_TRUE(readBytes(dir.filePath(name), kept));
        EXPECT_EQ(kept, "damaged");
        qputenv("VELTRANO_CONFIG_DIR", saved);
    }
}

// What writes cut off by a kill left beside the file goes; nothing else, not even a near name.
TEST_F(QuarnPrefsTest, LeftoverWritesOfTheFileAreRemovedByTheirExactName) {
    const QDir folder(PrefFolder());
    const QStringList leftovers{name + ".Ab3dE9", name + ".zzzzzz", name + ".000000"};
    const QStringList others{name + ".Ab3dE", name + ".Ab3dE9x", name + ".Ab-dE9", name + ".unreadable-2024",
                             "other-" + name + ".Ab3dE9", name,
                             // a line break after or among the characters
                             name + ".Ab3dE9\n", name + ".Ab3dE\n", name + ".Ab3d\r\n", name + ".Ab\ndE"};
    for (const QString& file : leftovers + others)
        ASSERT_TRUE(writeBytes(folder.filePath(file), "x")) << file.toStdString();
    // A link of that name, and a folder, are nobody's write.
    ASSERT_TRUE(QFile::link(folder.filePath(name), folder.filePath(name + ".Link01")));
    ASSERT_TRUE(folder.mkdir(name + ".Fold01"));

    RemoveLeftoverWrites(name);
    for (const QString& file : leftovers)
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(file))) << file.toStdString();
    for (const QString& file : others + QStringList{name + ".Link01", name + ".Fold01"})
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(file))) << file.toStdString();

    for (const QString& file : others + QStringList{name + ".Link01"})
        QFile::remove(folder.filePath(file));
    folder.rmdir(name + ".Fold01");
}

TEST_F(QuarnPrefsTest, KeyIsASetting) {
    InitPrefFile(name, true);
    SetPref("A", 1);
    state().MyPassWord = "site specific";
    ASSERT_TRUE(WritePrefFile());
    reset();
    InitPrefFile(name, true); // default key: cannot read it, and sets it aside
    EXPECT_EQ(GetPref("A", 0), 0);
    ASSERT_TRUE(QFile::rename(state().SetAsideFile, path()));
    reset();
    state().MyPassWord = "site specific";
    InitPrefFile(name, true);
    EXPECT_EQ(GetPref("A", 0), 1);
}

TEST_F(QuarnPrefsTest, FailedWriteKeepsTheOldFileAndSaysSo) {
    InitPrefFile(name, true);
    SetPref("A", 1);
    ASSERT_TRUE(WritePrefFile());
    QByteArray before;
    ASSERT_TRUE(readBytes(path(), before));

    // The rename onto a non-empty folder fails after the new content was written.
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/target/inner");
    state().PrefFile = dir.path() + "/target";
    SetPref("A", 2);
    EXPECT_FALSE(WritePrefFile());
    EXPECT_EQ(messages, QStringList{"Could not write PrefFile"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0); // temp removed

    // A folder that does not take new files.
    if (::geteuid() != 0) {
        QTemporaryDir ro;
        const QString file = ro.path() + "/x.pref";
        state().PrefFile = file;
        ASSERT_TRUE(WritePrefFile());
        QByteArray old;
        ASSERT_TRUE(readBytes(file, old));
        ::chmod(QFile::encodeName(ro.path()).constData(), 0500);
        SetPref("A", 3);
        EXPECT_FALSE(WritePrefFile());
        ::chmod(QFile::encodeName(ro.path()).constData(), 0700);
        QByteArray now;
        ASSERT_TRUE(readBytes(file, now));
        EXPECT_EQ(now, old);
    }

    QByteArray after;
    ASSERT_TRUE(readBytes(path(), after));
    EXPECT_EQ(after, before);
}

TEST_F(QuarnPrefsTest, OptionAtOpenOffersToDeleteTheFile) {
    InitPrefFile(name, true);
    SetPref("A", 1);
    ASSERT_TRUE(WritePrefFile());

    optionHeld = true;
    answerYes = false;
    state().PrefData.clear();
    InitPrefFile(name, true);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(GetPref("A", 0), 1);
    EXPECT_TRUE(QFile::exists(path()));

    answerYes = true;
    state().PrefData.clear();
    InitPrefFile(name, true);
    EXPECT_EQ(questions, 2);
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(GetPref("A", 0), 0);

    optionHeld = false;
    InitPrefFile(name, true);
    EXPECT_EQ(questions, 2);
}

TEST_F(QuarnPrefsTest, StoreWorksInMemoryBeforeOpening) {
    SetPref("x", 4);
    EXPECT_EQ(GetPref("x", 0), 4);
    EXPECT_FALSE(WritePrefFile()); // no file chosen yet
}

} // namespace QuarnPrefs
