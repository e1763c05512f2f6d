// A bouquet file that both bouquet lists name.
#include "ChannelsTestSupport.h"

namespace {

using namespace BouquetsModule;

using SharedBouquetFileTest = ChannelsTest;

// Read without a "#NAME" line, the two bouquets of one file show the names of their list lines.
// A rename of either is the name the file is written with, and both show it after the next open.
TEST_F(SharedBouquetFileTest, ARenameOfEitherCopyOfAFileWithoutANameIsWritten) {
    const QByteArray line = "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.s.tv\" ORDER BY bouquet";
    const QByteArray entry = "#SERVICE 1:0:19:283D:3FB:1:C00000:0:0:0:\n";
    for (const bool radio : {false, true}) {
        SCOPED_TRACE(radio ? "radio copy renamed" : "TV copy renamed");
        const QString folder = makeFolder(
            radio ? "radio" : "tv", {{"lamedb", "eDVB services /4/\ntransponders\nend\nservices\nend\n"},
                                     {"bouquets.tv", line + ":TV name\n"},
                                     {"bouquets.radio", line + ":Radio name\n"},
                                     {"userbouquet.s.tv", entry}});
        auto& box = Dreambox::state();
        OpenSettingsFolder(folder, false);
        ASSERT_TRUE(host.sheets.isEmpty()) << host.sheets.join("; ").toStdString();
        ASSERT_EQ(box.UserTvBouquet.size(), 1);
        ASSERT_EQ(box.UserRadioBouquet.size(), 1);
        ASSERT_EQ(box.UserTvBouquet.first()->Name, "TV name");
        ASSERT_EQ(box.UserRadioBouquet.first()->Name, "Radio name");

        (radio ? box.UserRadioBouquet : box.UserTvBouquet).first()->Name = "Renamed";
        ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
        ASSERT_TRUE(SaveUserSettings(folder));
        EXPECT_EQ(readBytes(folder + "/userbouquet.s.tv"), "#NAME Renamed\n" + entry);

        OpenSettingsFolder(folder, false);
        ASSERT_EQ(box.UserTvBouquet.size(), 1);
        ASSERT_EQ(box.UserRadioBouquet.size(), 1);
        EXPECT_EQ(box.UserTvBouquet.first()->Name, "Renamed");
        EXPECT_EQ(box.UserRadioBouquet.first()->Name, "Renamed");
    }
}

} // namespace
