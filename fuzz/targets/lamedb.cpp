// The service database (lamedb, Enigma1 services): read, compose, save, read again; and the
// service editor clears and changes each PID it shows, and each flag, as the flag menu does too.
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

// What the reader takes from a data line.
struct Reading {
    QString pids[ServiceEditFields::PidCount];
    QString provider;
    QStringList others;
    qint32 flags = 0;
    bool encrypted = false;

    explicit Reading(const QString& lower) {
        DbService s;
        s.LowerRow = lower;
        s.getLowerRowValues();
        // The editor writes the PIDs it shows with their ASCII letters in lower case.
        const QString shown[] = {s.VideoPID(), s.AudioPID(), s.TeletextPID(), s.PcrPID(), s.AC3PID()};
        for (int pid = 0; pid < ServiceEditFields::PidCount; ++pid) {
            pids[pid] = shown[pid];
            for (QChar& c : pids[pid])
                if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                    c = QChar(c.unicode() + ('a' - 'A'));
        }
        provider = s.Provider;
        others = s.OtherPIDs();
        flags = s.flags;
        encrypted = s.Encrypted();
    }
    bool operator==(const Reading& o) const {
        return std::equal(std::begin(pids), std::end(pids), std::begin(o.pids)) && provider == o.provider &&
               others == o.others && flags == o.flags && encrypted == o.encrypted;
    }
};

// The new data line reads as the old one but for what changed.
void checkReading(const QString& before, const QString& after, const Reading& expected) {
    FUZZ_CHECK(Reading(after) == expected, before + QLatin1String(" -> ") + after);
}

// The service editor, for each PID: cleared, the reader finds none; changed, the new one.
// Nothing else changes: an entry it does not show stays what it was.
void editPids(const DbService& service) {
    using namespace ServiceEditFields;
    const Fields loaded = fromService(service);
    for (int pid = 0; pid < PidCount; ++pid) {
        for (const char* value : {"", "1ff"}) {
            Fields now = loaded;
            now.pids[pid] = QString::fromLatin1(value);
            Reading expected(service.LowerRow);
            expected.pids[pid] = *value ? QStringLiteral("01ff") : QString();
            checkReading(service.LowerRow, build(service, loaded, now).lower, expected);
        }
    }
}

// Each of the editor's four flags set and cleared, by its box and a save and by the flag menu:
// the reader finds the flag as asked and nothing else changed.
void editFlags(const DbService& service) {
    using namespace ServiceEditFields;
    const Fields loaded = fromService(service);
    const struct {
        qint32 bit;
        bool Fields::*box;
    } flags[] = {{DbService::kFlagKeep, &Fields::keep},
                 {DbService::kFlagHide, &Fields::hide},
                 {DbService::kFlagUsePIDs, &Fields::usePids},
                 {DbService::kFlagNew, &Fields::isNew}};
    for (const auto& flag : flags) {
        for (const bool clear : {true, false}) {
            Reading expected(service.LowerRow);
            expected.flags = clear ? expected.flags & ~flag.bit : expected.flags | flag.bit;

            Fields now = loaded;
            now.*flag.box = !clear;
            checkReading(service.LowerRow, build(service, loaded, now).lower, expected);

            DbService changed;
            changed.LowerRow = service.LowerRow;
            changed.getLowerRowValues();
            changed.ChangeFlags(flag.bit, clear);
            checkReading(service.LowerRow, changed.LowerRow, expected);
            FUZZ_CHECK(changed.flags == expected.flags,
                       service.LowerRow + QLatin1String(" -> ") + changed.LowerRow);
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
    for (qsizetype i = 0; i < std::min<qsizetype>(4, ServiceModul::state().myServices.size()); ++i) {
        editPids(*ServiceModul::state().myServices.at(i));
        editFlags(*ServiceModul::state().myServices.at(i));
    }

    // A flag set and cleared again gives back what the receiver read, and from then on the same
    // line.
    if (!ServiceModul::state().myServices.isEmpty()) {
        auto first = ServiceModul::state().myServices.first();
        const QString before = first->LowerRow;
        const qint32 flags = first->flags;
        const auto setAndClear = [&] {
            const QString from = first->LowerRow;
            first->setNewFlag(false);
            FUZZ_CHECK(first->isNewService(), first->LowerRow);
            first->setNewFlag((flags & DbService::kFlagNew) == 0);
            FUZZ_CHECK(first->flags == flags, from + QLatin1String(" -> ") + first->LowerRow);
            return first->LowerRow;
        };
        // The receiver reads what it read before; only a flags entry of 0 may go on the way.
        const QString once = setAndClear();
        FUZZ_CHECK(DbService::flagsRead(once) == DbService::flagsRead(before), before + QLatin1String(" -> ") + once);
        FUZZ_CHECK(setAndClear() == once, once + QLatin1String(" -> ") + first->LowerRow);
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
