/*
 * Checks the two functions that turn an archive's entry name into a place on disk, each from a
 * table of rows. entryPath either gives a cleaned relative path, with a mark for folders, or
 * refuses the name by returning nothing. asciiLower changes the case of A to Z and leaves the
 * other characters as they are. No file is touched: the rows are plain strings in and out.
 */
#include "archive/EntryPath.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lupora::archive {
namespace {

using ::lupora::testing::RowName;

// One entry name and what must become of it. The folder mark is compared only for accepted names,
// so refused rows leave it at its default.
struct NameRow {
    const char* name;
    QString entry;
    std::optional<QString> relative;  // none: refused
    bool folder = false;
};

void PrintTo(const NameRow& row, std::ostream* os) {
    *os << row.name;
}

class EntryNames : public ::testing::TestWithParam<NameRow> {};

TEST_P(EntryNames, StayBelowTheScratchFolder) {
    const std::optional<EntryPath> path = entryPath(GetParam().entry);
    // Both sides must agree on acceptance before either optional is read; a refused row has
    // nothing more to compare.
    ASSERT_EQ(path.has_value(), GetParam().relative.has_value());
    if (path) {
        EXPECT_EQ(path->relative(), *GetParam().relative);
        EXPECT_EQ(path->folder, GetParam().folder);
    }
}

const QString kLongName = QString(1100, u'a');
// Forty folders and a file make 41 parts in only 81 characters, so depth is what gets this name
// refused, not length.
const QString kDeepName = QStringLiteral("d/").repeated(40) + QStringLiteral("f");

// A ".." part is refused wherever it stands, even in "images/../fond.bmp", which would stay below
// the folder; it is not resolved. Parts that are "." or empty are dropped, but an empty part at
// the front means an absolute name and is refused. Dots within a longer name, as in "a..b/...",
// are ordinary characters. Backslashes count as separators throughout, so each of these rules
// holds for them too.
INSTANTIATE_TEST_SUITE_P(
    Rows, EntryNames,
    ::testing::Values(
        NameRow{"plain", "fond.bmp", "fond.bmp"},
        NameRow{"in_a_folder", "images/10.bmp", "images/10.bmp"},
        NameRow{"windows_separator", "images\\0.bmp", "images/0.bmp"},
        NameRow{"dot_parts_dropped", "./images/./0.bmp", "images/0.bmp"},
        NameRow{"doubled_separator", "images//0.bmp", "images/0.bmp"},
        NameRow{"folder_entry", "images/", "images", true},
        NameRow{"windows_folder_entry", "images\\", "images", true},
        NameRow{"dots_inside_a_name", "a..b/...", "a..b/..."},
        NameRow{"parent", "../evil.txt", std::nullopt},
        NameRow{"windows_parent", "..\\evil.txt", std::nullopt},
        NameRow{"parent_further_down", "images/../../evil.txt", std::nullopt},
        NameRow{"parent_inside_staying_below", "images/../fond.bmp", std::nullopt},
        NameRow{"trailing_parent", "images/..", std::nullopt},
        NameRow{"absolute", "/etc/passwd", std::nullopt},
        NameRow{"windows_absolute", "\\Windows\\evil.dll", std::nullopt},
        NameRow{"unc_path", "\\\\server\\share\\x", std::nullopt},
        NameRow{"drive", "C:/evil.txt", std::nullopt},
        NameRow{"drive_relative", "c:evil.txt", std::nullopt}, NameRow{"empty", "", std::nullopt},
        NameRow{"nul_inside", QStringLiteral("fond.bmp") + QChar(0) + QStringLiteral("x"),
                std::nullopt},
        NameRow{"too_long", kLongName, std::nullopt}, NameRow{"too_deep", kDeepName, std::nullopt}),
    RowName());

// Shares its name with a struct in another test file; the unnamed namespace keeps the two types
// apart at link time.
struct CaseRow {
    const char* name;
    QString text;
    QString lower;
};

void PrintTo(const CaseRow& row, std::ostream* os) {
    *os << row.name;
}

class AsciiLower : public ::testing::TestWithParam<CaseRow> {};

TEST_P(AsciiLower, ChangesTheLettersAToZOnly) {
    EXPECT_EQ(asciiLower(GetParam().text), GetParam().lower);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AsciiLower,
    ::testing::Values(
        CaseRow{"capitals", "FOND.BMP", "fond.bmp"},
        CaseRow{"mixed_with_folder", "Images/0.Bmp", "images/0.bmp"},
        CaseRow{"already_lower", "cercles.txt", "cercles.txt"},
        CaseRow{"whole_alphabet", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
        CaseRow{"signs_next_to_the_letters", "@[`{\\", "@[`{\\"},
        CaseRow{"accented_capitals_kept", QString::fromUtf8("ÉCRAN/ÀÖØÞ.BMP"),
                QString::fromUtf8("Écran/ÀÖØÞ.bmp")},
        CaseRow{"greek_and_cyrillic_kept", QString::fromUtf8("ΩЖ"), QString::fromUtf8("ΩЖ")},
        CaseRow{"kelvin_sign_kept", QString::fromUtf8("\u212A"), QString::fromUtf8("\u212A")},
        CaseRow{"dotted_capital_i_kept", QString::fromUtf8("\u0130I"),
                QString::fromUtf8("\u0130i")},
        CaseRow{"full_width_capital_kept", QString::fromUtf8("\uFF21"),
                QString::fromUtf8("\uFF21")},
        CaseRow{"letter_outside_the_basic_plane_kept", QString::fromUtf8("\U0001D400A"),
                QString::fromUtf8("\U0001D400a")},
        CaseRow{"empty", "", ""}),
    RowName());

}  // namespace
}  // namespace lupora::archive
