// The service database (lamedb, Enigma1 services): read, compose, save, read again; and the
// service editor clears and changes each PID it shows.
#include "ChannelFuzz.h"

#include "bouquets/ServiceEditFields.h"

namespace {

QStringList servicesOf() {
    QStringList out;
    for (const auto& s : ServiceModul::state().myServices) {
        out << s->UpperRow + QLatin1Char('\n') + s->Name + QLatin1Char('\n') + s->LowerRow;
        // The derived values must come out of any line without harm.
        s->ServiceRef();
        s->DisplayName();
        s->SatPositionString();
        s->Frequency();
        s->Polarisation();
        s->FEC();
        s->Type();
    }
    return out;
}

// The service editor, for each PID: cleared, the reader finds none; changed, the new one.
void editPids(const DbService& service) {
    using namespace ServiceEditFields;
    const Fields loaded = fromService(service);
    for (int pid = 0; pid < PidCount; ++pid) {
        for (const char* value : {"", "1ff"}) {
            Fields now = loaded;
            now.pids[pid] = QString::fromLatin1(value);
            const Lines lines = build(service, loaded, now);
            DbService saved;
            saved.UpperRow = lines.upper;
            saved.Name = lines.name;
            saved.LowerRow = lines.lower;
            saved.getLowerRowValues();
            const QString read = fromService(saved).pids[pid];
            FUZZ_CHECK(read == (*value ? QLatin1String("01ff") : QLatin1String("")),
                       service.LowerRow + QLatin1String(" -> ") + saved.LowerRow);
        }
    }
}

} // namespace

FUZZ_TARGET(lamedb) {
    Fuzz::freshModel(data, size);
    const QString text = ChannelFiles::decode(Fuzz::bytes(data, size));
    if (!ServiceModul::GetAllServicesFromText(text, false))
        return 0;
    const QStringList services = servicesOf();
    const QString head = ServiceModul::state().myTransponderText;
    const QString subservices = ServiceModul::state().mySubservices;
    const qsizetype transponders = ServiceModul::state().myBoxTransponder.size();
    for (qsizetype i = 0; i < std::min<qsizetype>(4, ServiceModul::state().myServices.size()); ++i)
        editPids(*ServiceModul::state().myServices.at(i));

    // Flags change the data line only where they stand.
    if (!ServiceModul::state().myServices.isEmpty()) {
        auto first = ServiceModul::state().myServices.first();
        const QString before = first->LowerRow;
        const qint32 flags = first->flags;
        first->setNewFlag(false);
        FUZZ_CHECK(first->isNewService(), first->LowerRow);
        first->setNewFlag((flags & DbService::kFlagNew) == 0);
        FUZZ_CHECK(first->flags == flags, before + QLatin1String(" -> ") + first->LowerRow);
        first->LowerRow = before;
        first->flags = 0;
        first->getLowerRowValues();
    }

    FUZZ_CHECK(ServiceModul::ComposeMyServicesFileText());
    const QString folder = Fuzz::scratchFolder();
    FUZZ_CHECK(BouquetsModule::SaveLamedbOrServices(folder));
    const QString name = Dreambox::isEnigma1() ? QStringLiteral("services") : QStringLiteral("lamedb");
    const QString saved = ChannelFiles::decode(Fuzz::readFile(folder + QLatin1Char('/') + name));
    FUZZ_CHECK(saved == ServiceModul::state().myServicesFileText, "saved bytes");
    FUZZ_CHECK(ServiceModul::GetAllServicesFromText(saved, false), ServiceModul::state().LastReadError);
    FUZZ_CHECK(servicesOf() == services, services.join(QLatin1Char('|')) + QLatin1String("\n->\n") +
                                             servicesOf().join(QLatin1Char('|')));
    FUZZ_CHECK(ServiceModul::state().myTransponderText == head, head);
    FUZZ_CHECK(ServiceModul::state().mySubservices == subservices, subservices);
    FUZZ_CHECK(ServiceModul::state().myBoxTransponder.size() == transponders);
    return 0;
}
