// The conjunction allocation dialog's tests: the exchange datastore as the
// save hands it over, the dialog opened on it, the lists read back, and the
// rule the dialog keeps after every action (allocationFaults):
//
//   each ticket row of dw_2 (shown or filtered) belongs to a passenger of
//   dw_1 by xh and points by xh_tkt to a row of dw_3 (shown or filtered)
//   marked "Y", with the same code and number, that no other ticket row
//   holds; a dw_3 row is marked "Y" only while a ticket row holds it; the
//   passengers' numbers are distinct.
//
//     EXPECT_EQ(mulittest::allocationFaults(dlg), "");
#pragma once

#include "support/businessfixture.h"
#include "support/gridui.h"
#include "support/mouse.h"

#include "framework-ext/n_ds.h"
#include "runtime/dw/rowstore.h"
#include "runtime/object.h"
#include "sales/w_tkt_mulit_hd.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mulittest {

// One row of the exchange datastore (dw_pass_tkt_ex); null pointers stay null.
struct PassRow {
    const char* pass = nullptr;
    const char* code = nullptr;
    const char* number = nullptr;
    const char* coNo = nullptr;
    qint32 place = 0;  // conj_id_sub
    qint32 tktId = 0;  // 0: null
    qint32 coupons = 2;
    const char* type = "P";
    const char* kind = "D";
    const char* status = "N";
    const char* category = "S";
};

inline rt::Value mulitText(const char* s) { return s ? rt::Value(QString::fromUtf8(s)) : rt::Value(); }

// The exchange datastore with the rows in this order, numbered xh 1, 2, ...
inline n_ds* exchangeStore(const std::vector<PassRow>& rows)
{
    n_ds* ds = rt::create<n_ds>();
    ds->setDataObject(QStringLiteral("dw_pass_tkt_ex"));
    for (const PassRow& p : rows) {
        const long r = ds->insertRow(0);
        ds->setItem(r, QStringLiteral("pass"), mulitText(p.pass));
        ds->setItem(r, QStringLiteral("air_code3"), mulitText(p.code));
        ds->setItem(r, QStringLiteral("tkt_no"), mulitText(p.number));
        ds->setItem(r, QStringLiteral("co_no"), mulitText(p.coNo));
        ds->setItem(r, QStringLiteral("conj_id_sub"), p.place);
        ds->setItem(r, QStringLiteral("tkt_id"), p.tktId ? rt::Value(p.tktId) : rt::Value());
        ds->setItem(r, QStringLiteral("jpls"), p.coupons);
        ds->setItem(r, QStringLiteral("tkt_type"), mulitText(p.type));
        ds->setItem(r, QStringLiteral("tkt_i_d"), mulitText(p.kind));
        ds->setItem(r, QStringLiteral("tkt_status"), mulitText(p.status));
        ds->setItem(r, QStringLiteral("cplb"), mulitText(p.category));
        ds->setItem(r, QStringLiteral("xh"), qint32(r));
    }
    return ds;
}

inline std::optional<qint32> mulitWhole(const rt::Value& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toLong();
}
inline QString mulitString(const rt::Value& v) { return v.isNull() ? QString() : v.toString(); }

// Every row of a list, shown then filtered, as (buffer, row) pairs.
inline std::vector<std::pair<rt::dw::Buffer, long>> allRows(const u_dw* dw)
{
    std::vector<std::pair<rt::dw::Buffer, long>> out;
    for (long r = 1; r <= dw->rowCount(); ++r)
        out.emplace_back(rt::dw::Buffer::Primary, r);
    for (long r = 1; r <= dw->filteredCount(); ++r)
        out.emplace_back(rt::dw::Buffer::Filter, r);
    return out;
}

// The first breach of the dialog's rule, in words; "" when it holds.
inline std::string allocationFaults(const w_tkt_mulit_hd* dlg)
{
    if (!dlg || !dlg->dw_1 || !dlg->dw_2 || !dlg->dw_3)
        return "no dialog";
    const auto where = [](rt::dw::Buffer b, long r) {
        return std::string(b == rt::dw::Buffer::Filter ? "filtered row " : "row ") + std::to_string(r);
    };
    std::set<qint32> passengers;
    for (auto [b, r] : allRows(dlg->dw_1)) {
        const auto xh = mulitWhole(dlg->dw_1->getItem(r, QStringLiteral("xh"), b));
        if (!xh)
            return "dw_1 " + where(b, r) + " has no xh";
        if (!passengers.insert(*xh).second)
            return "dw_1 xh " + std::to_string(*xh) + " twice";
    }
    struct Number {
        QString code, number, mark;
    };
    std::map<qint32, Number> numbers;
    for (auto [b, r] : allRows(dlg->dw_3)) {
        const auto xhTkt = mulitWhole(dlg->dw_3->getItem(r, QStringLiteral("xh_tkt"), b));
        if (!xhTkt)
            return "dw_3 " + where(b, r) + " has no xh_tkt";
        if (numbers.count(*xhTkt))
            return "dw_3 xh_tkt " + std::to_string(*xhTkt) + " twice";
        numbers[*xhTkt] = {mulitString(dlg->dw_3->getItem(r, QStringLiteral("air_code3"), b)),
                           mulitString(dlg->dw_3->getItem(r, QStringLiteral("tkt_no"), b)),
                           mulitString(dlg->dw_3->getItem(r, QStringLiteral("if_fp"), b))};
    }
    std::set<qint32> held;
    for (auto [b, r] : allRows(dlg->dw_2)) {
        const std::string at = "dw_2 " + where(b, r);
        const auto xh = mulitWhole(dlg->dw_2->getItem(r, QStringLiteral("xh"), b));
        if (!xh || !passengers.count(*xh))
            return at + " belongs to no passenger";
        const auto xhTkt = mulitWhole(dlg->dw_2->getItem(r, QStringLiteral("xh_tkt"), b));
        const auto number = xhTkt ? numbers.find(*xhTkt) : numbers.end();
        if (number == numbers.end())
            return at + " points to no number";
        if (number->second.mark != QLatin1String("Y"))
            return at + " holds a number marked \"" + number->second.mark.toStdString() + "\"";
        if (!held.insert(*xhTkt).second)
            return at + " holds number " + std::to_string(*xhTkt) + " held already";
        if (number->second.code != mulitString(dlg->dw_2->getItem(r, QStringLiteral("air_code3"), b))
            || number->second.number != mulitString(dlg->dw_2->getItem(r, QStringLiteral("tkt_no"), b)))
            return at + " and its number differ in code or number";
    }
    for (const auto& [xhTkt, number] : numbers)
        if (number.mark == QLatin1String("Y") && !held.count(xhTkt))
            return "dw_3 number " + std::to_string(xhTkt) + " marked \"Y\" but held by no ticket";
    return "";
}

// The fixture: the business fixture (sqlca on the test's transaction) and
// the dialog opened on an exchange datastore, driven inside its modal loop.
class MulitTest : public testsupport::BusinessTest {
protected:
    // Opens the dialog on `rows`, lets its opening finish and runs `drive`
    // on it, then closes it from outside. The datastore lives on to the end
    // of the test (store()).
    void withDialog(const std::vector<PassRow>& rows, const std::function<void(w_tkt_mulit_hd*)>& drive)
    {
        store_ = exchangeStore(rows);
        openResponse<w_tkt_mulit_hd>(QStringLiteral("w_tkt_mulit_hd"), store_.data(), [&](w_tkt_mulit_hd* dlg) {
            ASSERT_NE(dlg, nullptr);
            testsupport::showActive(dlg->widget());
            testsupport::settle();
            drive(dlg);
        });
    }
    void TearDown() override
    {
        if (store_)
            rt::destroy(store_.data());
        BusinessTest::TearDown();
    }
    n_ds* store() const { return store_.data(); }

    // The shown rows' values of one column, joined by blanks ("-" for null).
    static std::string column(const u_dw* dw, const char* name)
    {
        QStringList out;
        for (long r = 1; r <= dw->rowCount(); ++r) {
            const rt::Value v = dw->getItem(r, QString::fromLatin1(name));
            out << (v.isNull() ? QStringLiteral("-") : v.toString());
        }
        return out.join(QLatin1Char(' ')).toStdString();
    }
    // Numbers of dw_3 as "code/number:mark" for the shown rows.
    static std::string pool(const w_tkt_mulit_hd* dlg)
    {
        QStringList out;
        for (long r = 1; r <= dlg->dw_3->rowCount(); ++r)
            out << mulitString(dlg->dw_3->getItem(r, QStringLiteral("tkt_no"))) + QLatin1Char(':')
                       + mulitString(dlg->dw_3->getItem(r, QStringLiteral("if_fp")));
        return out.join(QLatin1Char(' ')).toStdString();
    }

    // Real mouse input on a list's cell; row 0 clicks below the last row.
    static void clickCell(u_dw* dw, long row, const QString& col, Qt::KeyboardModifiers keys = {})
    {
        QPoint at = testsupport::gridCell(dw, std::max(1L, row), col);
        if (row == 0)
            at.setY(dw->view()->viewport()->height() - 3);
        testsupport::mouseClick(dw->view()->viewport(), at, Qt::LeftButton, keys);
        testsupport::settle();
    }
    static void doubleClickCell(u_dw* dw, long row, const QString& col, Qt::KeyboardModifiers keys = {})
    {
        const QPoint at = testsupport::gridCell(dw, row, col);
        QWidget* viewport = dw->view()->viewport();
        testsupport::mouseDoubleClick(viewport, at, Qt::LeftButton, keys);
        testsupport::settle();
    }
    static void press(u_cb* button)
    {
        testsupport::mouseClick(button->widget());
        testsupport::settle();
    }

private:
    QPointer<n_ds> store_;
};

}  // namespace mulittest
