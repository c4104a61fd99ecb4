// The desktop's recently-used.xbel: our entry put in, every other entry kept as it was, and a
// list the program cannot read never replaced.

#include "platform/DesktopRecent.h"
#include "support/RowName.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <ostream>

namespace lupora::platform {
namespace {

// The 120 milliseconds are there to show in the written time, which has six decimals: .120000Z.
const QDateTime kWhen(QDate(2027, 1, 4), QTime(2, 30, 5, 120), Qt::UTC);

// A list as GTK writes it, with another program's entry.
const QByteArray kGtkList = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file:///home/ann/notes.txt" added="2026-12-01T10:00:00.000000Z" modified="2026-12-01T10:00:00.000000Z" visited="2026-12-01T10:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:groups><bookmark:group>gedit</bookmark:group></bookmark:groups>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2026-12-01T10:00:00Z" count="3"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
  <bookmark href="file:///home/ann/photo%20d%27%C3%A9t%C3%A9.jpg" added="2026-12-02T10:00:00.000000Z" modified="2026-12-02T10:00:00.000000Z" visited="2026-12-02T10:00:00.000000Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="image/jpeg"/></metadata></info>
  </bookmark>
</xbel>
)";

struct Entry {
    QString href, mimeType, application, added;
};

// The list's entries in order, as a reader of the format finds them.
std::vector<Entry> entriesOf(const QByteArray& xbel) {
    // Filled in document order: a bookmark element opens an entry, and the elements nested in it
    // complete the last one added.
    std::vector<Entry> entries;
    QXmlStreamReader in(xbel);
    const QString bookmarks =
        QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
    // atEnd() also turns true at a parse error, so a broken document ends the loop too; the check
    // after it tells the two apart.
    while (!in.atEnd()) {
        if (in.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        // Names are compared without their prefix, so the namespace separates a plain bookmark
        // element from one in the desktop-bookmarks namespace.
        if (in.name() == QLatin1String("bookmark") && in.namespaceUri().isEmpty()) {
            entries.push_back({in.attributes().value("href").toString(),
                               {},
                               {},
                               in.attributes().value("added").toString()});
        } else if (in.name() == QLatin1String("mime-type") && !entries.empty()) {
            entries.back().mimeType = in.attributes().value("type").toString();
        } else if (in.name() == QLatin1String("application") && in.namespaceUri() == bookmarks &&
                   !entries.empty()) {
            // If an entry lists several applications, the last one in the document is kept.
            entries.back().application = in.attributes().value("name").toString();
        }
    }
    EXPECT_FALSE(in.hasError()) << in.errorString().toStdString();
    return entries;
}

TEST(DesktopRecent, ANewListHoldsOurEntry) {
    // An empty list is not an unreadable one: it produces a complete new document.
    const auto made = withDesktopRecent({}, QString::fromUtf8("/tmp/a b/été.jpg"),
                                        QStringLiteral("image/jpeg"), kWhen);
    ASSERT_TRUE(made);
    const std::vector<Entry> entries = entriesOf(*made);
    ASSERT_EQ(entries.size(), 1u) << made->toStdString();
    // The path becomes a file address: the space turns into %20 and é into its two UTF-8 bytes,
    // %C3%A9, while the slashes stay.
    EXPECT_EQ(entries[0].href, QStringLiteral("file:///tmp/a%20b/%C3%A9t%C3%A9.jpg"));
    EXPECT_EQ(entries[0].mimeType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(entries[0].application, QStringLiteral("Lupora"));
    EXPECT_EQ(entries[0].added, QStringLiteral("2027-01-04T02:30:05.120000Z"));
}

TEST(DesktopRecent, OtherEntriesStayAndOursComesLastOnce) {
    const auto once = withDesktopRecent(kGtkList, QStringLiteral("/home/ann/travail.lup"),
                                        QStringLiteral("application/zip"), kWhen);
    ASSERT_TRUE(once);
    // The first result is the input here, so our own output must be readable again, and the same
    // path must replace its entry instead of adding a fourth.
    const auto twice = withDesktopRecent(*once, QStringLiteral("/home/ann/travail.lup"),
                                         QStringLiteral("application/zip"), kWhen.addSecs(60));
    ASSERT_TRUE(twice);
    const std::vector<Entry> entries = entriesOf(*twice);
    ASSERT_EQ(entries.size(), 3u) << twice->toStdString();
    EXPECT_EQ(entries[0].href, QStringLiteral("file:///home/ann/notes.txt"));
    EXPECT_EQ(entries[0].application, QStringLiteral("gedit"));
    EXPECT_EQ(entries[1].href, QStringLiteral("file:///home/ann/photo%20d%27%C3%A9t%C3%A9.jpg"));
    EXPECT_EQ(entries[2].href, QStringLiteral("file:///home/ann/travail.lup"));
    EXPECT_EQ(entries[2].added, QStringLiteral("2027-01-04T02:31:05.120000Z")) << "used again";
    // entriesOf does not collect groups, so this looks at the bytes: the other program's element
    // is still there with its prefix.
    EXPECT_TRUE(twice->contains("<bookmark:group>gedit</bookmark:group>"));

    // Ours again, for a file another program listed: one entry, now ours.
    const auto taken = withDesktopRecent(kGtkList, QString::fromUtf8("/home/ann/photo d'été.jpg"),
                                         QStringLiteral("image/jpeg"), kWhen);
    ASSERT_TRUE(taken);
    const std::vector<Entry> after = entriesOf(*taken);
    // The listed address writes the apostrophe as %27 and the path has it plain. They must count
    // as the same file, otherwise there would be three entries.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].application, QStringLiteral("Lupora"));
}

// A list that must yield no result at all, so that a caller has nothing to write over the existing
// file.
struct Unreadable {
    const char* name;
    QByteArray xbel;
};

void PrintTo(const Unreadable& row, std::ostream* os) {
    *os << row.name;
}

class UnreadableList : public ::testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableList, IsNeverReplaced) {
    EXPECT_FALSE(withDesktopRecent(GetParam().xbel, QStringLiteral("/tmp/a.jpg"),
                                   QStringLiteral("image/jpeg"), kWhen));
}

// Some rows go wrong late: cut_short and two_roots begin as a proper list, so a reader that
// stopped at the first good part would accept them. another_root is well-formed XML and fails by
// its root name. In too_large the spaces alone reach kMostDesktopRecentBytes and the 13 bytes of
// tags take it over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableList,
    ::testing::Values(Unreadable{"not_xml", "recently used: a.jpg"},
                      Unreadable{"another_root", "<?xml version=\"1.0\"?><html></html>"},
                      Unreadable{"cut_short", kGtkList.left(kGtkList.size() / 2)},
                      Unreadable{"two_roots", "<xbel version=\"1.0\"></xbel><xbel/>"},
                      Unreadable{"undeclared_entity", "<xbel version=\"1.0\">&nope;</xbel>"},
                      Unreadable{"too_large",
                                 "<xbel>" + QByteArray(kMostDesktopRecentBytes, ' ') + "</xbel>"}),
    testing::RowName());

}  // namespace
}  // namespace lupora::platform
