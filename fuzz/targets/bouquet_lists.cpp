// The bouquet lists of a folder: Enigma2 index files or Enigma1 .epl lists with the bouquet
// files they name. Input: the TV list, the radio list and three bouquet files, separated by
// lines "----"; the files are "userbouquet.a.tv", "userbouquet.b.tv" and "userbouquet.c.radio".
// The lists read the same from the files named in another letter case, and each list is read
// with one listing of the folder.
#include "ChannelFuzz.h"

#include <QDir>

#include "../../tests/support/FolderListings.h"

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
    const QString cased = Fuzz::scratchFolder(QStringLiteral("cased"));
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        Fuzz::writeFile(cased + QLatin1Char('/') + name.toUpper(), Fuzz::readFile(folder + QLatin1Char('/') + name));
    readLists(cased);
    const QStringList casedLists = Fuzz::describeBoth();
    const bool casedRefused = !BouquetsModule::state().ReadError.isEmpty();
    BouquetsModule::reset();
    Dreambox::state().UserTvBouquet.clear();
    Dreambox::state().UserRadioBouquet.clear();

    FolderListings listings(folder);
    FUZZ_CHECK(listings.watching());
    readLists(folder);
    const int listed = listings.taken();
    FUZZ_CHECK(listed == 2, QString::number(listed));
    FUZZ_CHECK(BouquetsModule::state().ReadError.isEmpty() != casedRefused, BouquetsModule::state().ReadError);
    FUZZ_CHECK(Fuzz::describeBoth() == casedLists, casedLists.join(QLatin1Char('\n')) + QLatin1String("\n->\n") +
                                                     Fuzz::describeBoth().join(QLatin1Char('\n')));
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
