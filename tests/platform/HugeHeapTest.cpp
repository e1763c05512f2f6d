/*
 * Checks the restart from outside: the test starts its own binary as a child for each setting of
 * GLIBC_TUNABLES, and the child appends what it sees to a log file. Comparing the whole log shows
 * how often the child started and what environment it ended with.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sys/HugeHeap.h"

namespace {
std::string envText(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "(none)";
}
} // namespace

// Run by the test below in a child of its own: logs what it sees before and after the restart.
TEST(HugeHeap, DISABLED_Child) {
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    // Arguments end in NUL bytes here; passing them on unchanged keeps the gtest filter, so the
    // restarted process runs this same test again.
    for (std::string arg; std::getline(cmdline, arg, '\0');)
        args.push_back(arg);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    // The pointers refer into args, which must stay unchanged until the restart call.
    argv.push_back(nullptr);
    std::FILE* log = std::fopen(std::getenv("HUGE_HEAP_LOG"), "a");
    ASSERT_TRUE(log);
    std::fprintf(log, "start %s\n", envText("GLIBC_TUNABLES").c_str());
    // Closed first, so the line is on file even if the call below does not return.
    std::fclose(log);
    HugeHeap::restartWithHugePages(argv.data());
    log = std::fopen(std::getenv("HUGE_HEAP_LOG"), "a");
    std::fprintf(log, "run %s %s\n", envText("GLIBC_TUNABLES").c_str(), envText("VELTRANO_TUNABLES_BEFORE").c_str());
    std::fclose(log);
}

TEST(HugeHeap, RestartsOnceAskingForHugePagesAndHandsTheUsersSettingOn) {
    if (!HugeHeap::available())
        GTEST_SKIP() << "transparent huge pages are off on this machine";
    struct Case {
        const char* tunables; // nullptr: not set
        QString log;
    };
    // With nothing set, the first start logs (none), the second sees hugetlb=1, and by "run" the
    // variable is unset again.
    const Case cases[] = {
        {nullptr, "start (none)\nstart glibc.malloc.hugetlb=1\nrun (none) (none)\n"},
        {"glibc.malloc.check=0",
         "start glibc.malloc.check=0\nstart glibc.malloc.check=0:glibc.malloc.hugetlb=1\n"
         "run glibc.malloc.check=0 (none)\n"},
        // The user's own choice stands: no restart.
        {"glibc.malloc.hugetlb=0", "start glibc.malloc.hugetlb=0\nrun glibc.malloc.hugetlb=0 (none)\n"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString logPath = dir.filePath("log");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Settings inherited from the shell running the tests would change the expected logs.
        env.remove("GLIBC_TUNABLES");
        env.remove("VELTRANO_TUNABLES_BEFORE");
        if (c.tunables)
            env.insert("GLIBC_TUNABLES", c.tunables);
        env.insert("HUGE_HEAP_LOG", logPath);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QFile::symLinkTarget("/proc/self/exe"),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=HugeHeap.DISABLED_Child"});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
        QFile log(logPath);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(log.readAll()), c.log) << (c.tunables ? c.tunables : "(none)");
    }
}
