// The parental white and black lists: read, locks marked, written, read again. Input: the
// white list and the black list separated by a line "----".
#include "ChannelFuzz.h"

FUZZ_TARGET(parental_lists) {
    const bool white = size > 0 && (data[0] & 2);
    Fuzz::freshModel(data, size);
    const QList<QByteArray> files = Fuzz::parts(Fuzz::bytes(data, size), 2);
    const QString folder = Fuzz::scratchFolder();
    Fuzz::writeFile(folder + "/whitelist", files.at(0));
    Fuzz::writeFile(folder + "/blacklist", files.at(1));
    BouquetsModule::OpenBlackAndWhitelist(folder);
    auto& box = Dreambox::state();
    box.ParentalUseWhitelist = white;
    // Bouquets named by the lists' own lines, and one that is in neither.
    for (const QString& line : (box.ParentalWhitelist + QLatin1Char('\n') + box.ParentalBlacklist).split(QLatin1Char('\n'))) {
        auto b = std::make_shared<Bouquet>();
        b->Service = line;
        box.UserTvBouquet << b;
    }
    box.UserTvBouquet << std::make_shared<Bouquet>();
    BouquetsModule::SetParentalLock();
    QList<bool> locks;
    for (const auto& b : box.UserTvBouquet)
        locks << b->isLocked;
    const QString whitelist = box.ParentalWhitelist;
    const QString blacklist = box.ParentalBlacklist;
    const QString out = Fuzz::scratchFolder(QStringLiteral("saved"));
    BouquetsModule::SaveBlackAndWhiteList(out);
    // Opened without noting their form (as the lists fetched from a receiver are), the files
    // come back as they were but for their own byte-order mark: a second one is text.
    const QByteArray mark("\xEF\xBB\xBF");
    auto withoutMark = [&mark](const QByteArray& bytes) {
        return bytes.startsWith(mark) ? bytes.mid(3) : bytes;
    };
    for (int i = 0; i < 2; ++i) {
        const QByteArray saved = Fuzz::readFile(out + (i == 0 ? "/whitelist" : "/blacklist"));
        FUZZ_CHECK(withoutMark(saved) == withoutMark(files.at(i)), QString::fromLatin1(saved.toHex()));
    }
    BouquetsModule::OpenBlackAndWhitelist(out);
    FUZZ_CHECK(box.ParentalWhitelist == whitelist && box.ParentalBlacklist == blacklist);
    BouquetsModule::SetParentalLock();
    for (qsizetype i = 0; i < box.UserTvBouquet.size(); ++i)
        FUZZ_CHECK(box.UserTvBouquet.at(i)->isLocked == locks.at(i));
    return 0;
}
