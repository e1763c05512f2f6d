// A receiver file named in Latin-1 (an older PC tool's "caf\xe9.ts.meta") read and looked for
// through either web interface: the request names the file's own bytes.
#include "movies/MoviesTestUtil.h"

#include "platform/sys/PathBytes.h"
#include "support/ByteNames.h"

namespace {

class ReceiverFileBytes : public MoviesTest {};

TEST_F(ReceiverFileBytes, AFileIsReadAndFoundByItsBytes) {
    const struct {
        const char* what;
        FakeBox::Generation generation;
        const char* os;
        QString folder;
    } receivers[] = {
        {"Enigma2", FakeBox::Generation::OpenWebif, "enigma2", "/media/hdd/movie"},
        {"Enigma1", FakeBox::Generation::Enigma1, "enigma1", "/hdd/movie"},
    };
    for (const auto& r : receivers) {
        SCOPED_TRACE(r.what);
        FakeBox::Options o;
        o.generation = r.generation;
        FakeBox box(o);
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box, r.os);
        const QByteArray onDisk = QFile::encodeName(box.rootPath(r.folder)) + "/caf\xe9.ts.meta";
        ASSERT_TRUE(ByteNames::writeFile(onDisk, "Latin-1 title\n"));
        const QString path = PathBytes::decode(QFile::encodeName(r.folder) + "/caf\xe9.ts.meta");
        const Dreambox::FileAnswer answer = Dreambox::getFileAnswer(path);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.data, "Latin-1 title\n");
        EXPECT_EQ(Dreambox::FileThere(path), 1);
        // The same letter in UTF-8 is another name.
        EXPECT_EQ(Dreambox::FileThere(r.folder + QString::fromUtf8("/caf\xc3\xa9.ts.meta")), 0);
    }
}

} // namespace
