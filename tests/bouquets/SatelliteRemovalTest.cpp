// Removing the services of chosen satellites.
#include "bouquets/SatelliteRemoval.h"

#include "channels/ServiceModul.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// Builds services for the removal and checks it by the names that remain. The satellite name is
// Astra at position 192 and otherwise the first word, so "DVB-C a" belongs to DVB-C.
std::shared_ptr<DbService> at(const QString& name, double position) {
    auto s = std::make_shared<DbService>();
    s->UpperRow = "1:00c00000:1:1:1:0";
    s->Name = name;
    s->SatName = position == 192 ? QStringLiteral("Astra") : name.section(' ', 0, 0);
    s->SatPosition = position;
    return s;
}

TEST(SatelliteRemovalTest, PositionSortKeys) {
    const struct {
        double position;
        // The digits are padded to three after the sign, so -50 gives "-050"; longer numbers stay
        // whole.
        const char* key;
    } cases[] = {{192, "192"}, {-50, "-050"}, {15, "015"}, {-4370, "-4370"}, {0, "000"}, {1000, "1000"}};
    for (const auto& c : cases)
        EXPECT_EQ(SatelliteRemoval::positionSortKey(c.position), c.key) << c.position;
}

TEST(SatelliteRemovalTest, ARowRemovesEveryPositionUnderItsName) {
    // The service list is shared by the whole program, hence the reset before and after.
    ServiceModul::reset();
    auto& services = ServiceModul::state().myServices;
    services = {at("DVB-C a", 0), at("One", 192), at("DVB-C b", 15), at("DVB-T a", 3),
                at("DVB-C c", -1), at("DVB-T b", -4370), at("Two", 192)};
    // Case does not matter: "dvb-c" takes positions 0, 15 and -1, "DVB-T" takes 3 and -4370, five
    // in all.
    EXPECT_EQ(SatelliteRemoval::removeServicesOf({"dvb-c", "DVB-T"}), 5);
    QStringList left;
    for (const auto& s : services)
        left << s->Name;
    EXPECT_EQ(left, (QStringList{"One", "Two"}));
    EXPECT_EQ(SatelliteRemoval::removeServicesOf({}), 0);
    ServiceModul::reset();
}

} // namespace
