// The identity-document, passport and contact lines of a booking display:
// tables of invented lines with every array they write.
#include "sharedkit/pnrlinereaders.h"
#include "sharedkit/pnrparser.h"
#include "tests/sharedkit/pnrtestenv.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

PnrArray<QString> pnrDocArray(const QStringList& items)
{
    PnrArray<QString> a;
    for (int32_t i = 1; i <= int32_t(items.size()); ++i)
        a.set(i, items.at(i - 1));
    return a;
}

QString pnrDocShow(const PnrArray<QString>& a) { return "{" + a.list().join("|") + "}"; }

// The six document arrays of one booking.
struct PnrDocs {
    PnrArray<QString> kind, no, nationality, birthday, sex, hold;
};

// Expected arrays, written out; "-" stands for an empty array.
struct PnrDocsWant {
    QStringList kind, no, nationality, birthday, sex, hold;
};

using PnrDocReader = int (*)(const QString&, const PnrArray<QString>&, PnrArray<QString>&, PnrArray<QString>&,
                             PnrArray<QString>&, PnrArray<QString>&, PnrArray<QString>&, PnrArray<QString>&);

int pnrDocRun(PnrDocReader reader, const QString& line, const QStringList& passengers, PnrDocs& d)
{
    return reader(line, pnrDocArray(passengers), d.kind, d.no, d.nationality, d.birthday, d.sex, d.hold);
}

void pnrDocExpect(const PnrDocs& d, const PnrDocsWant& w, const QString& what)
{
    const auto same = [&](const char* name, const PnrArray<QString>& got, const QStringList& want) {
        EXPECT_EQ(got, pnrDocArray(want)) << qPrintable(what) << ": " << name << " " << qPrintable(pnrDocShow(got));
    };
    same("cert_kind", d.kind, w.kind);
    same("cert_no", d.no, w.no);
    same("nationality", d.nationality, w.nationality);
    same("birthday", d.birthday, w.birthday);
    same("sex", d.sex, w.sex);
    same("hold_flag", d.hold, w.hold);
}

const QStringList pnrDocTwo{"ZHANG/SAN", "LI/SI"};
const QStringList pnrDocEmpty2{"", ""};

struct PnrDocCase {
    QStringList passengers;
    QString line;
    int result;
    PnrDocsWant want;
};

TEST(PnrDocuments, IdentityDocumentLines)
{
    const QString ni = QStringLiteral("NI110101199001011234");
    const PnrDocCase cases[] = {
        // A national identity card: the nationality is always CN.
        {pnrDocTwo,
         "SSR FOID CA HK1 " + ni + "/P1",
         0,
         {{"NI", ""}, {"110101199001011234", ""}, {"CN", ""}, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        // A passport for passenger 2, the line break still at its end.
        {pnrDocTwo,
         "SSR FOID MU HK1 PPE12345678/P2\r\n",
         0,
         {{"", "PP"}, {"", "E12345678"}, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        // Nationality and birth date (its first seven bytes) before the reference.
        {pnrDocTwo,
         "SSR FOID CZ HK1 PPG1234567/US/12MAR85 F/P2",
         0,
         {{"", "PP"}, {"", "G1234567"}, {"", "US"}, {"", "12MAR85"}, pnrDocEmpty2, pnrDocEmpty2}},
        // Two fields count as kind-and-number plus a reference: no nationality.
        {{"WANG/WU"}, "SSR FOID CA HK1 PPE12345678/CN", 0, {{"PP"}, {"E12345678"}, {""}, {""}, {""}, {""}}},
        // Trailing blanks, "+" and "-" go before the fields are read.
        {pnrDocTwo,
         "SSR FOID CA HK1 " + ni + "/P2 -+ \r",
         0,
         {{"", "NI"}, {"", "110101199001011234"}, {"", "CN"}, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        // Found by the name in the line: "SI" is no reference, the number keeps
        // the blank and the surname.
        {pnrDocTwo,
         "SSR FOID CA HK1 " + ni + " LI/SI",
         0,
         {{"", "NI"}, {"", "110101199001011234 LI"}, {"", "CN"}, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        // Two names in the line: the later passenger wins; the fields fall
        // where the "/" split puts them.
        {pnrDocTwo,
         "SSR FOID CA HK1 PPE1 ZHANG/SAN LI/SI",
         0,
         {{"", "PP"}, {"", "E1 ZHANG"}, {"", "SAN LI"}, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        // One passenger takes a line that names nobody; a leading "/" is dropped.
        {{"WANG/WU"}, "SSR FOID HU HK1 /" + ni, 0, {{"NI"}, {"110101199001011234"}, {"CN"}, {""}, {""}, {""}}},
        // Several passengers and nobody named: only the sizing.
        {pnrDocTwo,
         "SSR FOID CA HK1 " + ni,
         -2,
         {pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        {{"", "LI/SI"},
         "SSR FOID CA HK1 " + ni,
         -2,
         {pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        // Nothing from column 17, or nothing but separators.
        {pnrDocTwo,
         "SSR FOID CA HK1 \r\n",
         -2,
         {pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        {pnrDocTwo,
         "SSR FOID CA HK1  + -",
         -2,
         {pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        {{"WANG/WU"}, "SSR FOID CA HK1 ///", -2, {{""}, {""}, {""}, {""}, {""}, {""}}},
        {{"WANG/WU"}, "SSR FOID CA HK1 / / /", -2, {{""}, {""}, {""}, {""}, {""}, {""}}},
        {{"WANG/WU"}, "SSR FOID", -2, {{""}, {""}, {""}, {""}, {""}, {""}}},
        // No passenger: nothing, not even the sizing.
        {{}, "SSR FOID CA HK1 " + ni + "/P1", -1, {}},
        // Chinese names: by reference; never found by name (the line keeps only ASCII).
        {{"张三", "李四"},
         "SSR FOID CA HK1 " + ni + "/P2",
         0,
         {{"", "NI"}, {"", "110101199001011234"}, {"", "CN"}, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        {{"张三", "李四"},
         "SSR FOID CA HK1 " + ni + " 李四",
         -2,
         {pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        {{"张三"}, "SSR FOID CA HK1 " + ni + " 张三", 0, {{"NI"}, {"110101199001011234"}, {"CN"}, {""}, {""}, {""}}},
        // Lower case is read as it stands: "p2" is no reference, "ni" no Chinese card.
        {pnrDocTwo,
         "SSR FOID CA HK1 ni110101199001011234/p2",
         -2,
         {pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        {{"WANG/WU"},
         "SSR FOID CA HK1 ni110101199001011234/p1",
         0,
         {{"ni"}, {"110101199001011234"}, {""}, {""}, {""}, {""}}},
        // A reference below 1 counts as none.
        {{"WANG/WU"}, "SSR FOID CA HK1 " + ni + "/P0", 0, {{"NI"}, {"110101199001011234"}, {"CN"}, {""}, {""}, {""}}},
        {pnrDocTwo,
         "SSR FOID CA HK1 " + ni + "/P0",
         -2,
         {pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        // A reference past the last passenger writes nothing, however large.
        {pnrDocTwo,
         "SSR FOID CA HK1 " + ni + "/P9",
         -2,
         {pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        {pnrDocTwo,
         "SSR FOID CA HK1 " + ni + "/P99999999999999999999",
         -2,
         {pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
    };
    for (const PnrDocCase& c : cases) {
        PnrDocs d;
        EXPECT_EQ(pnrDocRun(uf_pnr_trans_foid, c.line, c.passengers, d), c.result) << qPrintable(c.line);
        pnrDocExpect(d, c.want, c.line);
    }
}

TEST(PnrDocuments, PassportLines)
{
    const PnrDocCase cases[] = {
        // Seven pieces, the last one the reference.
        {{"CHEN/A", "WANG/B"},
         "SSR PSPT YY HK1 E12345678/CN/15MAR80/WANG/B/F/P2",
         0,
         {{"", "PP"}, {"", "E12345678"}, {"", "CN"}, {"", "15MAR80"}, pnrDocEmpty2, pnrDocEmpty2}},
        // No reference ("M" is none): the name in the line decides.
        {{"CHEN/A", "WANG/B"},
         "SSR PSPT YY HK1 G87654321/US/02JAN75/CHEN/A/M",
         0,
         {{"PP", ""}, {"G87654321", ""}, {"US", ""}, {"02JAN75", ""}, pnrDocEmpty2, pnrDocEmpty2}},
        {pnrDocTwo,
         "SSR PSPT CA HK1 E12345678/P1 -+\r\n",
         0,
         {{"PP", ""}, {"E12345678", ""}, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        {pnrDocTwo,
         "SSR PSPT CA HK1 E12345678/CN/P2",
         0,
         {{"", "PP"}, {"", "E12345678"}, {"", "CN"}, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        // Three pieces and one passenger: a nationality but no birth date.
        {{"WANG/WU"}, "SSR PSPT CA HK1 E12345678/CN/15MAR80", 0, {{"PP"}, {"E12345678"}, {"CN"}, {""}, {""}, {""}}},
        {{"WANG/WU"},
         "SSR PSPT CA HK1 E12345678/CN/15MAR1980/P1",
         0,
         {{"PP"}, {"E12345678"}, {"CN"}, {"15MAR19"}, {""}, {""}}},
        // Text after a blank in the last piece is no part of it.
        {pnrDocTwo,
         "SSR PSPT CA HK1 E12345678/P2 OTHER TEXT",
         0,
         {{"", "PP"}, {"", "E12345678"}, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        {{"WANG/WU"}, "SSR PSPT CA HK1 E12345678 WANG", 0, {{"PP"}, {"E12345678"}, {""}, {""}, {""}, {""}}},
        // "P" without a number leads to the name search.
        {{"PA", "LI/SI"},
         "SSR PSPT CA HK1 E12345678/PA",
         0,
         {{"PP", ""}, {"E12345678", ""}, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        {pnrDocTwo,
         "SSR PSPT CA HK1 E12345678/P",
         -2,
         {pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        {pnrDocTwo,
         "SSR PSPT CA HK1 E12345678/P0",
         -2,
         {pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        {pnrDocTwo,
         "SSR PSPT CA HK1 E12345678/P5",
         -2,
         {pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        {pnrDocTwo,
         "SSR PSPT CA HK1 ",
         -2,
         {pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        {pnrDocTwo,
         "SSR PSPT CA HK1 //",
         -2,
         {pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2, pnrDocEmpty2}},
        {{"张三", "李四"},
         "SSR PSPT CA HK1 E12345678/CN/01JAN90/P2",
         0,
         {{"", "PP"}, {"", "E12345678"}, {"", "CN"}, {"", "01JAN90"}, pnrDocEmpty2, pnrDocEmpty2}},
        {{"WANG/WU"},
         "SSR PSPT CA HK1 e12345678/cn/15mar80/x/p1",
         0,
         {{"PP"}, {"e12345678"}, {"cn"}, {"15mar80"}, {""}, {""}}},
        {{}, "SSR PSPT CA HK1 E12345678/P1", -1, {}},
    };
    for (const PnrDocCase& c : cases) {
        PnrDocs d;
        EXPECT_EQ(pnrDocRun(uf_pnr_trans_pspt, c.line, c.passengers, d), c.result) << qPrintable(c.line);
        pnrDocExpect(d, c.want, c.line);
    }
}

// Later lines write only their own passenger's entries over what stands;
// arrays that already hold elements are not sized again.
TEST(PnrDocuments, LaterLinesOverwriteTheirPassengerOnly)
{
    const QStringList three{"ZHANG/SAN", "LI/SI", "WANG/WU"};
    PnrDocs d;
    d.sex = pnrDocArray({"M", "F", "M"});
    EXPECT_EQ(pnrDocRun(uf_pnr_trans_foid, "SSR FOID CA HK1 NI110101199001011234/P1", three, d), 0);
    EXPECT_EQ(pnrDocRun(uf_pnr_trans_foid, "SSR FOID CA HK1 PPG1234567/US/12MAR85/P2", three, d), 0);
    // The passport line takes passenger 2 over; three pieces give no birth date.
    EXPECT_EQ(pnrDocRun(uf_pnr_trans_pspt, "SSR PSPT CA HK1 E7654321/CA/P2", three, d), 0);
    // A null line does nothing at all.
    EXPECT_EQ(pnrDocRun(uf_pnr_trans_pspt, QString(), three, d), 0);
    pnrDocExpect(d,
                 {{"NI", "PP", ""},
                  {"110101199001011234", "E7654321", ""},
                  {"CN", "CA", ""},
                  {"", "12MAR85", ""},
                  {"M", "F", "M"},
                  {"", "", ""}},
                 "three lines");

    PnrDocs untouched;
    EXPECT_EQ(pnrDocRun(uf_pnr_trans_foid, QString(), three, untouched), 0);
    pnrDocExpect(untouched, {}, "null line");
}

struct PnrDocContactCase {
    QStringList passengers;
    QStringList before;
    QString line;
    int result;
    QStringList after;
};

TEST(PnrDocuments, ContactLines)
{
    const PnrDocContactCase cases[] = {
        // One passenger takes a line that names nobody.
        {{"WANG/WU"}, {"[BJS/T 010-12345678]"}, "OSI CA CTCT13912345678", 0, {"[BJS/T 010-12345678][T13912345678]"}},
        // Several: every passenger that does not hold the text yet.
        {pnrDocTwo,
         {"[A]", "[M13912345678]"},
         "OSI CA CTCM13912345678\r\n",
         0,
         {"[A][M13912345678]", "[M13912345678]"}},
        // An empty list is sized first; the reference stays in the stored text.
        {pnrDocTwo, {}, "OSI CA CTCT12345678/P2", 0, {"", "[T12345678/P2]"}},
        // Part of a longer text already there counts as present.
        {pnrDocTwo, {"[T12345678/P1]", ""}, "OSI CA CTCT1234", 0, {"[T12345678/P1]", "[T1234]"}},
        // Trailing marks go; text after a blank in the reference is stored.
        {pnrDocTwo, {"", ""}, "OSI CA CTCM13912345678/P1 (HOME) +-", 0, {"[M13912345678/P1 (HOME)]", ""}},
        // A final "/" stays in the text; the piece before it names nobody.
        {pnrDocTwo, {"", ""}, "OSI CA CTCT12345678/", 0, {"[T12345678/]", "[T12345678/]"}},
        // A piece that starts with a blank is cut to nothing: the one before it counts.
        {pnrDocTwo, {"", ""}, "OSI CA CTCT1/ P2/", 0, {"[T1/ P2/]", "[T1/ P2/]"}},
        // Found by name; the last name found wins.
        {pnrDocTwo, {"", ""}, "OSI CA CTCT139 ZHANG/SAN", 0, {"[T139 ZHANG/SAN]", ""}},
        {pnrDocTwo, {"", ""}, "OSI CA CTC ZHANG/SAN LI/SI 139", 0, {"", "[ZHANG/SAN LI/SI 139]"}},
        // A leading "/" is dropped from the stored text.
        {{"WANG/WU"}, {""}, "OSI CA CTC/T010-1234", 0, {"[T010-1234]"}},
        // Lower case and "PA": no reference, so everyone.
        {pnrDocTwo, {"", ""}, "OSI CA CTCt139/p1", 0, {"[t139/p1]", "[t139/p1]"}},
        {pnrDocTwo, {"", ""}, "OSI CA CTCT139/PA", 0, {"[T139/PA]", "[T139/PA]"}},
        // Chinese text in an entry stays; Chinese bytes of the line do not.
        {{"张三", "李四"}, {"[北京 T010]", ""}, "OSI CA CTCT139张三/P1", 0, {"[北京 T010][T139/P1]", ""}},
        // A reference past the passengers, or past the list: nothing, result 0.
        {pnrDocTwo, {"", ""}, "OSI CA CTCT139/P5", 0, {"", ""}},
        {pnrDocTwo, {""}, "OSI CA CTCT139/P2", 0, {""}},
        {pnrDocTwo, {"", ""}, "OSI CA CTCT139/P4294967297", 0, {"", ""}},
        // Blank contact text, or only separators.
        {pnrDocTwo, {}, "OSI CA CTC  +", -2, {"", ""}},
        {pnrDocTwo, {}, "OSI CA CTC/ /", -2, {"", ""}},
        {pnrDocTwo, {}, "OSI CA CTC//", -2, {"", ""}},
        // No passenger.
        {{}, {}, "OSI CA CTCT139/P1", -1, {}},
        {pnrDocTwo, {"[A]"}, QString(), 0, {"[A]"}},
    };
    for (const PnrDocContactCase& c : cases) {
        PnrArray<QString> contacts = pnrDocArray(c.before);
        EXPECT_EQ(uf_pnr_trans_osi_ctc(c.line, pnrDocArray(c.passengers), contacts), c.result) << qPrintable(c.line);
        EXPECT_EQ(contacts, pnrDocArray(c.after)) << qPrintable(c.line) << " " << qPrintable(pnrDocShow(contacts));
    }
}

// Contact texts collect over the lines of one booking, in line order.
TEST(PnrDocuments, ContactTextsCollect)
{
    const PnrArray<QString> passengers = pnrDocArray({"CHEN/A", "WANG/B"});
    PnrArray<QString> contacts;
    const struct {
        QString line;
        QStringList after;
    } steps[] = {
        {"OSI YY CTCT12345678/P1", {"[T12345678/P1]", ""}},
        {"OSI YY CTCM87654321", {"[T12345678/P1][M87654321]", "[M87654321]"}},
        {"OSI YY CTCT12345678/P1", {"[T12345678/P1][M87654321]", "[M87654321]"}},
        {"OSI YY CTCM13900000000 WANG/B", {"[T12345678/P1][M87654321]", "[M87654321][M13900000000 WANG/B]"}},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(uf_pnr_trans_osi_ctc(s.line, passengers, contacts), 0) << qPrintable(s.line);
        EXPECT_EQ(contacts, pnrDocArray(s.after)) << qPrintable(s.line) << " " << qPrintable(pnrDocShow(contacts));
    }
}

// A display that repeats contact lines cannot grow an entry without bound:
// a text that would take it past MaxContactChars is dropped whole.
TEST(PnrDocuments, ContactEntriesStayBounded)
{
    const PnrArray<QString> passengers = pnrDocArray({"CHEN/A", "WANG/B"});
    PnrArray<QString> contacts = pnrDocArray({"[BJS/T 010-12345678]", ""});
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(uf_pnr_trans_osi_ctc(QString("OSI CA CTCT010-%1").arg(10000000 + i), passengers, contacts), 0);
    for (const QString& entry : contacts.list()) {
        EXPECT_LE(entry.size(), MaxContactChars);
        EXPECT_GT(entry.size(), MaxContactChars - 20);
        EXPECT_TRUE(entry.endsWith("]")) << qPrintable(entry.right(30));
        EXPECT_TRUE(entry.contains("[T010-10000000]"));
        EXPECT_FALSE(entry.contains("T010-10001999"));
    }
    EXPECT_TRUE(contacts.at(1).startsWith("[BJS/T 010-12345678][T010-10000000]"));
    EXPECT_EQ(contacts.size(), 2);
}

// A line that names no passenger by number is matched against every name at
// once: the last passenger whose whole name occurs wins, also when names
// overlap, hold one another or repeat their own beginning.
TEST(PnrDocuments, NameSearchFindsTheLastWholeName)
{
    const QStringList passengers{"ZHANG/SAN", "SAN", "ANG/S", "ZHANG/SANA", "NANA", "张三", ""};
    const struct {
        const char* text;
        int32_t who;  // 0: nobody named, so everyone
    } cases[] = {
        {"T1 ZHANG/SAN", 3},                      // 1, 2 and 3 occur
        {"T2 ZHANG/SANA", 4},                     // and 4
        {"T3 ZHANG/SAX", 3},                      // a longer name given up halfway
        {"T4 SA SAN", 2},     {"T5 NANNANA", 5},  // a name found after a false start on itself
        {"T6 NAN ZHANG/", 0},                     // beginnings only
        {"T7 LI/SI", 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        QStringList want(passengers.size(), QString());
        for (int32_t i = 1; i <= int32_t(want.size()); ++i)
            if (c.who == 0 || c.who == i)
                want[i - 1] = "[" + text + "]";
        PnrArray<QString> contacts;
        EXPECT_EQ(uf_pnr_trans_osi_ctc("OSI CA CTC" + text, pnrDocArray(passengers), contacts), 0) << c.text;
        EXPECT_EQ(contacts, pnrDocArray(want)) << c.text << " " << qPrintable(pnrDocShow(contacts));
    }

    // In a display the names are read once for all its lines.
    const QString display = " 1.LI/SI 2.WANG/WU 3.LI/SIWANG ABC12\r\n"
                            " 4.  CA1501 Y   MO12JAN  PEKSHA HK3   0800 1010   E\r\n"
                            " 5.BJS/T 010-1234\r\n"
                            " 6.SSR FOID CA HK1 NI110101199001011234 WANG/WU\r\n"
                            " 7.SSR FOID CA HK1 NI110101199202021234 LI/SI\r\n"
                            " 8.OSI CA CTCT139 LI/SIWANG/WU\r\n"
                            " 9.PEK123\r\n";
    str_pnr rec;
    str_pnr_fn fn;
    ASSERT_EQ(uf_pnr_trans(display, "ABC12", rec, fn, testsupport::pnrTestEnv()), 0);
    EXPECT_EQ(rec.passenger, pnrDocArray({"LI/SI", "WANG/WU", "LI/SIWANG"}));
    EXPECT_EQ(rec.cert_no, pnrDocArray({"110101199202021234 LI", "110101199001011234 WANG", ""}));
    EXPECT_EQ(rec.contact_info,
              pnrDocArray({"[BJS/T 010-1234]", "[BJS/T 010-1234]", "[BJS/T 010-1234][T139 LI/SIWANG/WU]"}));
}

}  // namespace
