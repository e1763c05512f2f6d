// The text editors the desktop offers: desktop entries that open text/plain, the user's default
// from mimeapps.list, and $VISUAL/$EDITOR for a terminal.
#include "platform/sys/DesktopEditors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A failed ASSERT leaves only this helper; the calling test runs on, marked as failed.
void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The localized name and the action group's Name are decoys: neither may replace the entry's own
// name. The extra lines go before the action group, so they still belong to the main one.
QByteArray entry(const char* name, const char* exec, const char* types, const char* extra = "") {
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nName[de]=Lokal\nExec=" + exec +
           "\nMimeType=" + types + "\n" + extra + "[Desktop Action new]\nName=Other\n";
}

// Lays out a user and a system applications folder, the user's first, of which three editors
// should remain: the viewer lacks text/plain, one entry is NoDisplay, and one names a TryExec
// program that is not there.
struct EditorsFromFolders : ::testing::Test {
    void SetUp() override {
        const QString user = dir.filePath("user/applications"), system = dir.filePath("system/applications");
        write(system + "/org.example.Writer.desktop", entry("Writer", "writer %F", "text/plain;text/x-c;"));
        // An entry in a subfolder has the folder in its id, joined by a dash: kde/kwrite.desktop
        // is kde-kwrite, as the default list below names it.
        write(system + "/kde/kwrite.desktop", entry("KWrite", "/usr/bin/kwrite %U", "text/plain;"));
        write(system + "/vim.desktop", entry("Vim", "vim %F", "text/plain;", "Terminal=true\n"));
        write(system + "/viewer.desktop", entry("Viewer", "viewer %f", "image/png;"));
        write(system + "/hidden.desktop", entry("Hidden", "hidden %f", "text/plain;", "NoDisplay=true\n"));
        write(system + "/gone.desktop", entry("Gone", "gone %f", "text/plain;", "TryExec=/nonexistent/gone\n"));
        // The user's own entry of an id hides the system's.
        write(user + "/org.example.Writer.desktop", entry("My Writer", "writer --new %F", "text/plain;"));
        // The first default has no entry, so the next one that exists must win; the added
        // association of vim must not make it the default.
        write(dir.filePath("config/mimeapps.list"),
              "[Added Associations]\ntext/plain=vim.desktop;\n[Default Applications]\n"
              "text/plain=missing.desktop;kde-kwrite.desktop;\n");
        DesktopEditors::setFoldersForTest({user, system}, {dir.filePath("config")});
    }
    // The folders and the environment belong to the whole process, so they are cleared for the
    // tests that follow.
    void TearDown() override {
        DesktopEditors::setFoldersForTest({}, {});
        qunsetenv("VISUAL");
        qunsetenv("EDITOR");
    }
    QTemporaryDir dir;
};

// One line per editor, name|key with |default appended, so that a single comparison covers order,
// keys and the default.
QStringList described(const QList<DesktopEditors::Editor>& editors) {
    QStringList out;
    for (const auto& e : editors)
        out << e.name + "|" + e.key + (e.isDefault ? "|default" : "");
    return out;
}

TEST_F(EditorsFromFolders, DefaultFirstThenByNameThenTheTerminalEditorsOfTheEnvironment) {
    // The arguments stay in the key, but the name shown is the command alone.
    qputenv("VISUAL", "micro -mouse false");
    qputenv("EDITOR", "vim"); // a desktop entry offers it already
    EXPECT_EQ(described(DesktopEditors::textEditors()),
              (QStringList{"KWrite|kde-kwrite|default", "My Writer|org.example.Writer", "Vim|vim",
                           "micro|terminal:micro -mouse false"}));
}

TEST_F(EditorsFromFolders, NoDefaultWhenTheListNamesNoEditorThatIsThere) {
    // Opening the file for writing truncates it, so the usable default and the added association
    // from SetUp are gone.
    write(dir.filePath("config/mimeapps.list"), "[Default Applications]\ntext/plain=missing.desktop\n");
    const QList<DesktopEditors::Editor> editors = DesktopEditors::textEditors();
    // KWrite, the user's Writer and Vim are still offered; only the default mark goes.
    ASSERT_EQ(editors.size(), 3);
    for (const auto& e : editors)
        EXPECT_FALSE(e.isDefault) << e.name.toStdString();
}

} // namespace
