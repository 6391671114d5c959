// The company page's layout: the strip, the form, the bar and the three
// lists fill the page at every size without reaching outside it or over each
// other, and the splitters, dragged with the mouse, share the page anew
// without ever crossing.
#include "customertab_fixture.h"

#include "runtime/units.h"
#include "support/uidriver.h"

#include <QTest>

namespace {

class CustomerLayout : public testsupport::CustomerTabTest {
protected:
    // What the page shows wrong, and the layout's own rules: the form, the
    // bar and the lists meet on screen, the lists side by side in order up
    // to the page's right edge, nothing negative.
    void expectLaidOut(const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(testsupport::layoutFaults(w).join(QStringLiteral("; ")).toStdString(), "");
        const auto px = [](rt::ui::Visual* v) { return v->widget()->geometry(); };
        EXPECT_EQ(tab->dw_1->y(), 160);
        EXPECT_EQ(px(tab->dw_1).bottom() + 1, px(tab->st_horz).top());
        EXPECT_EQ(px(tab->st_horz).bottom() + 1, px(tab->dw_2).top());
        EXPECT_LE(px(tab->dw_2).bottom(), px(tab->tabpage_1).height());
        EXPECT_EQ(tab->dw_2->x(), 0);
        const std::vector<rt::ui::Visual*> row{tab->dw_2, tab->st_vert1, tab->dw_5, tab->st_vert2, tab->dw_6};
        for (size_t i = 1; i < row.size(); ++i) {
            EXPECT_EQ(px(row[i - 1]).right() + 1, px(row[i]).left()) << qPrintable(row[i]->objectName());
            EXPECT_EQ(px(row[i]).top(), px(tab->dw_2).top());
            EXPECT_EQ(px(row[i]).height(), px(tab->dw_2).height());
        }
        EXPECT_EQ(tab->dw_5->x(), tab->st_vert1->x() + 16);
        EXPECT_EQ(tab->dw_6->x(), tab->st_vert2->x() + 16);
        EXPECT_EQ(px(tab->dw_6).right() + 1, px(tab->tabpage_1).width());
    }
};

TEST_F(CustomerLayout, TheCompanyPageFillsItsPageAtEverySize)
{
    ASSERT_TRUE(openTab());
    for (const QSize size : {QSize(3200, 2200), QSize(2600, 1500), QSize(4200, 2800), QSize(2500, 1100)}) {
        w->setSize(size.width(), size.height());
        testsupport::settle();
        const std::string label = std::to_string(size.width()) + "x" + std::to_string(size.height());
        expectLaidOut(label.c_str());
        // The form takes six tenths of the free height, the lists share the
        // width beside the bars as 75 : 40 : 20.
        const int free = tab->tabpage_1->height() - 176;
        const int lists = tab->tabpage_1->width() - 32;
        EXPECT_EQ(tab->st_horz->y(), 160 + free * 6 / 10);
        EXPECT_EQ(tab->st_vert1->x(), lists * 75 / 135);
        EXPECT_EQ(tab->st_vert2->x() - tab->dw_5->x(), lists * 40 / 135);
    }
}

TEST_F(CustomerLayout, SplittersShareThePageAnewAndNeverCross)
{
    ASSERT_TRUE(openTab());
    w->setSize(3200, 2200);
    testsupport::settle();
    const int height = tab->tabpage_1->height();
    const int width = tab->tabpage_1->width();

    // Up past its limit: the bar stops at 800 and the form gets what is
    // above it.
    drag(tab->st_horz, 0, -2000);
    EXPECT_EQ(tab->st_horz->y(), 800);
    EXPECT_EQ(tab->id_t1h, rt::Decimal(800 - 160) / rt::Decimal(height - 176));
    expectLaidOut("st_horz up");

    // st_vert2 dragged left stops where the payment methods vanish (or at
    // its own limit, whichever is further right); the telephones keep
    // their width.
    const int phonesEnd = tab->st_vert1->x();
    drag(tab->st_vert2, -3000, 0);
    EXPECT_EQ(tab->st_vert2->x(), std::max(1000, phonesEnd + 16));
    EXPECT_EQ(tab->id_t2w1, rt::Decimal(phonesEnd));
    EXPECT_EQ(tab->id_t2w2, rt::Decimal(0));
    EXPECT_EQ(tab->id_t2w3, rt::Decimal(width - tab->dw_6->x()));
    expectLaidOut("st_vert2 left");

    // st_vert1 cannot pass it to the right.
    drag(tab->st_vert1, 3000, 0);
    EXPECT_EQ(tab->st_vert1->x() + 16, tab->st_vert2->x());
    expectLaidOut("st_vert1 right");

    // st_vert1 left to its limit of 200: the payment methods grow, the
    // settlement days keep their place.
    const int days = tab->dw_6->x();
    drag(tab->st_vert1, -3000, 0);
    EXPECT_EQ(tab->st_vert1->x(), 200);
    EXPECT_EQ(tab->dw_6->x(), days);
    expectLaidOut("st_vert1 left");

    // Resized, the sheet keeps the proportions the drags made.
    const rt::Decimal phones = tab->id_t2w1;
    w->setSize(4000, 2600);
    testsupport::settle();
    EXPECT_EQ(tab->id_t2w1, phones);
    expectLaidOut("resized");
    EXPECT_GT(tab->tabpage_1->width(), width);
}

}  // namespace

namespace {

// The documentation's picture: a peer agency with its telephones, payment
// methods and settlement days, every code shown by its name.
TEST_F(CustomerLayout, ACompanyWithItsListsAsTheClerkSeesIt)
{
    addOperator(QStringLiteral("E02"), QStringLiteral("李四"), QStringLiteral("pw"));
    for (const char* sql : {
             "INSERT INTO co_type (co_type, co_comment) VALUES ('CORP', '企业客户')",
             "INSERT INTO co_type (co_type, co_comment) VALUES ('AGENT', '同行代理')",
             "INSERT INTO settlement (settle_mode_id, settle_mode, settle_max) VALUES (1, '月结', 50000)",
             "INSERT INTO payment (payment_id, payment) VALUES (1, '现金')",
             "INSERT INTO payment (payment_id, payment) VALUES (2, '支票')",
             "INSERT INTO payment (payment_id, payment) VALUES (3, '转账')",
             "INSERT INTO city_phone (city_code, city_nm_ch, city_area_code) VALUES ('BJ', '北京', '010')",
             "INSERT INTO city_phone (city_code, city_nm_ch, city_area_code) VALUES ('SH', '上海', '021')",
             "INSERT INTO cust_co (co_no, co_type, if_competition, co_nm_ch, co_nm_ch_jc, co_nm_en, co_addr, co_zip, "
             "co_web, co_e_mail, co_cpt_type, co_credit_level, introduce, settle_mode_id, money_max, if_do, if_in, "
             "if_iata, iata_code, emp_no, emp_no_man, emp_no_sales, dt_input) VALUES ('C001', 'AGENT', 'Y', "
             "'北京东方商旅有限公司', 'DFSL', 'Dongfang Travel Co., Ltd.', '北京市朝阳区建国路88号', '100022', "
             "'www.dfsl.com.cn', 'info@dfsl.com.cn', '有限责任', 'AAA', '商务差旅为主，国内国际机票', 1, 50000, "
             "'Y', 'N', 'Y', '08312345', 'E01', 'E01', 'E02', '2026-12-01 09:30:00')",
             "INSERT INTO cust_co_ph_fax VALUES ('C001', 1, 'BJ', 'P', '65001234', '801')",
             "INSERT INTO cust_co_ph_fax VALUES ('C001', 2, 'BJ', 'F', '65001235', NULL)",
             "INSERT INTO cust_co_ph_fax VALUES ('C001', 3, 'SH', 'P', '62345678', NULL)",
             "INSERT INTO cust_co_payment (payment_id, co_no) VALUES (1, 'C001')",
             "INSERT INTO cust_co_payment (payment_id, co_no) VALUES (3, 'C001')",
             "INSERT INTO cust_co_settle_day (day_name, co_no) VALUES ('01', 'C001')",
             "INSERT INTO cust_co_settle_day (day_name, co_no) VALUES ('15', 'C001')",
             "INSERT INTO cust_co_settle_day (day_name, co_no) VALUES ('END', 'C001')",
         })
        exec(QString::fromUtf8(sql));
    ASSERT_COMMITS(tr());

    ASSERT_TRUE(openTab());
    w->setSize(4000, 2200);
    lookUp(QStringLiteral("C001"));
    EXPECT_EQ(tab->dw_2->rowCount(), 3);
    EXPECT_EQ(tab->dw_5->rowCount(), 2);
    EXPECT_EQ(tab->dw_6->rowCount(), 3);
    expectLaidOut("with data");
    testsupport::screenshot(w, QStringLiteral("w_wh_co.png"));
}

}  // namespace
