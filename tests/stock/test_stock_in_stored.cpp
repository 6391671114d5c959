// What a range stock-in stores, column by column, through each stock-in
// sheet (w_tkt_in, w_tkt_in_wk): every stock row and every history line of
// the range beside a stock row and history lines stored before (lines left
// under keys the range draws by tickets deleted earlier, so its entries
// follow them), the counter after, and the times: one stock-in time (and on
// w_tkt_in_wk one issue time) for the whole run, copied into its lines,
// each line logged at or after it.
#include "support/businessfixture.h"

#include "stock/w_tkt_stock.h"

#include <QSet>
#include <functional>
#include <gtest/gtest.h>

namespace {

class StockInStored : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        addStockAirlines();  // items 1 "999-国航", 2 "781-东航"
    }

    // The rows of a select, each its columns as text joined by '|', null
    // "~" (the read rolled back).
    QStringList rows(const QString& sql)
    {
        QStringList out;
        rt::Cursor c = tr().declareCursor(sql);
        EXPECT_EQ(c.open(), 0) << sql.toStdString() << ": " << tr().sqlErrText().toStdString();
        std::vector<rt::Value> r;
        while (c.fetch(r) == 0) {
            QStringList cells;
            for (const rt::Value& v : r)
                cells << (v.isNull() ? QStringLiteral("~") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        c.close();
        tr().rollback();
        return out;
    }
};

struct StoredCase {
    const char* what;
    const char* sheet;
    int item;
    const char* start;
    const char* end;
    std::function<void(u_dw*)> form;
    QStringList tickets;  // the new stock rows in key order (times apart)
    QStringList lines;    // every history line in key and entry order (times apart)
    bool issued;          // the rows carry an issue time
};

// Lines as one text, one a line, for a readable difference.
std::string text(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

void setStoredForm(u_dw* dw, const char* column, const rt::Value& v) { dw->setItem(1, QString::fromLatin1(column), v); }

const StoredCase kStoredCases[] = {
    {"own stock of a peer agency, international, with costs and a remark",
     "w_tkt_in",
     1,
     "0012345678",
     "0012345681",
     [](u_dw* d) {
         setStoredForm(d, "origin_type", QStringLiteral("G"));
         setStoredForm(d, "co_no", QStringLiteral("P001"));
         setStoredForm(d, "tkt_i_d", QStringLiteral("I"));
         setStoredForm(d, "jpls", rt::Value(qint32(4)));
         setStoredForm(d, "tkt_comment", QStringLiteral("第二批 x"));
         setStoredForm(d, "tkt_material_fare", rt::Value(rt::Decimal::fromParts(1250, 2)));
         setStoredForm(d, "tkt_waste_fare", rt::Value(rt::Decimal::fromParts(3, 0)));
     },
     {"42|~|CA|0012345678|4|I|P|Y|I|S|G|999|第二批 x|300|1250|P001|E01|N|N|~|~|~|999|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~",
      "43|~|CA|0012345679|4|I|P|Y|I|S|G|999|第二批 x|300|1250|P001|E01|N|N|~|~|~|999|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~",
      "44|~|CA|0012345680|4|I|P|Y|I|S|G|999|第二批 x|300|1250|P001|E01|N|N|~|~|~|999|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~",
      "45|~|CA|0012345681|4|I|P|Y|I|S|G|999|第二批 x|300|1250|P001|E01|N|N|~|~|~|999|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~"},
     {"41|1|INPUT|E01|~|~|~|~|~|~|~|55555555|~|~|~|~|~|~|~|781|~|~|~|~|~|~|~|~|~|~|~",
      "42|1|INPUT|E01|~|~|~|~|~|P001|~|0012345678|4|I|P|Y|I|S|G|999|300|1250|N|N|第二批 x|CA|~|~|~|~|~",
      "43|1|DEL|E02|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~",
      "43|2|INPUT|E01|~|~|~|~|~|P001|~|0012345679|4|I|P|Y|I|S|G|999|300|1250|N|N|第二批 x|CA|~|~|~|~|~",
      "44|1|INPUT|E02|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~",
      "44|2|DEL|E02|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~",
      "44|3|INPUT|E01|~|~|~|~|~|P001|~|0012345680|4|I|P|Y|I|S|G|999|300|1250|N|N|第二批 x|CA|~|~|~|~|~",
      "45|1|INPUT|E01|~|~|~|~|~|P001|~|0012345681|4|I|P|Y|I|S|G|999|300|1250|N|N|第二批 x|CA|~|~|~|~|~"},
     false},
    {"tickets issued elsewhere, as the form presets them",
     "w_tkt_in_wk",
     2,
     "22345678",
     "22345680",
     nullptr,
     {"42|~|MU|22345678|2|D|P|Y|N|W|A|781|~|~|~|~|E01|N|N|~|E01|~|781|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~",
      "43|~|MU|22345679|2|D|P|Y|N|W|A|781|~|~|~|~|E01|N|N|~|E01|~|781|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~",
      "44|~|MU|22345680|2|D|P|Y|N|W|A|781|~|~|~|~|E01|N|N|~|E01|~|781|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~"},
     {"41|1|INPUT|E01|~|~|~|~|~|~|~|55555555|~|~|~|~|~|~|~|781|~|~|~|~|~|~|~|~|~|~|~",
      "42|1|WKIN|E01|~|~|~|~|~|~|~|22345678|2|D|P|Y|N|W|A|781|~|~|N|N|~|MU|~|~|~|~|~",
      "43|1|DEL|E02|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~",
      "43|2|WKIN|E01|~|~|~|~|~|~|~|22345679|2|D|P|Y|N|W|A|781|~|~|N|N|~|MU|~|~|~|~|~",
      "44|1|INPUT|E02|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~",
      "44|2|DEL|E02|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~",
      "44|3|WKIN|E01|~|~|~|~|~|~|~|22345680|2|D|P|Y|N|W|A|781|~|~|N|N|~|MU|~|~|~|~|~"},
     true},
};

TEST_F(StockInStored, EveryRowAndLineOfARangeAsStored)
{
    const QString ticketColumns = QStringLiteral(
        "tkt_id, flow_id, air_code2, tkt_no, jpls, tkt_i_d, tkt_type, if_valid, tkt_status, cplb, origin_type, "
        "air_code3, tkt_comment, CAST(tkt_waste_fare * 100 AS integer), CAST(tkt_material_fare * 100 AS integer), "
        "co_no, emp_no, if_settle_air, if_settle_take, emp_no_take, emp_no_fang, co_no_take, bsp_airlines_code, "
        "dept_code, tkt_live_cmt, dt_tkt_waste, face_fare, hd_ct_code3, tkt_carriers, settle_fare, settle_fare_fang, "
        "tkt_settle_rate, tkt_take_settle_rate, tkt_bouns_back, tkt_take_bouns_back, if_bouns_back, "
        "if_take_bouns_back, tkt_profit");
    const QString lineColumns = QStringLiteral(
        "tkt_id, tkt_sub_id, tkt_sub_type, emp_no, emp_no_bedone, tkt_live_cmt, dt_tkt_waste, flow_id, dept_code, "
        "co_no, co_no_take, tkt_no, jpls, tkt_i_d, tkt_type, if_valid, tkt_status, cplb, origin_type, air_code3, "
        "CAST(tkt_waste_fare * 100 AS integer), CAST(tkt_material_fare * 100 AS integer), if_settle_air, "
        "if_settle_take, tkt_comment, air_code2, tkt_profit, settle_fare_fang, settle_fare, tkt_bouns_back, "
        "tkt_take_bouns_back");
    for (const StoredCase& c : kStoredCases) {
        SCOPED_TRACE(c.what);
        // The stock before: a row under key 41 with its line, and lines left
        // under keys 43 and 44 by tickets deleted before.
        exec(QStringLiteral("DELETE FROM tkt_status_log"));
        exec(QStringLiteral("DELETE FROM ticket"));
        exec(QStringLiteral("DELETE FROM sys_para WHERE cs_xh = 5"));
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no) VALUES (41, '781', '55555555')"));
        exec(QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no, tkt_no, air_code3) "
                            "VALUES (41, 1, 'INPUT', 'E01', '55555555', '781')"));
        exec(QStringLiteral(
            "INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no) VALUES (43, 1, 'DEL', 'E02')"));
        exec(QStringLiteral(
            "INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no) VALUES (44, 1, 'INPUT', 'E02')"));
        exec(QStringLiteral(
            "INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no) VALUES (44, 2, 'DEL', 'E02')"));
        ASSERT_COMMITS(tr());

        auto* w = qobject_cast<w_tkt_stock*>(openSheet(QString::fromLatin1(c.sheet)));
        ASSERT_NE(w, nullptr);
        clearMessages();
        w->ddlb_1->of_selectitem(c.item);
        w->em_min->setText(QString::fromLatin1(c.start));
        w->em_max->setText(QString::fromLatin1(c.end));
        if (c.form)
            c.form(w->dw_1);
        w->cb_1_clicked();
        ASSERT_EQ(messages().size(), 1u) << messages().back().text.toStdString();  // the question alone
        EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));

        EXPECT_EQ(text(rows(QStringLiteral("SELECT %1 FROM ticket WHERE tkt_id > 41 ORDER BY tkt_id").arg(ticketColumns))),
                  text(c.tickets));
        EXPECT_EQ(
            text(rows(QStringLiteral("SELECT %1 FROM tkt_status_log ORDER BY tkt_id, tkt_sub_id").arg(lineColumns))),
            text(c.lines));
        EXPECT_EQ(rows(QStringLiteral("SELECT cs1 FROM sys_para WHERE cs_xh = 5")),
                  QStringList{QString::number(41 + c.tickets.size())});

        // The times: one stock-in time for the run (and one issue time on
        // the sheet that stamps it), each line copying its row's and logged
        // at or after the stock-in; every row stamped by the database.
        rt::Cursor times = tr().declareCursor(
            QStringLiteral("SELECT t.dt_input, t.dt_take, t.dt_last_do, l.dt_input, l.dt_take, l.dt_log "
                           "FROM ticket t, tkt_status_log l WHERE l.tkt_id = t.tkt_id AND t.tkt_id > 41 "
                           "AND l.emp_no = 'E01' ORDER BY t.tkt_id"));
        ASSERT_EQ(times.open(), 0) << tr().sqlErrText().toStdString();
        std::vector<rt::Value> r;
        QSet<QString> inputs, takes;
        int n = 0;
        while (times.fetch(r) == 0) {
            ++n;
            ASSERT_FALSE(r[0].isNull());
            EXPECT_FALSE(r[2].isNull()) << "the database stamps every new row";
            EXPECT_EQ(r[3].toDateTime(), r[0].toDateTime()) << "the line copies the stock-in time";
            EXPECT_EQ(r[4].isNull(), r[1].isNull());
            EXPECT_EQ(r[4].toDateTime(), r[1].toDateTime()) << "the line copies the issue time";
            EXPECT_EQ(r[1].isNull(), !c.issued);
            ASSERT_FALSE(r[5].isNull());
            EXPECT_GE(r[5].toDateTime(), r[0].toDateTime().addSecs(-1)) << "logged with the stock-in";
            inputs.insert(r[0].toDateTime().toString(Qt::ISODateWithMs));
            takes.insert(r[1].toDateTime().toString(Qt::ISODateWithMs));
        }
        times.close();
        tr().rollback();
        EXPECT_EQ(n, c.tickets.size());
        EXPECT_EQ(inputs.size(), 1) << "one stock-in time per run";
        EXPECT_EQ(takes.size(), 1) << "one issue time per run";
    }
}

}  // namespace
