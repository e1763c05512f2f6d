// The form noted of a file read: line ends, byte-order mark, heading and "#SERVICE" prefix.
#include "channels/SetFileForm.h"
#include "core/ChannelFiles.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

// Runs a table of small byte arrays through SetFileForm::formOf and compares the line end, mark,
// heading and service prefix it notes with those expected for each row.
TEST(SetFileForm, FormOfTheFirstLines) {
    const QByteArray bom = "\xEF\xBB\xBF";
    QByteArray far = "#NAME A\n";
    // The loop ends at 65572 bytes (8 for the heading, then 1772 lines of 37), so the entry added
    // next starts past 65536 and its prefix is expected to be empty.
    while (far.size() <= 64 * 1024)
        far += "#DESCRIPTION a line that is no entry\n";
    far += "#SERVICE: 1:0:1:82:401:1:C00000:0:0:0:\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        // Mixed ends count as LF, and the heading then keeps its "\r"; bytes without a line end
        // give LF too.
        SetFileForm::LineEnd lineEnd;
        // Only one leading mark is taken off: a second stays in the heading as U+FEFF.
        bool bom;
        QString heading;
        // Kept as spelled, with its letter case, colon and spaces, up to the reference; empty when
        // no entry follows the first line, which is the heading even if it is an entry.
        QString prefix;
    } cases[] = {
        {"LF", "#NAME A\n#SERVICE 1:0:1:82:401:1:C00000:0:0:0:\n", SetFileForm::LineEnd::LF, false, "#NAME A",
         "#SERVICE "},
        {"CRLF", "#NAME A\r\n#SERVICE: 1:0\r\n", SetFileForm::LineEnd::CRLF, false, "#NAME A", "#SERVICE: "},
        {"mark", bom + "#NAME A\r\n#SERVICE: 1:0\r\n", SetFileForm::LineEnd::CRLF, true, "#NAME A",
         "#SERVICE: "},
        {"second mark", bom + bom + "#NAME A\n", SetFileForm::LineEnd::LF, true,
         QString(QChar(0xFEFF)) + "#NAME A", ""},
        {"CR", "#NAME A\r#SERVICE:1:0\r", SetFileForm::LineEnd::CR, false, "#NAME A", "#SERVICE:"},
        {"mixed", "#NAME A\r\n#SERVICE 1:0\n", SetFileForm::LineEnd::LF, false, "#NAME A\r", "#SERVICE "},
        {"not UTF-8, entry after a description", "#NAME Caf\xe9\n#DESCRIPTION x\n#SERVICE  1:0\n",
         SetFileForm::LineEnd::LF, false, ChannelFiles::decode("#NAME Caf\xe9"), "#SERVICE  "},
        {"UTF-8", "#NAME Caf\xc3\xa9\n#service 1:0\n", SetFileForm::LineEnd::LF, false,
         QString::fromUtf8("#NAME Caf\xc3\xa9"), "#service "},
        {"no entry", "#NAME A\n#DESCRIPTION x\n", SetFileForm::LineEnd::LF, false, "#NAME A", ""},
        {"no line end", "#NAME A", SetFileForm::LineEnd::LF, false, "#NAME A", ""},
        {"entry first", "#SERVICE 1:0\n", SetFileForm::LineEnd::LF, false, "#SERVICE 1:0", ""},
        {"empty", "", SetFileForm::LineEnd::LF, false, "", ""},
        {"entry beyond the first 64 KiB", far, SetFileForm::LineEnd::LF, false, "#NAME A", ""},
    };
    for (const auto& c : cases) {
        // The path names no real file, so the form has to come from the bytes passed.
        const SetFileForm::Form form = SetFileForm::formOf(QStringLiteral("/nonexistent/file"), c.bytes);
        EXPECT_EQ(form.lineEnd, c.lineEnd) << c.what;
        EXPECT_EQ(form.bom, c.bom) << c.what;
        EXPECT_EQ(form.heading, c.heading) << c.what;
        EXPECT_EQ(form.servicePrefix, c.prefix) << c.what;
    }
}
