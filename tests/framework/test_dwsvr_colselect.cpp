// The service dialog's column selection page with real clicks: ticks hide
// and show the DataWindow's columns on 确定, the dialog stays open, and the
// next opening reads the ticks back from the columns' widths.
#include "dwsvr_fixture.h"
#include "support/mouse.h"

#include <QTest>

namespace {

QPoint cell(rt::ui::DataWindow* list, long row, const char* column)
{
    list->painter()->sync();
    return list->viewportPoint(row, list->painter()->item(QString::fromLatin1(column))->rect.center());
}

void clickTick(rt::ui::DataWindow* list, long row)
{
    testsupport::mouseClick(list->view()->viewport(), cell(list, row, "is_select"));
    QApplication::processEvents();
}

}  // namespace

class DwSvrColSelect : public dwsvrtest::DwSvrTest {
protected:
    QString widths() const
    {
        QStringList out;
        for (const char* column : {"id", "code", "name"})
            out << dw->describe(QString::fromLatin1(column) + QStringLiteral(".width"));
        return out.join(u' ');
    }
    static QString ticks(rt::ui::DataWindow* list)
    {
        QString out;
        for (long r = 1; r <= list->rowCount(); ++r)
            out += list->getItemString(r, QStringLiteral("is_select"));
        return out;
    }
    static void ok(u_tab_dwsvr* t)
    {
        testsupport::mouseClick(t->cb_colselect_ok->widget());
        QApplication::processEvents();
    }
};

TEST_F(DwSvrColSelect, TicksHideAndShowColumnsOnOkAndTheDialogStaysOpen)
{
    dw->of_set_colselectsvr(true);
    open([&](w_dwsvr* d) {
        u_tab_dwsvr* t = d->tab_dwsvr;
        rt::ui::DataWindow* list = t->dw_colselect;
        ASSERT_EQ(list->rowCount(), 3);
        EXPECT_EQ(list->getItemString(2, QStringLiteral("ccolname")), QStringLiteral("三字码"));
        EXPECT_EQ(ticks(list), QStringLiteral("111"));

        ok(t);   // nothing changed: no column changes
        EXPECT_EQ(widths(), QStringLiteral("300 300 600"));

        clickTick(list, 2);
        EXPECT_EQ(ticks(list), QStringLiteral("101"));
        ok(t);
        EXPECT_EQ(widths(), QStringLiteral("300 0 600"));
        EXPECT_TRUE(rt::isValid(d));

        // Shown again at its recorded width, not at one given in between.
        ASSERT_EQ(dw->modify(QStringLiteral("id.width=450")), QString());
        clickTick(list, 2);
        ok(t);
        EXPECT_EQ(widths(), QStringLiteral("450 300 600"));

        // Every column unticked: every column hidden.
        for (long r = 1; r <= 3; ++r)
            clickTick(list, r);
        EXPECT_EQ(ticks(list), QStringLiteral("000"));
        ok(t);
        EXPECT_EQ(widths(), QStringLiteral("0 0 0"));
    });
    // The next opening reads the ticks from the widths.
    ASSERT_EQ(dw->modify(QStringLiteral("name.width=600")), QString());
    open([&](w_dwsvr* d) { EXPECT_EQ(ticks(d->tab_dwsvr->dw_colselect), QStringLiteral("001")); });
}
