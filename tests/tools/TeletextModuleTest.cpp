// The teletext window's web view comes from a module of its own: a window that says so where
// the module cannot be loaded, and no other binary that maps the web engine.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <elf.h>

#include "support/ReceiverStateTest.h"
#include "support/Wait.h"

#include "tools/wTeletext.h"

namespace {

// The libraries an ELF file names as needed (DT_NEEDED); empty for what is no 64-bit ELF file.
QStringList neededLibraries(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    const uchar* data = file.map(0, size);
    if (!data || size < qint64(sizeof(Elf64_Ehdr)))
        return {};
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(data);
    if (memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64 ||
        header->e_phoff + qint64(header->e_phnum) * sizeof(Elf64_Phdr) > quint64(size))
        return {};
    const auto* segments = reinterpret_cast<const Elf64_Phdr*>(data + header->e_phoff);
    const Elf64_Phdr* dynamic = nullptr;
    for (int i = 0; i < header->e_phnum; ++i)
        if (segments[i].p_type == PT_DYNAMIC)
            dynamic = &segments[i];
    if (!dynamic || dynamic->p_offset + dynamic->p_filesz > quint64(size))
        return {};
    // The string table is named by its address; the loaded segments give its place in the file.
    const auto fileOffset = [&](quint64 address) -> qint64 {
        for (int i = 0; i < header->e_phnum; ++i) {
            const Elf64_Phdr& s = segments[i];
            if (s.p_type == PT_LOAD && address >= s.p_vaddr && address < s.p_vaddr + s.p_filesz)
                return qint64(s.p_offset + (address - s.p_vaddr));
        }
        return -1;
    };
    const auto* entries = reinterpret_cast<const Elf64_Dyn*>(data + dynamic->p_offset);
    const qsizetype count = qsizetype(dynamic->p_filesz / sizeof(Elf64_Dyn));
    qint64 strings = -1;
    for (qsizetype i = 0; i < count && entries[i].d_tag != DT_NULL; ++i)
        if (entries[i].d_tag == DT_STRTAB)
            strings = fileOffset(entries[i].d_un.d_ptr);
    QStringList needed;
    for (qsizetype i = 0; strings >= 0 && i < count && entries[i].d_tag != DT_NULL; ++i) {
        const qint64 at = strings + qint64(entries[i].d_un.d_val);
        if (entries[i].d_tag == DT_NEEDED && at < size)
            needed << QString::fromLatin1(reinterpret_cast<const char*>(data + at),
                                          int(qstrnlen(reinterpret_cast<const char*>(data + at), size_t(size - at))));
    }
    return needed;
}

class TeletextModule : public ReceiverStateTest {
protected:
    void TearDown() override {
        wTeletext::setModuleFile(QString());
        ReceiverStateTest::TearDown();
    }
};

} // namespace

// A missing module, and a file that is none: the window opens, says so in place of the page,
// and closes as ever.
TEST_F(TeletextModule, SaysSoWhereTheWebViewCannotBeLoaded) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile notAModule(dir.filePath("veltrano-webview.so"));
    ASSERT_TRUE(notAModule.open(QIODevice::WriteOnly));
    notAModule.write("not a library\n");
    notAModule.close();
    for (const QString& module : {dir.filePath("missing/veltrano-webview.so"), notAModule.fileName()}) {
        SCOPED_TRACE(module.toStdString());
        wTeletext::setModuleFile(module);
        QPointer<wTeletext> t = wTeletext::instance();
        t->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(t));
        EXPECT_TRUE(t->loaded());
        EXPECT_EQ(t->view(), nullptr);
        auto* message = qobject_cast<QLabel*>(t->HTMLViewer1);
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->isVisible());
        EXPECT_TRUE(message->text().startsWith("The teletext cannot be shown")) << message->text().toStdString();
        EXPECT_TRUE(message->text().contains(QFileInfo(module).fileName())) << message->text().toStdString();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : t.data(), Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return t.isNull(); }));
    }
}

// Only the module links the web engine: not the program, not the tests, not the benchmarks
// built beside them.
TEST(WebViewModule, NothingElseLinksTheWebEngine) {
    const QStringList module = neededLibraries(wTeletext::moduleFile());
    EXPECT_FALSE(module.filter("libQt6WebEngineWidgets").isEmpty()) << module.join(' ').toStdString();

    QStringList binaries = {QStringLiteral(VELTRANO_BINARY), QCoreApplication::applicationFilePath()};
    const QDir bench(QFileInfo(QStringLiteral(VELTRANO_BINARY)).absolutePath() + "/../bench");
    for (const QFileInfo& f : bench.entryInfoList({"bench_*"}, QDir::Files | QDir::Executable))
        binaries << f.absoluteFilePath();
    for (const QString& binary : binaries) {
        const QStringList needed = neededLibraries(binary);
        // Each is read (the start benchmark's driver alone links no Qt).
        if (!binary.endsWith("/bench_start")) {
            EXPECT_FALSE(needed.filter("libQt6Widgets").isEmpty())
                << binary.toStdString() << ": " << needed.join(' ').toStdString();
        }
        EXPECT_TRUE(needed.filter("WebEngine").isEmpty())
            << binary.toStdString() << ": " << needed.join(' ').toStdString();
    }
}

// `cmake --install` puts the module in the program's own folder of libraries, beside bin/.
TEST(WebViewModule, IsInstalledWithTheProgram) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QDir build = QFileInfo(QStringLiteral(VELTRANO_BINARY)).absoluteDir();
    build.cdUp();
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start("cmake", {"--install", build.path(), "--prefix", prefix.path()});
    ASSERT_TRUE(install.waitForFinished(-1));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    QStringList found;
    for (QDirIterator it(prefix.path(), {QFileInfo(wTeletext::moduleFile()).fileName()}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        found << QDir(prefix.path()).relativeFilePath(it.next());
    ASSERT_EQ(found.size(), 1) << found.join(' ').toStdString();
    EXPECT_TRUE(found.first().startsWith("lib")) << found.first().toStdString();
    EXPECT_TRUE(found.first().endsWith("/veltrano/veltrano-webview.so")) << found.first().toStdString();
    EXPECT_TRUE(QFileInfo(prefix.filePath("bin/veltrano")).isExecutable());
}
