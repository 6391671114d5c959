// Every sheet and dialog as a clerk sees it at 1366 x 768: the main window at
// that size, each sheet of the catalogue opened from it by name as its menu
// opens it (at its own size, then maximised), each dialog opened by name as
// the sheets open it, on the office fixture's data. On each the layout
// walker (support/layoutcheck.h) finds nothing: no captions over one
// another or over an input, none cut, every input with a border framed and
// every edit mask showing the longest value it takes whole (a ten-digit
// ticket number, an amount in every place), on every page of its tabs, and
// every DataWindow's editor, put on each column that takes one, framed and
// wide enough for that value and its entries. Every window layout the
// program holds is opened by one of these windows.
//
// The fonts are the ones the program sets its texts in (runtime/ui's
// faces, from the installed Noto CJK and DejaVu families): the check
// refuses to judge on a machine that lacks them.
#include "office_fixture.h"

#include "support/layoutcheck.h"
#include "support/shown.h"

#include "finance/tktlookup.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/w_main.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/layout.h"
#include "runtime/ui/tabs.h"

#include <QFontInfo>
#include <QSet>

namespace {

using testsupport::layoutFaults;
using testsupport::settle;

// The main window's size: the office's screens.
constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;

// A booking display as the reservation terminal prints it: fixed columns.
const QString kBooking = QStringLiteral(" 1.张三 2.LI/SI HJ4XKW\n"
                                        " 3.  CA1501 Y   MO15DEC  PEKCAN HK2   0800 1105          E --T3\n"
                                        " 4.PEK/T PEK/T 010-12345678/ABC TRAVEL/ZHANG SAN ABCDEFG\n"
                                        " 5.TL/0600/15DEC/PEK123\n");

// Faults of a window as it stands, on every page of its tabs (each page
// selected in turn, the first put back), and of the editors of its
// DataWindows; each fault once.
QStringList allFaults(rt::ui::Window* w)
{
    QStringList faults = layoutFaults(w);
    auto add = [&](const QStringList& more) {
        for (const QString& f : more)
            if (!faults.contains(f))
                faults << f;
    };
    std::function<void(rt::ui::Visual*)> visit = [&](rt::ui::Visual* v) {
        for (rt::ui::Visual* c : v->controls()) {
            if (!c->widget() || !c->widget()->isVisible())
                continue;
            if (auto* dw = qobject_cast<rt::ui::DataWindow*>(c))
                add(testsupport::dataWindowEditorFaults(dw));
            if (auto* tab = qobject_cast<rt::ui::Tab*>(c)) {
                const int selected = tab->selectedTab();
                for (int i = 1; i <= tab->pageCount(); ++i) {
                    if (i == selected || tab->selectTab(i) != 1)
                        continue;
                    settle();
                    add(layoutFaults(w));
                    visit(tab->page(i));
                }
                if (selected > 0 && tab->selectedTab() != selected) {
                    tab->selectTab(selected);
                    settle();
                }
                if (selected > 0)
                    visit(tab->page(selected));
                continue;
            }
            visit(c);
        }
    };
    visit(w);
    return faults;
}

std::string joined(const QStringList& faults) { return faults.join(QLatin1Char('\n')).toStdString(); }

class SheetLayouts : public testsupport::SaleRoundTest {
protected:
    void setUpFixture() override
    {
        SaleRoundTest::setUpFixture();
        ASSERT_EQ(testsupport::missingLayoutFont().toStdString(), "");
        // A city for the code grids (its kind a code list).
        exec(QStringLiteral("INSERT INTO city_code3 (ct_code3, airport_nm_ch, airport_nm_en, ct_nm_en, ct_nm_ch, "
                            "ct_i_d, if_often) VALUES ('PEK', '首都机场', 'CAPITAL', 'BEIJING', '北京', 'D', 'Y')"));
        ASSERT_COMMITS(tr());
        ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
        main->widget()->resize(kScreenWidth, kScreenHeight);
        settle();
    }

    // The dialog opened by name with `parm`, checked once it is ready, then
    // closed from outside.
    void checkDialog(const QString& className, const rt::Value& parm)
    {
        SCOPED_TRACE(qPrintable(className));
        openResponse(className, parm, [&](rt::ui::Window* w) {
            ASSERT_TRUE(w);
            opened << w->metaObject();
            const QStringList faults = allFaults(w);
            EXPECT_TRUE(faults.isEmpty()) << joined(faults);
            if (className == QLatin1String("w_dwpropertites"))
                testsupport::screenshot(w, QStringLiteral("dw-properties.png"));
        });
        clearMessages();
    }

    QSet<const QMetaObject*> opened;
};

TEST_F(SheetLayouts, EverySheetAndDialogAtItsOwnSizeAndMaximised)
{
    // The sheets of the catalogue, as the menu and the navigation bar open
    // them.
    QStringList sheets = catalogueSheets();
    ASSERT_GE(sheets.size(), 37);

    opened << main->metaObject();
    const QStringList mainFaults = layoutFaults(main);
    EXPECT_TRUE(mainFaults.isEmpty()) << joined(mainFaults);
    testsupport::screenshot(main, QStringLiteral("main-window.png"));
    // And the sheets other sheets open by name: the stock-in of tickets
    // issued elsewhere (from the sale entry), the query grid's ancestor.
    sheets << QStringLiteral("w_tkt_in_wk") << QStringLiteral("w_ask_grid_1dw");
    for (const QString& name : sheets) {
        SCOPED_TRACE(qPrintable(name));
        rt::ui::Window* w = openFromCatalogue(name);
        ASSERT_TRUE(w) << "did not open";
        opened << w->metaObject();
        const QStringList own = allFaults(w);
        EXPECT_TRUE(own.isEmpty()) << qPrintable(name) << " at its own size:\n" << joined(own);
        w->setWindowState(rt::ui::WindowState::Maximized);
        settle();
        const QStringList maximised = allFaults(w);
        EXPECT_TRUE(maximised.isEmpty()) << qPrintable(name) << " maximised:\n" << joined(maximised);
        EXPECT_EQ(rt::ui::close(w), 1);
        clearMessages();
        settle();
    }

    // The dialogs, as the sheets open them: by name, with the parameter
    // they pass.
    auto* departments = qobject_cast<w_main*>(openFromCatalogue(QStringLiteral("w_wh_bmb")));
    ASSERT_TRUE(departments);
    auto* grid = departments->control<u_dw>(QStringLiteral("dw_1"));
    ASSERT_TRUE(grid);
    ASSERT_GE(grid->rowCount(), 1);
    n_ds* passengers = rt::create<n_ds>();
    passengers->setDataObject(QStringLiteral("dw_pass_tkt_ex"));
    for (const char* pass : {"ZHANG/SAN", "LI/SI"}) {
        const long r = passengers->insertRow(0);
        passengers->setItem(r, QStringLiteral("pass"), rt::Value(QString::fromLatin1(pass)));
        passengers->setItem(r, QStringLiteral("air_code3"), rt::Value(QStringLiteral("999")));
        passengers->setItem(r, QStringLiteral("tkt_no"), rt::Value(QStringLiteral("100000000") + QString::number(r)));
        passengers->setItem(r, QStringLiteral("jpls"), rt::Value(2));
    }
    n_ds* sales = rt::create<n_ds>();
    sales->setDataObject(QStringLiteral("dw_tkt_input_bws"));
    sales->of_settransobject(&trans());
    const struct {
        const char* name;
        rt::Value parm;
    } dialogs[] = {
        {"w_about", rt::Value()},
        {"w_get_date", rt::Value(QStringLiteral("2026/12/01\r\n2026/12/15"))},
        {"w_find_co_no", rt::Value(QString())},
        {"w_show_co", rt::Value(QStringLiteral("C001"))},
        {"w_set_ygqx", rt::Value(QString::fromLatin1(kOperator))},
        {"w_pnr_trans", rt::Value(QStringLiteral("D#####") + kBooking)},
        {"w_tkt_mulit_hd", rt::Value(static_cast<rt::Object*>(passengers))},
        {"w_tkt_input_bws", rt::Value(static_cast<rt::Object*>(sales))},
        {"w_tkt_blank_waste", rt::Value(finance::tl_dialog_parm(QStringLiteral("999"), QStringLiteral("1000000001")))},
        {"w_tkt_take_waste", rt::Value(finance::tl_dialog_parm(QStringLiteral("999"), QStringLiteral("1000000001")))},
        {"w_change_password", rt::Value()},
        {"w_dwpropertites", rt::Value(static_cast<rt::Object*>(grid))},
        {"w_dwsvr", rt::Value(static_cast<rt::Object*>(grid))},
        {"w_getdirectory", rt::Value()},
        {"w_getopenfiles", rt::Value(QString())},
        {"w_exportprivate", rt::Value()},
        {"w_importprivate", rt::Value()},
        {"w_login", rt::Value()},
        {"w_set_dbserver", rt::Value()},
        {"w_sys_hangup", rt::Value()},
    };
    for (const auto& d : dialogs)
        checkDialog(QString::fromLatin1(d.name), d.parm);
    rt::destroy(passengers);
    rt::destroy(sales);

    // Every window layout the program holds was opened, but for the splash
    // (shown at start-up without taking the keys), the message box (the
    // fixture records its messages instead) and the picker of rows, which
    // only a list of the office's opens (the shell's, the framework's and
    // the customers' own tests show them).
    const QStringList elsewhere = {QStringLiteral("w_title"), QStringLiteral("qarn_w_msgbox"),
                                   QStringLiteral("qarn_w_browseget")};
    QStringList unopened;
    for (const QString& name : rt::ui::layoutNames()) {
        const auto layout = rt::ui::findLayout(name);
        if (!layout || !layout->ownerMeta->inherits(&rt::ui::Window::staticMetaObject) || elsewhere.contains(name))
            continue;
        const bool seen = std::any_of(opened.begin(), opened.end(),
                                      [&](const QMetaObject* m) { return m->inherits(layout->ownerMeta); });
        if (!seen)
            unopened << name;
    }
    EXPECT_TRUE(unopened.isEmpty()) << "layouts of no window opened here: " << joined(unopened);
}

}  // namespace
