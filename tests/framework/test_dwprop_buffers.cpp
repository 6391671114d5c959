// The property inspector's buffer actions: restoring a column's original
// value, moving primary rows to the filter buffer, returning filtered and
// deleted rows; the grids, counters, buttons, statuses and selection flags
// after each, for every row-selection mode of the inspected control.
#include "dwprop_fixture.h"

#include "framework-ext/u_tab_dwproperties.h"
#include "runtime/events.h"
#include "support/mouse.h"

#include <QTest>
#include <map>
#include <vector>

using namespace dwproptest;
using rt::dw::Buffer;
using rt::dw::RowStatus;

namespace {

// The ids of a buffer's rows, "-" for the new row without one.
QStringList ids(rt::ui::DataWindow* dw, Buffer b = Buffer::Primary)
{
    rt::dw::DataStore* ds = dw->dataStore();
    // Filter and Delete have their own counts; a buffer that is neither Primary nor Filter is
    // counted as Delete. Rows are numbered from 1, so an empty buffer gives an empty list.
    const long n = b == Buffer::Primary ? ds->rowCount() : b == Buffer::Filter ? ds->filteredCount() : ds->deletedCount();
    QStringList out;
    for (long r = 1; r <= n; ++r) {
        const QString id = ds->getItemString(r, QStringLiteral("id"), b);
        out << (id.isEmpty() ? QStringLiteral("-") : id);
    }
    return out;
}

// Walks the selection of the primary buffer alone: each call asks for the next selected row after
// the last one found, starting from 0, and a result of 0 ends the walk. Row numbers start at 1 and
// list indexes at 0, hence the r - 1.
QStringList selectedIds(rt::ui::DataWindow* dw)
{
    const QStringList all = ids(dw);
    QStringList out;
    for (long r = dw->getSelectedRow(0); r != 0; r = dw->getSelectedRow(r))
        out << all.at(r - 1);
    return out;
}

// Every row keeps the status it had when the inspector opened, wherever it
// went (the engine's rule for moves inside one DataWindow).
const std::map<QString, RowStatus> kStatus = {
    {"1", RowStatus::NotModified}, {"2", RowStatus::DataModified}, {"3", RowStatus::NotModified},
    {"4", RowStatus::NotModified}, {"5", RowStatus::NotModified}, {"6", RowStatus::NotModified},
    {"7", RowStatus::NewModified}, {"-", RowStatus::New}};

// The result follows the order of the table below, not the order in which buttons were enabled. An
// expected string must therefore list its names in that order, such as "filter allfilter delete",
// and a tab with every button disabled gives an empty string.
QString buttons(u_tab_dwproperties* t)
{
    QStringList on;
    const std::pair<const char*, u_cb*> all[] = {
        {"undo", t->cb_undo},         {"filter", t->cb_filter},         {"allfilter", t->cb_allfilter},
        {"delete", t->cb_delete},     {"alldelete", t->cb_alldelete},   {"unfilter", t->cb_unfilter},
        {"unfilterall", t->cb_unfilterall}, {"undelete", t->cb_undelete}, {"undeleteall", t->cb_undeleteall}};
    for (const auto& [name, button] : all)
        if (button->isEnabled())
            on << QLatin1String(name);
    return on.join(u' ');
}

// A real click on a page's button; one that only a grid's event enables is
// enabled first, as that event would.
void press(u_tab_dwproperties* t, rt::ui::TabPage* page, u_cb* button)
{
    t->selectTab(page);
    button->setEnabled(true);
    // Events run between the page switch and the click so that the page has settled before the
    // mouse reaches the button, and again after the click so that queued reactions are done before
    // the caller checks.
    QApplication::processEvents();
    testsupport::mouseClick(button->widget());
    QApplication::processEvents();
}

// The three Select operations only mark rows in the inspector's own grids; the others press the
// button that acts on the marked rows, or on the whole buffer for the All forms.
enum class Op { SelectPrimary, Filter, AllFilter, SelectFiltered, Unfilter, UnfilterAll, SelectDeleted, Undelete,
                UndeleteAll };
struct Step {
    Op op;
    // Row numbers in the grid as it stands when the step runs, not ids, and ignored by the button
    // steps. In SelectAndFilter the primary grid holds 1 2 3 7 -, so rows 2 and 5 are id 2 and the
    // new row.
    std::vector<long> rows = {};
};

// The lists give the buffers after the last step, in buffer order. Traced for Mixed: AllFilter
// leaves Filter! as 5 6 1 2 3 7 -, UndeleteAll makes the primary buffer 4, rows 7 and 1 of the
// filter grid are - and 5 and come back as 5 -, and UnfilterAll appends 6 1 2 3 7. Returned rows
// keep their buffer order, whatever order they were selected in.
struct Sequence {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<Step> steps;
    QStringList primary, filter, deleted;
    // Selected rows of the primary buffer (ids) with a row-selection service
    // for several rows; without one, or with one for a single row.
    QStringList selectedMulti, selectedSingle;
    QString buttons;   // the enabled ones
};

// The control at the start: Primary! 1 2 3 7 -, Filter! 5 6, Delete! 4; its
// filter service is on and it allows deleting.
const Sequence kSequences[] = {
    {"SelectAndFilter", {{Op::SelectPrimary, {2, 5}}, {Op::Filter}},
     {"1", "3", "7"}, {"5", "6", "2", "-"}, {"4"}, {}, {}, "allfilter alldelete unfilterall undeleteall"},
    {"FilterTheLastRowLeft",
     {{Op::AllFilter}, {Op::SelectDeleted, {1}}, {Op::Undelete}, {Op::SelectPrimary, {1}}, {Op::Filter}},
     {}, {"5", "6", "1", "2", "3", "7", "-", "4"}, {}, {}, {}, "unfilterall"},
    {"AllFilter", {{Op::AllFilter}},
     {}, {"5", "6", "1", "2", "3", "7", "-"}, {"4"}, {}, {}, "unfilterall undeleteall"},
    {"UnfilterNothingSelected", {{Op::Unfilter}},
     {"1", "2", "3", "7", "-"}, {"5", "6"}, {"4"}, {}, {}, "allfilter alldelete unfilterall undeleteall"},
    {"UnfilterOneRow", {{Op::SelectFiltered, {1}}, {Op::Unfilter}},
     {"1", "2", "3", "7", "-", "5"}, {"6"}, {"4"}, {}, {}, "allfilter alldelete unfilterall undeleteall"},
    {"UnfilterAdjacentRows", {{Op::SelectFiltered, {1, 2}}, {Op::Unfilter}},
     {"1", "2", "3", "7", "-", "5", "6"}, {}, {"4"}, {}, {}, "allfilter alldelete undeleteall"},
    // Rows filtered while selected come back with their flag; a row selected
    // meanwhile keeps its own.
    {"FilterThenReturnThoseRows",
     {{Op::SelectPrimary, {2, 3}}, {Op::Filter}, {Op::SelectPrimary, {1}}, {Op::SelectFiltered, {4, 3}},
      {Op::Unfilter}},
     {"1", "7", "-", "2", "3"}, {"5", "6"}, {"4"}, {"1", "2", "3"}, {"1"},
     "filter allfilter delete alldelete unfilterall undeleteall"},
    {"FilterThenReturnAll", {{Op::SelectPrimary, {2}}, {Op::Filter}, {Op::SelectPrimary, {1}}, {Op::UnfilterAll}},
     {"1", "3", "7", "-", "5", "6", "2"}, {}, {"4"}, {"1", "2"}, {"1"},
     "filter allfilter delete alldelete undeleteall"},
    {"UndeleteSelected", {{Op::SelectDeleted, {1}}, {Op::Undelete}},
     {"1", "2", "3", "7", "-", "4"}, {"5", "6"}, {}, {}, {}, "allfilter alldelete unfilterall"},
    // The delete page leaves the primary page's buttons; the filter page
    // re-derives them.
    {"UndeleteAllIntoAnEmptyPrimary", {{Op::AllFilter}, {Op::UndeleteAll}},
     {"4"}, {"5", "6", "1", "2", "3", "7", "-"}, {}, {}, {}, "unfilterall"},
    {"Mixed", {{Op::AllFilter}, {Op::UndeleteAll}, {Op::SelectFiltered, {7, 1}}, {Op::Unfilter}, {Op::UnfilterAll}},
     {"4", "5", "-", "6", "1", "2", "3", "7"}, {}, {}, {}, {}, "allfilter alldelete"},
};

class DwPropBuffers : public DwPropTest {
protected:
    void setUpFixture() override
    {
        DwPropTest::setUpFixture();
        // The filter and delete buttons need these two settings besides the right to change, so
        // the expected button lists count on both being on.
        dw->of_set_filtersvr(true);
        dw->of_set_allowdelete(true);
    }

    // The grids stand for the control's buffers row for row; the counters
    // show the control's counts.
    void expectInStep(u_tab_dwproperties* t)
    {
        // Only ids are compared, because the grids hold copies whose row statuses differ from
        // those of the control.
        EXPECT_EQ(ids(t->dw_primary), ids(dw));
        EXPECT_EQ(ids(t->dw_filter), ids(dw, Buffer::Filter));
        EXPECT_EQ(ids(t->dw_delete), ids(dw, Buffer::Delete));
        EXPECT_EQ(t->sle_rowcount->text(), QString::number(dw->rowCount()));
        EXPECT_EQ(t->sle_filteredcount->text(), QString::number(dw->filteredCount()));
        EXPECT_EQ(t->sle_deletedcount->text(), QString::number(dw->deletedCount()));
    }
};

class DwPropSequences : public DwPropBuffers,
                        public testing::WithParamInterface<std::tuple<Sequence, int>> {};

TEST_P(DwPropSequences, GridsCountersButtonsStatusesAndSelection)
{
    const Sequence& sequence = std::get<0>(GetParam());
    // 0 leaves the row-selection service off, 1 selects a single row and 2 several rows.
    const int mode = std::get<1>(GetParam());
    if (mode > 0)
        dw->of_set_rowselectsvr(true, qint16(mode));
    // Without this right the handlers change nothing, as the last test here shows.
    allowEdit();
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* t = dialog->tab_dwpropertites;
        for (const Step& step : sequence.steps) {
            switch (step.op) {
            case Op::SelectPrimary:
                for (long r : step.rows)
                    t->dw_primary->selectRow(r, true);
                break;
            case Op::SelectFiltered:
                for (long r : step.rows)
                    t->dw_filter->selectRow(r, true);
                break;
            case Op::SelectDeleted:
                for (long r : step.rows)
                    t->dw_delete->selectRow(r, true);
                break;
            case Op::Filter: press(t, t->tabpage_primary, t->cb_filter); break;
            case Op::AllFilter: press(t, t->tabpage_primary, t->cb_allfilter); break;
            case Op::Unfilter: press(t, t->tabpage_filter, t->cb_unfilter); break;
            case Op::UnfilterAll: press(t, t->tabpage_filter, t->cb_unfilterall); break;
            case Op::Undelete: press(t, t->tabpage_deleted, t->cb_undelete); break;
            case Op::UndeleteAll: press(t, t->tabpage_deleted, t->cb_undeleteall); break;
            }
            // Runs after every step, the selecting ones included, so a grid that falls out of step
            // is reported where it happens and not only at the end.
            expectInStep(t);
        }
        EXPECT_EQ(ids(dw), sequence.primary);
        EXPECT_EQ(ids(dw, Buffer::Filter), sequence.filter);
        EXPECT_EQ(ids(dw, Buffer::Delete), sequence.deleted);
        // Modes 0 and 1 share one expectation. In FilterThenReturnAll id 2 is filtered while
        // selected and id 1 is selected afterwards; when id 2 returns, mode 2 shows both ids, the
        // other modes only 1.
        EXPECT_EQ(selectedIds(dw), mode == 2 ? sequence.selectedMulti : sequence.selectedSingle);
        EXPECT_EQ(buttons(t), sequence.buttons);
        // No step clicks a cell, and a move clears any remembered one, so the restore button has
        // nothing to act on.
        EXPECT_EQ(t->il_row, 0);
        EXPECT_EQ(t->is_colname, QString());
        for (Buffer b : {Buffer::Primary, Buffer::Filter, Buffer::Delete}) {
            const QStringList rows = ids(dw, b);
            // Column 0 asks for the status of the row as a whole. An id missing from the map makes
            // at() throw, which fails the test.
            for (long r = 1; r <= rows.size(); ++r)
                EXPECT_EQ(dw->getItemStatus(r, 0, b), kStatus.at(rows.at(r - 1))) << "row " << r;
        }
    });
}

std::string sequenceName(const testing::TestParamInfo<DwPropSequences::ParamType>& info)
{
    // Indexed by the mode, so the order must match the values 0, 1 and 2 given to the suite below;
    // a name comes out as "Mixed_SeveralRows".
    static const char* const kMode[] = {"NoRowSelection", "SingleRow", "SeveralRows"};
    return std::string(std::get<0>(info.param).name) + "_" + kMode[std::get<1>(info.param)];
}

// Every sequence runs in each of the three modes, so a new entry in the table adds three tests.
INSTANTIATE_TEST_SUITE_P(DwProp, DwPropSequences,
                         testing::Combine(testing::ValuesIn(kSequences), testing::Values(0, 1, 2)), sequenceName);

TEST_F(DwPropBuffers, RestorePutsTheRetrievedValueBackWithItsStatus)
{
    struct Case {
        const char* column;
        Value changed;
    };
    // The columns cover different value types. The grids show pin only as a mask, so its case also
    // proves that the real value is put back and not the mask.
    const Case cases[] = {
        {"id", Value(99)},
        {"code", Value(QStringLiteral("XX"))},
        {"fare", Value(*rt::Decimal::parse("1.10"))},
        {"issued", Value(QDate(2027, 1, 31))},
        {"stamp", Value(QDateTime(QDate(2027, 1, 31), QTime(23, 59, 59)))},
        {"pin", Value(QStringLiteral("secret"))},
    };
    allowEdit();
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* t = dialog->tab_dwpropertites;
        rt::dw::DataStore* ds = dw->dataStore();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.column);
            const QString column = QLatin1String(c.column);
            const Value original = ds->getItem(1, column);
            ASSERT_EQ(dw->setItem(1, column, c.changed), 1);
            // Sets the remembered cell directly, in place of a click on the grid.
            t->il_row = 1;
            t->is_colname = column;
            press(t, t->tabpage_primary, t->cb_undo);
            const Value restored = ds->getItem(1, column);
            EXPECT_EQ(Value::compareForSort(restored, original), 0) << restored.toString().toStdString();
            // Guards the comparison above: two nulls could match without proving that a value came
            // back.
            EXPECT_FALSE(original.isNull());
            EXPECT_EQ(ds->getItemStatus(1, column), RowStatus::NotModified);
            // The restored column was the only changed one, so the row's status falls back too.
            // Each case relies on this, since all of them reuse row 1.
            EXPECT_EQ(ds->getItemStatus(1, 0), RowStatus::NotModified);
            EXPECT_FALSE(t->cb_undo->isEnabled());
        }
        // Row 2 has another changed column: it stays DataModified!.
        const Value fare = ds->getItem(2, QStringLiteral("fare"));
        ASSERT_EQ(dw->setItem(2, QStringLiteral("fare"), Value(rt::Decimal(1))), 1);
        t->il_row = 2;
        t->is_colname = QStringLiteral("fare");
        press(t, t->tabpage_primary, t->cb_undo);
        EXPECT_EQ(Value::compareForSort(ds->getItem(2, QStringLiteral("fare")), fare), 0);
        EXPECT_EQ(ds->getItemStatus(2, QStringLiteral("code")), RowStatus::DataModified);
        EXPECT_EQ(ds->getItemStatus(2, 0), RowStatus::DataModified);

        // No cell, or a name that is no column of the control: nothing
        // changes (the row's own status least of all).
        for (const char* name : {"", "nosuch"}) {
            // Row 2 is used because it is still DataModified!. Column 0 means the whole row, so a
            // name wrongly resolved to 0 would reset a status that can be seen here, while an
            // unmodified row would hide it.
            t->il_row = 2;
            t->is_colname = QLatin1String(name);
            press(t, t->tabpage_primary, t->cb_undo);
            EXPECT_EQ(ds->getItemStatus(2, 0), RowStatus::DataModified) << name;
            EXPECT_FALSE(t->cb_undo->isEnabled());
        }
    });
}

TEST_F(DwPropBuffers, AMoveForgetsTheClickedCellSoARestoreChangesNoOtherRow)
{
    allowEdit();
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* t = dialog->tab_dwpropertites;
        t->il_row = 2;   // id 2, its code changed to MF
        t->is_colname = QStringLiteral("code");
        t->cb_undo->setEnabled(true);
        // Filtering id 1 moves id 2 up to row 1 and id 3 to row 2, so a remembered row 2 would now
        // point at the wrong record.
        t->dw_primary->selectRow(1, true);
        press(t, t->tabpage_primary, t->cb_filter);
        EXPECT_FALSE(t->cb_undo->isEnabled());
        EXPECT_EQ(t->il_row, 0);
        // Raised by name, since the disabled button would ignore a real click.
        rt::trigger<void>(t->cb_undo, "clicked");
        // Row 2 is now id 3, untouched; id 2 kept its change.
        EXPECT_EQ(dw->getItemString(2, QStringLiteral("code")), QStringLiteral("CZ"));
        EXPECT_EQ(dw->getItemString(1, QStringLiteral("code")), QStringLiteral("MF"));
        EXPECT_EQ(dw->getItemStatus(1, 0), RowStatus::DataModified);
    });
}

// The filter service, deletion and selection of several rows are all on, so the missing right
// alone must hold the handlers back.
TEST_F(DwPropBuffers, WithoutTheRightNoButtonEnablesAndNoHandlerChangesTheControl)
{
    dw->of_set_rowselectsvr(true, 2);
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* t = dialog->tab_dwpropertites;
        // Gives the handlers rows to move, and the changed code below gives the restore a value to
        // undo; otherwise an unchanged control would prove nothing.
        t->dw_primary->selectRow(2, true);
        t->dw_filter->selectRow(1, true);
        t->dw_delete->selectRow(1, true);
        ASSERT_EQ(dw->setItem(1, QStringLiteral("code"), Value(QStringLiteral("XX"))), 1);
        t->il_row = 1;
        t->is_colname = QStringLiteral("code");
        for (u_cb* button : {t->cb_undo, t->cb_filter, t->cb_allfilter, t->cb_delete, t->cb_alldelete,
                             t->cb_unfilter, t->cb_unfilterall, t->cb_undelete, t->cb_undeleteall}) {
            SCOPED_TRACE(button->objectName().toStdString());
            rt::trigger<void>(button, "clicked");
            EXPECT_EQ(buttons(t), QString());
            EXPECT_EQ(ids(dw), QStringList({"1", "2", "3", "7", "-"}));
            EXPECT_EQ(ids(dw, Buffer::Filter), QStringList({"5", "6"}));
            EXPECT_EQ(ids(dw, Buffer::Delete), QStringList({"4"}));
            EXPECT_EQ(ids(t->dw_filter), QStringList({"5", "6"}));
            EXPECT_EQ(ids(t->dw_delete), QStringList({"4"}));
            EXPECT_EQ(dw->getItemString(1, QStringLiteral("code")), QStringLiteral("XX"));
            // A permitted move sets this to 0, so the kept 1 shows that the handlers did not even
            // clear the remembered cell.
            EXPECT_EQ(t->il_row, 1);
        }
    });
}

}  // namespace
