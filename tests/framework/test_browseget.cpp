// The browse-and-pick dialog on real widgets and a real database: the list
// shows the caller's datastore (its filter and sort) read-only, a pick by
// double-click enables 确定, "ok" selects the picked row in the datastore, and
// every other way out answers "cancel"; the dialog's size, captions and the
// layout that follows its size, down to a workspace too small for the list.
#include "framework-ext/n_ds.h"
#include "framework-ext/w_browseget.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "support/mouse.h"
#include "support/sheetfixture.h"
#include "support/uidriver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using rt::Value;

namespace {

class BrowseGet : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        exec(QStringLiteral("CREATE TABLE tv_dept (company VARCHAR(4), dept_code VARCHAR(12), dept_name VARCHAR(50))"));
        for (const char* code : {"D01", "D02", "D03"})
            exec(QStringLiteral("INSERT INTO tv_dept VALUES ('C1', ?, ?)"),
                 {QString::fromLatin1(code), QStringLiteral("部门") + QString::fromLatin1(code)});
        ASSERT_COMMITS(tr());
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
        ui.onWindow(QStringLiteral("w_browseget"), [&](rt::ui::Window* window) {
            auto* dialog = qobject_cast<w_browseget*>(window);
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
        testsupport::mouseDoubleClick(dw->view()->viewport(), at);
    }
    static void click(u_cb* button) { testsupport::mouseClick(button->widget()); }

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

TEST_F(BrowseGet, ListAndButtonsFollowTheWorkspaceAndTheListNeverGoesNegative)
{
    ASSERT_EQ(ds->of_retrieve(Value("C1")), 3);
    ask(Value(static_cast<rt::Object*>(ds.data())), [](w_browseget* d) {
        EXPECT_EQ(d->width(), 2510);
        EXPECT_EQ(d->height(), 1472);
        EXPECT_EQ(d->cb_ok->text(), QStringLiteral("&O 确定"));
        EXPECT_EQ(d->cb_cancel->text(), QStringLiteral("&C 取消"));
        const auto expectLayout = [d](int listWidth, int listHeight) {
            EXPECT_EQ(d->dw_1->x(), 10);
            EXPECT_EQ(d->dw_1->y(), 10);
            EXPECT_EQ(d->dw_1->width(), listWidth);
            EXPECT_EQ(d->dw_1->height(), listHeight);
            EXPECT_EQ(d->cb_ok->y(), 10 + listHeight + 25);
            EXPECT_EQ(d->cb_cancel->y(), 10 + listHeight + 25);
            EXPECT_EQ(d->cb_ok->x(), 549);   // the buttons keep their x whatever the width
            EXPECT_EQ(d->cb_cancel->x(), 1605);
        };
        // As it opened.
        expectLayout(d->workSpaceWidth() - 20, d->workSpaceHeight() - 140);
        const struct {
            int width, height;
        } sizes[] = {{3000, 1400}, {100, 100}, {2510, 1472}};
        for (const auto& size : sizes) {
            SCOPED_TRACE(size.width);
            const int before = d->workSpaceWidth() * 100000 + d->workSpaceHeight();
            d->setSize(size.width, size.height);
            const auto resized = [&] { return d->workSpaceWidth() * 100000 + d->workSpaceHeight() != before; };
            EXPECT_TRUE(QTest::qWaitFor(resized, 2000));
            QApplication::processEvents();
            expectLayout(std::max(0, d->workSpaceWidth() - 20), std::max(0, d->workSpaceHeight() - 140));
            if (size.height == 100) {   // a workspace lower than 140: the list is 0 high, not negative
                EXPECT_LT(d->workSpaceHeight(), 140);
                EXPECT_EQ(d->dw_1->height(), 0);
            }
        }
        rt::ui::close(d);
    });
}
