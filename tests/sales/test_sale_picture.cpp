// The sale entry as a clerk sees it with a sale typed in: two passengers with
// their tickets and customer, the domestic face, two segments. Saves the
// documentation's picture when TICKETRY_SCREENSHOTS names a folder.
#include "sales_fixture.h"
#include "support/gridui.h"
#include "support/layoutcheck.h"

#include <gtest/gtest.h>

namespace {

// Fills a reopened sale sheet and checks it as it stands, without ever pressing save. Cities and
// stock tickets go into the database first, then passengers are typed cell by cell, while the face
// and the segments are set directly on their rows. The passenger rows name the stock tickets, so
// the tickets must exist before the typing starts. The closing checks want no messages and no
// layout faults, and the picture is taken last.
class SalePicture : public salestest::SaleSheetTest {};

TEST_F(SalePicture, DomesticSaleTypedIn)
{
    exec(QStringLiteral("INSERT INTO city_code3 (ct_code3, ct_nm_ch, ct_i_d, if_often) VALUES ('PEK', '北京', 'D', 'Y')"));
    exec(QStringLiteral("INSERT INTO city_code3 (ct_code3, ct_nm_ch, ct_i_d, if_often) VALUES ('SHA', '上海', 'D', 'Y')"));
    ASSERT_COMMITS(tr());
    addTicket({1, "999", "2300000011", "N", "S"});
    addTicket({2, "999", "2300000012", "N", "S"});
    w->close();
    w = openSheet<w_tkt_input>();  // the drop-down lists read the new cities
    ASSERT_NE(w, nullptr);

    const QStringList names{"ZHANG/SAN", "LI/SI"};
    for (long r = 1; r <= 2; ++r) {
        testsupport::click(w->cb_pass_i);
        testsupport::typeIntoCell(w->dw_pass, r, QStringLiteral("co_no"), QStringLiteral("C001"));
        testsupport::typeIntoCell(w->dw_pass, r, QStringLiteral("pass"), names[int(r - 1)]);
        testsupport::typeIntoCell(w->dw_pass, r, QStringLiteral("air_code3"), QStringLiteral("999"));
        // The row number is the last digit: row 1 gives 2300000011 and row 2 gives 2300000012, the
        // two tickets added above.
        testsupport::typeIntoCell(w->dw_pass, r, QStringLiteral("tkt_no"), QStringLiteral("230000001") + QString::number(r));
    }
    // The test never types tkt_status, so an N here shows that the sheet filled it in for the
    // second passenger.
    EXPECT_EQ(w->dw_pass->getItemString(2, QStringLiteral("tkt_status")), QStringLiteral("N"));
    u_dw* face = w->tab_face->uf_face(1);
    ASSERT_TRUE(face);
    face->setItem(1, QStringLiteral("origin_des"), QStringLiteral("PEK/SHA/PEK"));
    face->setItem(1, QStringLiteral("face_fare"), rt::Decimal(1130));
    face->setItem(1, QStringLiteral("total_fare"), rt::Decimal(1230));
    // The two legs of 565.00 add up to the 1130 face fare, and each segment row below carries the
    // same 565.
    face->setItem(1, QStringLiteral("fc1"), QStringLiteral("PEK CA SHA 565.00 CA PEK 565.00 CNY1130.00END"));
    const char* legs[][5] = {{"PEK", "SHA", "CA", "CA1501", "2026-12-20 08:00"},
                             {"SHA", "PEK", "CA", "CA1502", "2026-12-24 18:30"}};
    for (long r = 1; r <= 2; ++r) {
        testsupport::click(w->cb_seg_i);
        const auto* leg = legs[r - 1];
        w->dw_seg->setItem(r, QStringLiteral("pfrom"), QString::fromLatin1(leg[0]));
        w->dw_seg->setItem(r, QStringLiteral("pto"), QString::fromLatin1(leg[1]));
        w->dw_seg->setItem(r, QStringLiteral("air_code2"), QString::fromLatin1(leg[2]));
        w->dw_seg->setItem(r, QStringLiteral("flight"), QString::fromLatin1(leg[3]));
        w->dw_seg->setItem(r, QStringLiteral("class"), QStringLiteral("Y"));
        // The pattern must match the text in legs exactly, otherwise fromString yields an invalid
        // date.
        w->dw_seg->setItem(r, QStringLiteral("dt_travel"), rt::Value(QDateTime::fromString(QString::fromLatin1(leg[4]), QStringLiteral("yyyy-MM-dd HH:mm"))));
        w->dw_seg->setItem(r, QStringLiteral("seg_sale_fare"), rt::Decimal(565));
    }
    testsupport::settle();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
    testsupport::screenshot(w, QStringLiteral("w_tkt_input.png"));
}

}  // namespace
