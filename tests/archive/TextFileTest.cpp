// The text files of the archive are described for other tools in docs/FORMAT.md.
#include "archive/TextFile.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace lupora::archive {
namespace {

using ::lupora::testing::RowName;

struct LinesRow {
    const char* name;
    // A literal converted to QByteArray stops at its first zero byte, so text holding zeros, such
    // as UTF-16, has to come from utf16() instead.
    QByteArray bytes;
    QStringList lines;
};

// googletest finds this by argument lookup and prints the row's name in place of its raw bytes.
void PrintTo(const LinesRow& row, std::ostream* os) {
    *os << row.name;
}

class TextLines : public ::testing::TestWithParam<LinesRow> {};

TEST_P(TextLines, EndAtEveryKindOfLineBreak) {
    EXPECT_EQ(textLines(GetParam().bytes), GetParam().lines);
}

// Puts the byte order mark first, then two bytes per code unit: "1" (0x0031) becomes 31 00 in
// little endian and 00 31 in big endian. The text ends at its first zero unit.
QByteArray utf16(const char16_t* text, bool littleEndian) {
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const char16_t* c = text; *c != 0; ++c) {
        const char low = static_cast<char>(*c & 0xFF);
        const char high = static_cast<char>(*c >> 8);
        bytes.append(littleEndian ? low : high);
        bytes.append(littleEndian ? high : low);
    }
    return bytes;
}

// A break ends a line and does not open another: "a\r\n\r\n" is "a" and one empty line, and empty
// input has no lines. The literal in utf8_mark_skipped is split because "\xBF1" would read the 1
// as a further hex digit.
INSTANTIATE_TEST_SUITE_P(
    Rows, TextLines,
    ::testing::Values(
        LinesRow{"crlf", "1/2/3|4/5/6\r\n7/8/9|1/2/3\r\n", {"1/2/3|4/5/6", "7/8/9|1/2/3"}},
        LinesRow{"lone_lf", "a\nb\n", {"a", "b"}}, LinesRow{"lone_cr", "a\rb\r", {"a", "b"}},
        LinesRow{"no_final_break", "a\r\nb", {"a", "b"}},
        LinesRow{"mixed_breaks", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        LinesRow{"second_break_at_the_end", "a\r\n\r\n", {"a", ""}},
        LinesRow{"empty_line_in_the_middle", "a\n\nb", {"a", "", "b"}},
        LinesRow{"lf_then_cr_is_two_breaks", "a\n\rb", {"a", "", "b"}},
        LinesRow{"only_a_break", "\r\n", {""}}, LinesRow{"empty", "", {}},
        LinesRow{"utf8_mark_skipped",
                 "\xEF\xBB\xBF"
                 "1\r\nclRed\r\n",
                 {"1", "clRed"}},
        LinesRow{"utf8_text", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\n", {QString::fromUtf8("été")}},
        LinesRow{"utf16_little_endian", utf16(u"1/2/3|4/5/6\r\nx", true), {"1/2/3|4/5/6", "x"}},
        LinesRow{"utf16_big_endian", utf16(u"1/2/3|4/5/6\r\nx", false), {"1/2/3|4/5/6", "x"}},
        LinesRow{"latin1_without_mark", "\xE9t\xE9", {QString::fromUtf8("été")}}),
    RowName());

TEST(TextFiles, AreWrittenWithCrLfAfterEveryLineAndReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("params.txt"));
    writeTextLines(path, {QStringLiteral("1"), QStringLiteral("clRed")});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are checked first, since textLines also takes a lone LF and reading back would
    // not show a missing CR.
    EXPECT_EQ(file.readAll(), QByteArray("1\r\nclRed\r\n"));
    EXPECT_EQ(readTextLines(path), QStringList({"1", "clRed"}));

    // The file holds 10 bytes by now, so size 0 proves that the old content was replaced.
    writeTextLines(path, {});
    EXPECT_EQ(QFile(path).size(), 0);
    EXPECT_TRUE(readTextLines(path).isEmpty());
}

}  // namespace
}  // namespace lupora::archive
