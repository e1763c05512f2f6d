// Alternatives files: read, written, read again. Input: two files separated by a line "----",
// "alternatives.a.tv" and "alternatives.b.radio".
#include "ChannelFuzz.h"

namespace {

// Flattens each loaded alternative to one "file|name|ref|ref" line and sorts the lines, so that
// two loads compare equal whatever order they were read in. The results of the two lookups are
// dropped: they are called only to run on values that came from the input.
QStringList alternatives() {
    QStringList out;
    for (const auto& a : BouquetsModule::state().myAlternatives) {
        out << a->FileName + QLatin1Char('|') + a->Name + QLatin1Char('|') + a->sRefs.join(QLatin1Char('|'));
        ServiceModul::getAlternativeNameFromServiceRef(a->ServiceRef());
        BouquetsModule::ChannelInUse(a->OriginalsRef);
    }
    out.sort();
    return out;
}

} // namespace

FUZZ_TARGET(alternatives) {
    Fuzz::freshModel(data, size);
    const QList<QByteArray> files = Fuzz::parts(Fuzz::bytes(data, size), 2);
    const QString folder = Fuzz::scratchFolder();
    Fuzz::writeFile(folder + "/alternatives.a.tv", files.at(0));
    Fuzz::writeFile(folder + "/alternatives.b.radio", files.at(1));
    BouquetsModule::OpenAlternatives(folder, false);
    // An input the reader refuses ends here, since the comparisons below need a list that was read
    // without error.
    if (!BouquetsModule::state().ReadError.isEmpty())
        return 0;
    const QStringList before = alternatives();
    // Adding the same folder again adds nothing new.
    BouquetsModule::OpenAlternatives(folder, true);
    FUZZ_CHECK(alternatives() == before, before.join(QLatin1Char('\n')));
    const QString out = Fuzz::scratchFolder(QStringLiteral("saved"));
    BouquetsModule::SaveAlternatives(out);
    BouquetsModule::OpenAlternatives(out, false);
    // Compared with the list of the first reading, so a file name, name or reference lost or
    // changed in writing shows as a differing line.
    FUZZ_CHECK(alternatives() == before,
               before.join(QLatin1Char('\n')) + QLatin1String("\n->\n") + alternatives().join(QLatin1Char('\n')));
    return 0;
}
