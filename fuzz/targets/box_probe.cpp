// The receiver search's probe of a host on the LAN: any host there answers, with anything.
// The input is its answer to the Enigma1 request, a line "----", and its answer to the
// Enigma2 one. Whatever it says, the found host's row holds a model, "Ok" or "failed" and a
// generation, each in its own field.
#include "ReceiverFuzz.h"

#include "receiver/BoxSearch.h"

FUZZ_TARGET(box_probe) {
    const QList<QByteArray> answers = Fuzz::parts(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), 2);
    Fuzz::answerEverythingWith(QByteArray(), "enigma2");
    Dreambox::setAnswerSource([&answers](const QString& command) {
        return command.contains(QStringLiteral("boxinfo")) ? answers.at(0) : answers.at(1);
    });
    const QString probe = BoxSearch::CheckIfIPisABox(QStringLiteral("192.0.2.7"), QStringLiteral("80"), false);
    Dreambox::setAnswerSource({});
    if (probe.isEmpty())
        return 0;
    const BoxSearch::Host host = BoxSearch::HostFromProbe(QStringLiteral("192.0.2.7"), probe);
    FUZZ_CHECK(host.ip == QStringLiteral("192.0.2.7"), probe);
    FUZZ_CHECK(host.login == QStringLiteral("Ok") || host.login == QStringLiteral("failed"), probe);
    FUZZ_CHECK(host.os == QStringLiteral("enigma1") || host.os == QStringLiteral("enigma2") ||
                   (host.os.isEmpty() && host.login == QStringLiteral("failed")),
               probe);
    FUZZ_CHECK(probe.count(QChar(0)) == (host.os.isEmpty() ? 1 : 2), probe);
    return 0;
}
