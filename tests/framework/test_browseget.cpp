// The browse-and-pick dialog on real widgets and a real database: the list
// shows the caller's datastore (its filter and sort) read-only, a pick by
// double-click enables 确定, "ok" selects the picked row in the datastore, and
// every other way out answers "cancel".
#include "framework-ext/n_ds.h"
#include "framework-ext/w_browseget.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "support/sheetfixture.h"
#include "support/uidriver.h"

#include <QAbstractScrollArea>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using rt::Value;

namespace {

class BrowseGet : public testsupport::SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        exec(QStringLiteral("CREATE TABLE tv_dept (company VARCHAR(4), dept_code VARCHAR(12), dept_name VARCHAR(50))"));
        for (const char* code : {"D01", "D02", "D03"})
            exec(QStringLiteral("INSERT INTO tv_dept VALUES ('C1', ?, ?)"),
                 {QString::fromLatin1(code), QStringLiteral("部门") + QString::fromLatin1(code)});
        ASSERT_EQ(tr().commit(), 0);
        ds = rt::create<n_ds>();
        ASSERT_EQ(ds->setDataObject(QStringLiteral("d_fw_tv_dept")), 1);
        ASSERT_EQ(ds->of_settransobject(&trans()), 1);
    }
    void TearDown() override
    {
        if (ds)
            rt::destroy(ds.data());
        SheetTest::TearDown();
    }

    // Opens the dialog with `parm`, runs `drive` on it once it shows, and
    // gives the answer.
    QString ask(const Value& parm, std::function<void(w_browseget*)> drive = {})
    {
        testsupport::UiDriver ui;
        shown = false;
        ui.soon([&] {
            auto* dialog = qobject_cast<w_browseget*>(rt::ui::findOpenWindow(QStringLiteral("w_browseget")));
            if (!dialog)
                return;
            shown = true;
            if (drive)
                drive(dialog);
        });
        rt::message()->setStringParm(QStringLiteral("stale"));
        rt::ui::openWithParm(QStringLiteral("w_browseget"), parm);
        return rt::message()->stringParm();
    }
    static void doubleClick(u_dw* dw, long row)
    {
        dw->painter()->sync();
        const QPoint at = row > 0 ? dw->viewportPoint(row, QPoint(20, 8)) : QPoint(20, dw->view()->viewport()->height() - 4);
        QTest::mouseDClick(dw->view()->viewport(), Qt::LeftButton, {}, at);
    }
    static void click(u_cb* button) { QTest::mouseClick(button->widget(), Qt::LeftButton); }

    QPointer<n_ds> ds;
    bool shown = false;
};

}  // namespace

TEST_F(BrowseGet, APickByDoubleClickIsSelectedInTheCallersFilteredDatastore)
{
    ASSERT_EQ(ds->of_retrieve(Value("C1")), 3);
    ds->setFilter(QStringLiteral("dept_code <> 'D02'"));
    ds->filter();
    ds->setSort(QStringLiteral("dept_code D"));
    ds->sort();
    const QString answer = ask(Value(static_cast<rt::Object*>(ds.data())), [](w_browseget* d) {
        EXPECT_EQ(d->dw_1->rowCount(), 2);
        EXPECT_EQ(d->dw_1->getItemString(1, QStringLiteral("dept_code")), QStringLiteral("D03"));
        EXPECT_EQ(d->dw_1->describe(QStringLiteral("DataWindow.ReadOnly")).toLower(), QStringLiteral("yes"));
        EXPECT_FALSE(d->cb_ok->isEnabled());
        EXPECT_EQ(d->cb_ok->text(), QStringLiteral("&O 确定"));
        doubleClick(d->dw_1, 1);
        EXPECT_TRUE(d->cb_ok->isEnabled());
        doubleClick(d->dw_1, 1);   // the picked row again: no pick
        EXPECT_FALSE(d->cb_ok->isEnabled());
        doubleClick(d->dw_1, 2);
        EXPECT_TRUE(d->cb_ok->isEnabled());
        doubleClick(d->dw_1, 0);   // below the rows: no pick
        EXPECT_FALSE(d->cb_ok->isEnabled());
        doubleClick(d->dw_1, 2);
        click(d->cb_ok);
    });
    EXPECT_EQ(answer, QStringLiteral("ok"));
    ASSERT_EQ(ds->getSelectedRow(0), 2);
    EXPECT_EQ(ds->getSelectedRow(2), 0);
    EXPECT_EQ(ds->getItemString(2, QStringLiteral("dept_code")), QStringLiteral("D01"));
    EXPECT_EQ(ds->rowCount(), 2) << "the datastore keeps its rows";
}

TEST_F(BrowseGet, EveryOtherWayOutAnswersCancel)
{
    ASSERT_EQ(ds->of_retrieve(Value("C9")), 0);
    const Value parm(static_cast<rt::Object*>(ds.data()));
    // An empty list: 确定 stays off, a click on it changes nothing; 取消 ends.
    EXPECT_EQ(ask(parm,
                  [](w_browseget* d) {
                      EXPECT_EQ(d->dw_1->rowCount(), 0);
                      d->cb_ok->setEnabled(true);
                      click(d->cb_ok);
                      EXPECT_FALSE(d->cb_ok->isEnabled());
                      EXPECT_TRUE(rt::isValid(d));
                      click(d->cb_cancel);
                  }),
              QStringLiteral("cancel"));
    EXPECT_EQ(ask(parm, [](w_browseget* d) { rt::ui::close(d); }), QStringLiteral("cancel"));
    // A parameter that holds no object: the message's object slot is empty.
    rt::message()->setPowerObjectParm(nullptr);
    EXPECT_EQ(ask(Value("no datastore")), QStringLiteral("cancel"));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(messages().empty());
}
