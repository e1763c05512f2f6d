// File › Save, pressed as the user presses it in the running program, of a settings folder that is
// the root of an exFAT stick (blind to letter case) holding an older set spelled as another tool
// spells it: every file of the set is there after, once, with what the program writes for the
// model, and nothing beside it. The stick is mounted in a namespace of a child; the program runs
// in a run of this binary started there.
#include "SavesByKey.h"
#include "support/Focus.h"
#include "ui/DropOnRowListbox.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The stick's root, set in the child run.
const char kStick[] = "VELTRANO_CASE_BLIND_STICK";

QByteArray stickIndexLine(const QByteArray& file) {
    return "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + file + "\" ORDER BY bouquet\n";
}

QByteArray stickBouquet(const QByteArray& name) {
    return "#NAME " + name +
           "\n#SERVICE 1:0:1:110:3070:13E:820000:0:0:0:\n#SERVICE 1:0:1:111:3070:13E:820000:0:0:0:\n";
}

// An older set on the stick, spelled as another tool spells it.
QMap<QString, QByteArray> olderSetOnStick() {
    return {{"LAMEDB", "eDVB services /4/\ntransponders\n00820000:3070:013e\n"
                       "\ts 12188000:27500000:1:3:130:2:0:1:2:2:2:0:0:1\n/\nend\nservices\n"
                       "0110:00820000:3070:013e:1:0:0\nNova\np:Test\n"
                       "0111:00820000:3070:013e:1:0:0\nMega\np:Test\nend\n"},
            {"Satellites.xml", "<?xml version=\"1.0\" ?>\n<satellites>\n<!-- old -->\n</satellites>\n"},
            {"Bouquets.tv", "#NAME User - bouquets (TV)\n" + stickIndexLine("userbouquet.x.tv") +
                                stickIndexLine("userbouquet.y.tv")},
            {"bouquets.radio", "#NAME User - bouquets (Radio)\n"},
            {"USERBOUQUET.X.TV", stickBouquet("X")},
            {"userbouquet.y.tv", stickBouquet("Y")}};
}

// The files of a folder by their names in lower case, a name that comes twice so kept as
// "<name> twice"; folders and hidden items too.
QMap<QString, QByteArray> filesByFoldedName(const QString& folder) {
    QMap<QString, QByteArray> out;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString folded = name.toLower();
        QFile f(folder + "/" + name);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(not a file)");
        out.insert(out.contains(folded) ? folded + " twice" : folded, bytes);
    }
    return out;
}

QString describedFiles(const QMap<QString, QByteArray>& files) {
    QStringList out;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        out << it.key() + " (" + QString::number(it.value().size()) + " bytes)";
    return out.join(", ");
}

// The model as the panes hold it: each bouquet's name and entries, and the services.
QString modelText() {
    QStringList out;
    for (const auto& b : Dreambox::state().UserTvBouquet + Dreambox::state().UserRadioBouquet) {
        QStringList entries;
        for (const auto& c : b->Channels)
            entries << c->Name;
        out << b->Name + ": " + entries.join("; ");
    }
    for (const auto& s : ServiceModul::state().myServices)
        out << s->Name;
    return out.join("\n");
}

TEST(SaveByKeyOnACaseBlindStick, LeavesEveryFileOfTheSetOnce) {
    if (qEnvironmentVariableIsSet(kStick))
        return;
    expectPassedOnCaseBlindStick(kStick, "SaveByKeyOnACaseBlindStickInChild.*");
}

class SaveByKeyOnACaseBlindStickInChild : public AppWithReceiver {};

TEST_F(SaveByKeyOnACaseBlindStickInChild, PressesSaveAndReadsTheStick) {
    const QString stick = qEnvironmentVariable(kStick);
    // Only in the child run of SaveByKeyOnACaseBlindStick.
    if (stick.isEmpty())
        return;
    const auto older = olderSetOnStick();
    for (auto it = older.cbegin(); it != older.cend(); ++it) {
        QFile f(stick + "/" + it.key());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(it.value()) == it.value().size())
            << qPrintable(it.key());
    }

    wMain* main = wMain::instance();
    wBouquets* bouquets = bouquetEditorShown(main);
    ASSERT_TRUE(bouquets);
    wBouquets::hooks().askText = [](const QString&, const QString&, const QString&,
                                    int) -> std::optional<QString> { return QStringLiteral("Stick marker"); };
    ASSERT_TRUE(openedWithTheButton(bouquets, stick));
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    DropOnRowListbox* list = bouquets->lbUserBouquet;
    ASSERT_EQ(list->ListCount(), 2);
    // A marker put into X (whose file is spelled in capitals), and Y removed, as the user does.
    list->setListIndex(0);
    settle();
    ASSERT_EQ(bouquets->lbUserChannels->ListCount(), 2);
    bouquets->lbUserChannels->setListIndex(1);
    settle();
    ASSERT_TRUE(bouquets->bbInsertMarker->isEnabled());
    QTest::mouseClick(bouquets->bbInsertMarker, Qt::LeftButton);
    settle();
    list->setListIndex(1);
    QTest::mouseClick(bouquets->bbRemoveUserBouquet, Qt::LeftButton);
    settle();
    ASSERT_TRUE(main->isWindowModified());
    const QString model = modelText();
    ASSERT_TRUE(model.contains("Stick marker") && !model.contains("Y:")) << model.toStdString();

    ASSERT_TRUE(activateWithFocus(main, list));
    QTest::keyClick(main->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    settle();
    // A save at a mount point tells, once, how it went file by file; nothing else is said.
    ASSERT_TRUE(waitUntil([&] {
        settle();
        settle();
        return !messages.isEmpty() && !messageBoxShowing();
    }));
    ASSERT_EQ(messages.size(), 1) << messages.join("\n---\n").toStdString();
    EXPECT_TRUE(messages.first().contains("was saved file by file")) << messages.first().toStdString();
    EXPECT_FALSE(main->isWindowModified()) << "the edit is still unsaved";
    messages.clear();

    // What the program writes for this model on an ordinary disk.
    QTemporaryDir ordinary;
    ASSERT_TRUE(BouquetsModule::SaveUserSettings(ordinary.path()));
    const auto expected = filesByFoldedName(ordinary.path());
    ASSERT_TRUE(expected.contains("lamedb") && expected.contains("satellites.xml") &&
                expected.contains("bouquets.tv") && expected.contains("bouquets.radio") &&
                expected.contains("userbouquet.x.tv") && !expected.contains("userbouquet.y.tv"))
        << describedFiles(expected).toStdString();
    EXPECT_TRUE(expected.value("userbouquet.x.tv").contains("Stick marker"));
    const auto onStick = filesByFoldedName(stick);
    EXPECT_EQ(onStick, expected) << "the stick holds: " << describedFiles(onStick).toStdString()
                                 << "\nan ordinary disk: " << describedFiles(expected).toStdString();

    // Opened again with the Open button, the stick gives the model back.
    QTest::mouseClick(bouquets->bbOpenSettingsFolder, Qt::LeftButton);
    settle();
    settle();
    EXPECT_EQ(modelText(), model);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n---\n").toStdString();
}

} // namespace
