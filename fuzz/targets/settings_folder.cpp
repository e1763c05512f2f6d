// A whole settings folder: opened, saved over itself, opened again. Input: lamedb,
// bouquets.tv, "userbouquet.a.tv", "alternatives.x.tv" and "whitelist", separated by lines
// "----"; the folder also holds files that are no part of the set, which must stay.
#include "ChannelFuzz.h"

#include <QDir>

#include "channels/ChannelContext.h"

namespace {

// A snapshot that holds its own strings, so it outlives the resets between the two openings. The
// defaulted comparison takes every field, so a field added here is checked without further code.
struct Model {
    QStringList services;
    QStringList bouquets;
    QStringList alternatives;
    QString whitelist;
    bool operator==(const Model&) const = default;
};

Model model() {
    Model m;
    for (const auto& s : ServiceModul::state().myServices)
        m.services << s->UpperRow + QLatin1Char('\n') + s->Name + QLatin1Char('\n') + s->LowerRow;
    m.bouquets = Fuzz::describeBoth();
    for (const auto& a : BouquetsModule::state().myAlternatives)
        m.alternatives << a->FileName + QLatin1Char('|') + a->Name + QLatin1Char('|') + a->sRefs.join(QLatin1Char('|'));
    // Sorted, so the order in which the alternatives were loaded does not count; services and
    // bouquets must come back in their order.
    m.alternatives.sort();
    m.whitelist = Dreambox::state().ParentalWhitelist;
    return m;
}

} // namespace

FUZZ_TARGET(settings_folder) {
    Fuzz::freshModel(data, size);
    // Set after freshModel, so this value stands whatever that call left there.
    Dreambox::state().BoxOS = QStringLiteral("enigma2");
    const QList<QByteArray> files = Fuzz::parts(Fuzz::bytes(data, size), 5);
    const QString folder = Fuzz::scratchFolder();
    Fuzz::writeFile(folder + "/lamedb", files.at(0));
    Fuzz::writeFile(folder + "/bouquets.tv", files.at(1));
    Fuzz::writeFile(folder + "/userbouquet.a.tv", files.at(2));
    Fuzz::writeFile(folder + "/alternatives.x.tv", files.at(3));
    Fuzz::writeFile(folder + "/whitelist", files.at(4));
    Fuzz::writeFile(folder + "/satellites.xml", "<satellites><sat name=\"Astra\" flags=\"0\" position=\"192\"/></satellites>\n");
    Fuzz::writeFile(folder + "/userbouquet.old.tv.del", "#NAME deleted\n");
    Fuzz::writeFile(folder + "/lamedb5", "eDVB services /5/\n");
    BouquetsModule::OpenSettingsFolder(folder, false);
    // Input that does not open as a settings folder ends the run without a failure.
    if (BouquetsModule::state().mySettingsFolder != folder)
        return 0;
    // Taken before composing and saving, so a change these make to the model shows in the last
    // comparison too.
    const Model before = model();
    FUZZ_CHECK(ServiceModul::ComposeMyServicesFileText());
    FUZZ_CHECK(BouquetsModule::SaveUserSettings(folder));
    FUZZ_CHECK(Fuzz::readFile(folder + "/userbouquet.old.tv.del") == "#NAME deleted\n");
    FUZZ_CHECK(Fuzz::readFile(folder + "/lamedb5") == "eDVB services /5/\n");
    // The two listings differ only by hidden entries: the folder and one hidden leftover would
    // count 2 against 1.
    FUZZ_CHECK(QDir(folder + "/..").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() ==
               QDir(folder + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
               "nothing left beside the folder");
    // Emptied so that the second opening has to fill these from the saved files. BoxOS is not
    // touched here.
    ServiceModul::reset();
    BouquetsModule::reset();
    Dreambox::state().UserTvBouquet.clear();
    Dreambox::state().UserRadioBouquet.clear();
    BouquetsModule::OpenSettingsFolder(folder, false);
    FUZZ_CHECK(BouquetsModule::state().ReadError.isEmpty(), BouquetsModule::state().ReadError);
    // The message shows only the bouquets, though a difference may lie in the services,
    // alternatives or whitelist.
    FUZZ_CHECK(model() == before, before.bouquets.join(QLatin1Char('\n')) + QLatin1String("\n->\n") +
                                      model().bouquets.join(QLatin1Char('\n')));
    return 0;
}
