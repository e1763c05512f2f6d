// One user bouquet file: read, written, read again.
#include "ChannelFuzz.h"

FUZZ_TARGET(userbouquet) {
    const bool radio = size > 0 && (data[0] & 2);
    Fuzz::freshModel(data, size);
    const QString folder = Fuzz::scratchFolder();
    const QString name = radio ? QStringLiteral("userbouquet.x.radio") : QStringLiteral("userbouquet.x.tv");
    Fuzz::writeFile(folder + QLatin1Char('/') + name, Fuzz::bytes(data, size));
    auto bouquet = std::make_shared<Bouquet>();
    if (!BouquetsModule::GetNameAndChannelsFromBouquetFile(folder + QLatin1Char('/') + name, *bouquet))
        return 0;
    for (const auto& entry : bouquet->Channels) {
        entry->isRenamed();
        entry->RenamedServiseReverence();
        BouquetsModule::CleanedServiceReference(entry->Service);
        ServiceModul::isIPTV(entry->Service);
        ServiceModul::isSubChannel(entry->Service);
    }
    bouquet->ChannelCount();
    bouquet->Service = Dreambox::isEnigma1()
                           ? QStringLiteral("4097:7:0:1:0:0:0:0:0:0:/var/tuxbox/config/enigma/") + name
                           : QStringLiteral("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"") + name +
                                 QStringLiteral("\" ORDER BY bouquet");
    (radio ? Dreambox::state().UserRadioBouquet : Dreambox::state().UserTvBouquet) = {bouquet};
    Fuzz::saveAndReadBack([](const QString& out) {
        if (Dreambox::isEnigma1()) {
            BouquetsModule::OpenEplTvRadioFile(out, QStringLiteral("tv"));
            BouquetsModule::OpenEplTvRadioFile(out, QStringLiteral("radio"));
        } else {
            BouquetsModule::OpenBouqetsTvRadioFile(out, QStringLiteral("tv"));
            BouquetsModule::OpenBouqetsTvRadioFile(out, QStringLiteral("radio"));
        }
    });
    return 0;
}
