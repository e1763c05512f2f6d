// The receiver file editor (which does not wrap) on a one-line file of a megabyte full of words no
// dictionary knows, opened from the FTP pane as the user opens it: the whole line gets marked, and
// then each paint, however the line is scrolled or typed in, measures and draws only the marks in
// view.
#include "FtpPaneFixture.h"

#include "ftp/wFtpEdit.h"
#include "ui/EditFieldQNL.h"

#include <QScrollBar>

#include "support/Focus.h"
#include "support/Spelling.h"

namespace {

const QString kSpellFolder = QStringLiteral("/home/root/spelling");

// A satellites.xml minified to one line of 1,000,070 bytes.
QByteArray oneLineXml() {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><satellites>";
    for (int i = 0; xml.size() < 1000070 - 200; ++i)
        xml +=
            QStringLiteral(
                "<sat name=\"%1.0E Astra\" flags=\"1\" position=\"%1\"><transponder "
                "frequency=\"10714000\" symbolrate=\"22000000\" polarization=\"0\" fec_inner=\"4\"/></sat>")
                .arg(i % 1800)
                .toLatin1();
    xml += "</satellites>";
    xml.insert(xml.size() - 13, QByteArray(1000070 - xml.size(), ' '));
    return xml;
}

class EditorSpelling : public FtpPaneTest {};

} // namespace

TEST_F(EditorSpelling, AOneLineMegabyteIsMarkedWholeAndEachPaintDrawsOnlyWhatIsInView) {
    Spelling::PrivateHome home;
    const QByteArray xml = oneLineXml();
    ASSERT_EQ(xml.size(), 1000070);
    ASSERT_TRUE(QDir().mkpath(box.rootPath(kSpellFolder)));
    QFile f(box.rootPath(kSpellFolder + "/satellites.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(xml), xml.size());
    f.close();
    list(kSpellFolder);
    pane->FtpList->setListIndex(row("satellites.xml"));
    Globals::state().App_Name = "Veltrano";
    pane->TemporaryEditApplication = "Veltrano";
    ASSERT_GE(row("satellites.xml"), 0);
    ASSERT_TRUE(pane->doEdit());
    ASSERT_TRUE(waitUntil([&] { return !pane->m_editor.isNull(); })) << messages.join("|").toStdString();
    wFtpEdit* editor = pane->m_editor;
    EditFieldQNL* area = editor->efEditText;
    ASSERT_EQ(area->lineWrapMode(), QPlainTextEdit::NoWrap);
    ASSERT_TRUE(area->AutomaticallyCheckSpelling());
    ASSERT_TRUE(focusAsByClick(area));
    ASSERT_TRUE(Spelling::allChecked(area));
    ASSERT_EQ(area->TextLength(), 1000070);
    const qsizetype marked = Spelling::marks(area).size();
    ASSERT_GT(marked, 20000) << "xml, UTF, symbolrate, fec_inner and Astra in every stretch";

    // Each place shows a few dozen characters of the line and its marks only.
    const auto paintsOnlyTheView = [&] {
        QCoreApplication::processEvents();
        area->viewport()->repaint();
        const SpellMarks::Painted p = area->spellMarks()->lastPaint();
        EXPECT_GT(p.waves, 0);
        EXPECT_LT(p.waves, 40);
        EXPECT_LE(p.lookups, 2 * p.waves + 6);
    };
    {
        SCOPED_TRACE("opened");
        paintsOnlyTheView();
    }
    QScrollBar* bar = area->horizontalScrollBar();
    bar->setValue(bar->maximum() / 2);
    {
        SCOPED_TRACE("scrolled to the middle");
        paintsOnlyTheView();
    }
    area->setSelStart(area->TextLength() - 13);
    QTest::keyClicks(area, "<sat name=\"teh\"/>");
    area->setSelStart(0);
    QTest::keyClicks(area, "wordz ");
    ASSERT_TRUE(Spelling::allChecked(area));
    const QString text = area->Text();
    ASSERT_TRUE(text.startsWith("wordz <?xml"));
    ASSERT_TRUE(text.endsWith("<sat name=\"teh\"/></satellites>"));
    const Spelling::Ranges m = Spelling::marks(area);
    EXPECT_EQ(m.first(), std::make_pair(0, 5));
    const int teh = int(text.lastIndexOf("teh"));
    EXPECT_TRUE(m.contains({teh, teh + 3}));
    EXPECT_EQ(m.size(), marked + 2);
    {
        SCOPED_TRACE("typed at the start");
        paintsOnlyTheView();
    }
    area->setSelStart(area->TextLength());
    {
        SCOPED_TRACE("at the end");
        paintsOnlyTheView();
    }
    editor->close();
}
