// satellites.xml: the satellite list and the names of positions, and the services that get them.
#include "ChannelFuzz.h"

#include <algorithm>

FUZZ_TARGET(satellites_xml) {
    Fuzz::freshModel(data, size);
    const QString xml = ChannelFiles::decode(Fuzz::bytes(data, size));
    const auto list = ServiceModul::ParseSatellitesXml(xml);
    ServiceModul::state().mySatellitesXML = xml;
    // Services on a few positions, named from this list.
    const QString db = QStringLiteral("eDVB services /4/\ntransponders\nend\nservices\n"
                                      "0001:00c00000:0001:0001:1:0\nA\np:x\n"
                                      "0002:0e080000:0001:0001:1:0\nB\np:x\n"
                                      "0003:ffff0000:0001:0001:1:0\nC\np:x\nend\n");
    FUZZ_CHECK(ServiceModul::GetAllServicesFromText(db, false));
    for (const auto& sat : list) {
        ServiceModul::GetSatNameFromSatPosition(qint32(std::clamp(sat->Position, -1e6, 1e6)));
        sat->SatPositionString();
    }
    // Saved as it was read.
    const QString folder = Fuzz::scratchFolder();
    FUZZ_CHECK(BouquetsModule::SaveSatellitesXml(folder));
    FUZZ_CHECK(ChannelFiles::decode(Fuzz::readFile(folder + QStringLiteral("/satellites.xml"))) == xml);
    return 0;
}
