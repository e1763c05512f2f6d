// The bouquet lists of a folder: Enigma2 index files or Enigma1 .epl lists with the bouquet
// files they name. Input: the TV list, the radio list and three bouquet files, separated by
// lines "----"; the files are "userbouquet.a.tv", "userbouquet.b.tv" and "userbouquet.c.radio".
#include "ChannelFuzz.h"

namespace {

void readLists(const QString& folder) {
    const bool e1 = Dreambox::isEnigma1();
    for (const QString& kind : {QStringLiteral("tv"), QStringLiteral("radio")}) {
        if (e1)
            BouquetsModule::OpenEplTvRadioFile(folder, kind);
        else
            BouquetsModule::OpenBouqetsTvRadioFile(folder, kind);
    }
}

} // namespace

FUZZ_TARGET(bouquet_lists) {
    Fuzz::freshModel(data, size);
    const QList<QByteArray> files = Fuzz::parts(Fuzz::bytes(data, size), 5);
    const QString folder = Fuzz::scratchFolder();
    const bool e1 = Dreambox::isEnigma1();
    Fuzz::writeFile(folder + (e1 ? "/userbouquets.tv.epl" : "/bouquets.tv"), files.at(0));
    Fuzz::writeFile(folder + (e1 ? "/userbouquets.radio.epl" : "/bouquets.radio"), files.at(1));
    Fuzz::writeFile(folder + "/userbouquet.a.tv", files.at(2));
    Fuzz::writeFile(folder + "/userbouquet.b.tv", files.at(3));
    Fuzz::writeFile(folder + "/userbouquet.c.radio", files.at(4));
    readLists(folder);
    if (!BouquetsModule::state().ReadError.isEmpty())
        return 0;
    for (const auto& b : Dreambox::state().UserTvBouquet + Dreambox::state().UserRadioBouquet) {
        b->HexCode();
        b->FileName();
        BouquetsModule::UserBouquetFileName(b->Service);
        BouquetsModule::ConvertE1ServiceToE2Service(b->Service);
        BouquetsModule::ConvertE2ServiceToE1Service(b->Service);
    }
    Fuzz::saveAndReadBack(readLists);
    return 0;
}
