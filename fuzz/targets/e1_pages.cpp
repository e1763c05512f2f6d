// Enigma1 web pages and XML answers: the first byte picks the request whose answer the rest of
// the input is.
#include "ReceiverFuzz.h"

#include "receiver/Bouquet.h"
#include "receiver/AudioTracksClass.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxControl.h"
#include "receiver/DreamboxEpg.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/DreamboxTimers.h"
#include "receiver/EpgClass.h"
#include "receiver/MoviesClass.h"
#include "receiver/SatFinderClass.h"
#include "receiver/TimerClass.h"

FUZZ_TARGET(e1_pages) {
    // The first byte is the selector, and without it size - 1 would wrap around.
    if (size == 0)
        return 0;
    // Nine requests, 0 to 8: a first byte of 65 gives 65 % 9 = 2, the current values. The modulus
    // has to grow with the cases, or a new one is never reached.
    const int kind = data[0] % 9;
    const QByteArray answer(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // Resets the receiver state and sets the generation, so it has to come before the request. If
    // a case asks more than once, each request gets these same bytes.
    Fuzz::answerEverythingWith(answer, "enigma1");
    switch (kind) {
    case 0: {
        // The zap page with every bouquet's channels, now and next.
        EpgList list;
        Dreambox::getEpgFromBouquetE1(list, QStringLiteral("ref"), false);
        Fuzz::touch(list);
        break;
    }
    case 1: {
        EpgList list;
        Dreambox::getEpgFromServiceE1(list, QStringLiteral("ref"));
        break;
    }
    case 2:
        Dreambox::setCurrentValues();
        break;
    case 3:
        Dreambox::getAudioTracksE1();
        break;
    case 4: {
        Bouquet b;
        Dreambox::GetCurrentSubChannelsE1(b);
        break;
    }
    case 5:
        Fuzz::touch(Dreambox::getTimerListE1());
        break;
    case 6: {
        MovieList list;
        Dreambox::getMovieListE1(list, QString());
        break;
    }
    case 7:
        Dreambox::getUserTvBouquestE1();
        // Works on the TV bouquets as the call above left them, with its own requests answered by
        // the same input.
        Dreambox::getChannelFromBouquet(Dreambox::state().UserTvBouquet);
        break;
    case 8:
        Dreambox::getSatFinderE1();
        break;
    }
    // Replaces the source that holds this input's answer.
    Dreambox::setAnswerSource({});
    return 0;
}
