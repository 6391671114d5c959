// The customer finder and the customer viewer, opened by name as the other
// windows open them, on real widgets: the finder highlights the number it is
// given (found as a value, whatever the number holds), picks by double-click,
// sorts by a double-clicked heading and answers the highlighted company's
// number or "cancel"; the viewer shows one company and its telephones,
// nothing of it editable.
#include "support/businessfixture.h"
#include "support/gridui.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"

#include "customers/w_find_co_no.h"
#include "customers/w_show_co.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"

#include <QApplication>
#include <QTest>
#include <functional>

namespace {

// Seeds four companies and drives the finder on real widgets. Tests hand find() a function that
// works on the open window; the static helpers turn rows into company numbers, so a check names
// companies and not positions, which change with each sort. The viewer's tests build on the same
// companies.
class CustomerFinder : public testsupport::BusinessTest {
protected:
    // The operator E02 and the two types go in before the companies that name them; the finder's
    // name columns are later checked against these rows.
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        addOperator(QStringLiteral("E02"), QStringLiteral("李四"), QStringLiteral("pw"));
        exec(QStringLiteral("INSERT INTO co_type (co_type, co_comment) VALUES ('01', '直客'), ('02', '代理')"));
        ASSERT_COMMITS(tr());
        // Stored in an order that no sort of the list gives.
        addFinderCompany(QStringLiteral("C03"), QStringLiteral("北京华远商贸公司"), QStringLiteral("02"),
                         QStringLiteral("N"), QStringLiteral("E01"), QStringLiteral("Huayuan Trading"));
        addFinderCompany(QStringLiteral("C01"), QStringLiteral("天津海通国际旅行社"), QStringLiteral("01"),
                         QStringLiteral("Y"), QStringLiteral("E02"), QStringLiteral("Haitong Travel"));
        addFinderCompany(QStringLiteral("C02"), QStringLiteral("上海东方航空服务部"), QStringLiteral("02"),
                         QStringLiteral("N"), QStringLiteral("E02"), QStringLiteral("Dongfang Air Services"));
        addFinderCompany(QStringLiteral("O'KEEFE"), QStringLiteral("奥基夫贸易"), QStringLiteral("01"),
                         QStringLiteral("N"), QStringLiteral("E01"), QStringLiteral("O'Keefe Trading"));
    }

    // Fills the short name and the address from the Chinese name: 天津海通国际旅行社 gives 天津海通 and
    // 天津市长安街1号. `kind` lands in if_competition and `manager` in emp_no_man; the other two employee
    // columns are E01 for each company. Each call commits its own row.
    void addFinderCompany(const QString& coNo, const QString& name, const QString& type, const QString& kind,
                          const QString& manager, const QString& nameEn = QString())
    {
        // The values are bound and not written into the statement, so a number such as O'KEEFE
        // goes in with its quote as it is.
        exec(QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch, co_nm_ch_jc, co_nm_en, co_type, if_competition, "
                            "co_credit_level, emp_no, emp_no_man, emp_no_sales, co_addr, co_zip) "
                            "VALUES (?, ?, ?, ?, ?, ?, 'AAA', 'E01', ?, 'E01', ?, '100001')"),
             {coNo, name, name.left(4), nameEn, type, kind, manager, name.left(2) + QStringLiteral("市长安街1号")});
        ASSERT_COMMITS(tr());
    }

    // Opens the finder by name with `parm`, runs `drive` on it once it
    // shows, and gives the answer.
    QString find(const rt::Value& parm, const std::function<void(w_find_co_no*)>& drive)
    {
        // The handler is registered before the open, since it has to work on the window while
        // openWithParm is still running; the answer is read as soon as that call returns.
        testsupport::UiDriver driver;
        bool shown = false;
        driver.onWindow(QStringLiteral("w_find_co_no"), [&](rt::ui::Window* window) {
            auto* finder = qobject_cast<w_find_co_no*>(window);
            if (!finder)
                return;
            // Set only after the cast succeeds, so a window of another class under this name
            // counts as not shown.
            shown = true;
            finder->dw_1->painter()->sync();
            // `drive` may close the finder itself, by 确定, 取消 or Esc. The guarded pointer turns
            // null if the object is destroyed, and isValid covers one that is closed but still
            // exists. An ASSERT that fails inside `drive` leaves only that function, and the close
            // below then ends the open call.
            const QPointer<w_find_co_no> open(finder);
            drive(finder);
            if (open && rt::isValid(open.data()))
                rt::ui::close(open.data());  // a drive that left it open
        });
        // A known wrong text goes in first, so an answer left over from an earlier opening cannot
        // pass for this one's.
        rt::message()->setStringParm(QStringLiteral("stale"));
        rt::ui::openWithParm(QStringLiteral("w_find_co_no"), parm);
        // Without this check a finder that never opened would skip the checks inside `drive`
        // unnoticed.
        EXPECT_TRUE(shown);
        return rt::message()->stringParm();
    }

    static QString number(w_find_co_no* f, long row) { return f->dw_1->getItemString(row, QStringLiteral("co_no")); }
    // Joins the numbers in row order, so that one string comparison checks both which companies
    // are listed and how they are sorted.
    static QString numbers(w_find_co_no* f)
    {
        QStringList out;
        for (long r = 1; r <= f->dw_1->rowCount(); ++r)
            out << number(f, r);
        return out.join(QLatin1Char(' '));
    }
    // Gives the row as it stands now, so it has to be asked again after a sort or a filter. A
    // number not listed gives 0, which doubleClick takes for the heading.
    static long rowOf(w_find_co_no* f, const QString& coNo)
    {
        for (long r = 1; r <= f->dw_1->rowCount(); ++r)
            if (number(f, r) == coNo)
                return r;
        return 0;
    }
    // The highlighted companies' numbers.
    static QString highlighted(w_find_co_no* f)
    {
        QStringList out;
        // Each call searches on from the row before it, starting at 0 for the top, and 0 as a
        // result ends the loop. Collecting all highlighted rows lets the tests see a second
        // highlight that should not be there.
        for (long r = f->dw_1->getSelectedRow(0); r > 0; r = f->dw_1->getSelectedRow(r))
            out << number(f, r);
        return out.join(QLatin1Char(' '));
    }
    // A double-click as the operator's mouse gives it, on a row or, with
    // row 0, on the heading of `column`.
    static void doubleClick(w_find_co_no* f, long row, const QString& column = QStringLiteral("co_no"),
                            Qt::KeyboardModifiers keys = {})
    {
        // A heading has no row of its own: row 1's cell gives the horizontal place of the column,
        // and the height is then moved to 5 pixels from the top, where the heading is. The list
        // therefore needs at least one row.
        QPoint at = testsupport::gridCell(f->dw_1, std::max(1L, row), column);
        if (row == 0)
            at.setY(5);
        QWidget* viewport = f->dw_1->view()->viewport();
        testsupport::mouseDoubleClick(viewport, at, Qt::LeftButton, keys);
        testsupport::mouseMove(viewport, at);  // the keys let go
        // Lets events still queued by the double-click run before the caller reads the highlight
        // or the order.
        QApplication::processEvents();
    }
    static void click(u_cb* button) { testsupport::mouseClick(button->widget()); }
    static void expectCentred(rt::ui::Window* w)
    {
        // The screen is measured in pixels and the window in units, so the screen is converted
        // first. With a screen 5000 units wide and a window of 3000, x has to be 1000.
        EXPECT_EQ(w->x(), (rt::ui::pixelsToUnitsX(rt::ui::screenWidth()) - w->width()) / 2);
        EXPECT_EQ(w->y(), (rt::ui::pixelsToUnitsY(rt::ui::screenHeight()) - w->height()) / 2);
    }
    // The text a cell shows.
    static QString shownText(u_dw* dw, long row, const QString& column)
    {
        // Gives the name a code is shown by, where getItemString would give the stored code. An
        // unknown column gives an empty text, which fails a comparison with a name instead of
        // crashing.
        const rt::ui::DwItem* item = dw->painter()->item(column);
        return item ? dw->painter()->displayText(*item, row) : QString();
    }
};

TEST_F(CustomerFinder, OpeningHighlightsThePassedNumberFoundAsAValue)
{
    struct Case {
        const char* passed;
        const char* highlighted;
    };
    // The condition-like text shows why the number must be compared as a value: pasted between
    // quotes it would read co_no = 'x' or co_no <> '', and companies that were not asked for would
    // match. C0% likewise must not act as a pattern.
    const Case cases[] = {
        {"C02", "C02"},
        {"  C02 ", "C02"},       // blanks around the number are dropped
        {"O'KEEFE", "O'KEEFE"},  // a quote is part of the number
        {"", ""},
        {"C9", ""},
        {"c02", ""},               // numbers compare exactly
        {"x' or co_no <> '", ""},  // text that an expression would read as a condition
        {"C0%", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passed);
        find(rt::Value(QString::fromUtf8(c.passed)), [&](w_find_co_no* f) {
            // The passed number only highlights; it does not narrow the list, so all four
            // companies show even when nothing matches.
            EXPECT_EQ(f->dw_1->rowCount(), 4);
            EXPECT_EQ(highlighted(f), QString::fromUtf8(c.highlighted));
            // A highlight made at opening does not enable 确定; it takes a double-click to do that.
            EXPECT_FALSE(f->cb_ok->isEnabled());
            EXPECT_EQ(f->dw_1->getRow(), 1) << "the current row stays";
        });
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(CustomerFinder, AHighlightFarDownLeavesTheListAtItsTop)
{
    // Adds D10 to D69, sixty companies. Sorted by number they follow C01 to C03, so D69 stands in
    // row 63 of 64, far below the first page.
    for (int i = 10; i < 70; ++i)
        addFinderCompany(QStringLiteral("D%1").arg(i), QStringLiteral("公司%1").arg(i), QStringLiteral("01"),
                         QStringLiteral("N"), QStringLiteral("E01"));
    find(rt::Value(QStringLiteral("D69")), [&](w_find_co_no* f) {
        EXPECT_EQ(highlighted(f), QStringLiteral("D69"));
        // Guards the next check: on a list that fits its page, the first row would be at the top
        // whatever the finder did.
        EXPECT_GT(f->dw_1->rowCount(), f->dw_1->lastRowOnPage()) << "the list is longer than its page";
        EXPECT_EQ(f->dw_1->firstRowOnPage(), 1);
        EXPECT_EQ(f->dw_1->getRow(), 1);
    });
}

TEST_F(CustomerFinder, DoubleClicksPickOneCompanyAndOkAnswersItWhateverTheCurrentRow)
{
    const QString answer = find(rt::Value(QStringLiteral("C02")), [&](w_find_co_no* f) {
        const long c02 = rowOf(f, QStringLiteral("C02"));
        const long c03 = rowOf(f, QStringLiteral("C03"));
        // A double-click on the highlighted row toggles it off, so the next one on the same row is
        // needed to highlight it again and enable 确定.
        doubleClick(f, c02);  // the company highlighted at opening: off
        EXPECT_EQ(highlighted(f), QString());
        EXPECT_FALSE(f->cb_ok->isEnabled());
        doubleClick(f, c02);
        EXPECT_EQ(highlighted(f), QStringLiteral("C02"));
        EXPECT_TRUE(f->cb_ok->isEnabled());
        doubleClick(f, c03);  // the highlight moves: one company at a time
        EXPECT_EQ(highlighted(f), QStringLiteral("C03"));
        EXPECT_TRUE(f->cb_ok->isEnabled());
        // A single click moves the current row only.
        const long other = rowOf(f, QStringLiteral("C01"));
        // Puts the current row on C01 while C03 stays highlighted, so that the two differ when 确定
        // is clicked.
        testsupport::mouseClick(f->dw_1->view()->viewport(),
                                testsupport::gridCell(f->dw_1, other, QStringLiteral("co_nm_ch")));
        EXPECT_EQ(f->dw_1->getRow(), other);
        EXPECT_EQ(highlighted(f), QStringLiteral("C03"));
        click(f->cb_ok);
    });
    // C01 would mean the answer came from the current row, C02 that it kept the number passed at
    // opening.
    EXPECT_EQ(answer, QStringLiteral("C03"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(CustomerFinder, ADoubleClickedHeadingSortsAscendingByItsColumn)
{
    find(rt::Value(QStringLiteral("C01")), [&](w_find_co_no* f) {
        EXPECT_EQ(numbers(f), QStringLiteral("C01 C02 C03 O'KEEFE")) << "read by number";
        doubleClick(f, 0, QStringLiteral("co_nm_ch"));
        // The initials run ao, bei, shang, tian. A sort by character code would give C02 C03 C01
        // O'KEEFE instead, so this order tells the two apart.
        EXPECT_EQ(numbers(f), QStringLiteral("O'KEEFE C03 C02 C01")) << "Chinese names in pinyin order";
        EXPECT_EQ(highlighted(f), QString()) << "a heading takes the highlight off";
        EXPECT_FALSE(f->cb_ok->isEnabled());

        // With Shift held the highlight stays, and so does 确定.
        doubleClick(f, rowOf(f, QStringLiteral("C02")));
        ASSERT_TRUE(f->cb_ok->isEnabled());
        doubleClick(f, 0, QStringLiteral("co_no"), Qt::ShiftModifier);
        EXPECT_EQ(numbers(f), QStringLiteral("C01 C02 C03 O'KEEFE"));
        EXPECT_EQ(highlighted(f), QStringLiteral("C02"));
        EXPECT_TRUE(f->cb_ok->isEnabled());
        // The order is already ascending here, so a heading that switched direction on a second
        // double-click would show up as a reversed list.
        doubleClick(f, 0, QStringLiteral("co_no"), Qt::ShiftModifier);  // again: still ascending
        EXPECT_EQ(numbers(f), QStringLiteral("C01 C02 C03 O'KEEFE"));

        // A code column sorts by the stored code, not by the text shown.
        doubleClick(f, 0, QStringLiteral("co_type"), Qt::ShiftModifier);
        // Type 01 is shown as 直客 and 02 as 代理. Sorted by those names, 代理 would come first and row
        // 1 would hold 02; sorted by code, 01 fills rows 1 and 2, and 02 fills rows 3 and 4.
        EXPECT_EQ(f->dw_1->getItemString(1, QStringLiteral("co_type")), QStringLiteral("01"));
        EXPECT_EQ(f->dw_1->getItemString(4, QStringLiteral("co_type")), QStringLiteral("02"));
        EXPECT_EQ(f->dw_1->describe(QStringLiteral("DataWindow.Table.Sort")), QStringLiteral("co_type A"));
        click(f->cb_ok);
    });
    // The highlight belongs to the company and not to the row position: C02 is still the answer
    // after the sorts moved it.
    EXPECT_EQ(rt::message()->stringParm(), QStringLiteral("C02"));
}

TEST_F(CustomerFinder, OkWithNothingHighlightedSaysSoAndCancelAnswersCancel)
{
    // A filter hides the highlighted company while 确定 is enabled.
    const QString answer = find(rt::Value(QStringLiteral("")), [&](w_find_co_no* f) {
        doubleClick(f, rowOf(f, QStringLiteral("C01")));
        ASSERT_TRUE(f->cb_ok->isEnabled());
        // The filter takes C01 out of the shown rows without a click, so 确定 stays enabled with no
        // highlighted row left to answer.
        f->dw_1->setFilter(QStringLiteral("co_no <> 'C01'"));
        f->dw_1->filter();
        click(f->cb_ok);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
        EXPECT_EQ(messages()[0].text, QStringLiteral("请选择客户！！"));
        EXPECT_TRUE(f->isVisible()) << "the finder stays open";
        // Highlights a company again first, so that "cancel" cannot be explained by an empty
        // selection.
        doubleClick(f, rowOf(f, QStringLiteral("C02")));
        ASSERT_EQ(highlighted(f), QStringLiteral("C02"));
        click(f->cb_cancel);  // cancel, whatever is highlighted
    });
    EXPECT_EQ(answer, QStringLiteral("cancel"));
    // Esc is the cancel button's.
    EXPECT_EQ(find(rt::Value(QStringLiteral("C02")),
                   [](w_find_co_no* f) { testsupport::keyClick(f->dw_1->widget(), Qt::Key_Escape); }),
              QStringLiteral("cancel"));
}

TEST_F(CustomerFinder, TheFinderShowsItsListAndButtonsCleanly)
{
    // Switched off beforehand, so that finding it on after the finder closes shows that opening
    // the finder turned it on.
    gnv_app->of_set_basesvr(false);
    find(rt::Value(QStringLiteral("C02")), [&](w_find_co_no* f) {
        EXPECT_EQ(f->text(), QStringLiteral("客户公司查找"));
        expectCentred(f);
        EXPECT_FALSE(f->controlMenu());
        EXPECT_EQ(testsupport::layoutFaults(f).join(QStringLiteral("; ")).toStdString(), "");
        // The list keeps a margin of 10 on both sides and leaves 150 below for the buttons: in a
        // work space 3000 wide it runs from 10 to 2990.
        EXPECT_EQ(f->dw_1->x(), 10);
        EXPECT_EQ(f->dw_1->width(), f->workSpaceWidth() - 20);
        EXPECT_EQ(f->dw_1->height(), f->workSpaceHeight() - 150);
        EXPECT_GT(f->cb_ok->y(), f->dw_1->y() + f->dw_1->height());
        EXPECT_LT(f->cb_ok->x(), f->cb_cancel->x());
        // Codes show their names: the type, the employees, the kind.
        const long c01 = rowOf(f, QStringLiteral("C01"));
        // C01 was stored with type 01, manager E02 and kind Y; the cells must show the names these
        // stand for.
        EXPECT_EQ(shownText(f->dw_1, c01, QStringLiteral("co_type")), QStringLiteral("直客"));
        EXPECT_EQ(shownText(f->dw_1, c01, QStringLiteral("emp_no_man")), QStringLiteral("李四"));
        EXPECT_EQ(shownText(f->dw_1, c01, QStringLiteral("if_competition")), QStringLiteral("同行客户"));
        // The services on the right-click menu, but no save-as.
        const std::string menu = testsupport::gridMenu(ui, f->dw_1, 1, QStringLiteral("co_nm_ch"));
        EXPECT_NE(menu.find("另存为 ... (off)"), std::string::npos) << menu;
        // The bars on both sides match the whole entry, so a disabled one, marked "(off)" as
        // above, would not be found.
        EXPECT_NE(menu.find("|服务 ...|"), std::string::npos) << menu;
        testsupport::screenshot(f, QStringLiteral("w_find_co_no.png"));
    });
    EXPECT_TRUE(gnv_app->of_is_basesvr()) << "the base service is left on";
}

// The viewer ------------------------------------------------------------------

class CustomerViewer : public CustomerFinder {
protected:
    // Opens the viewer by name with `parm` and runs `drive` on it.
    void view(const rt::Value& parm, const std::function<void(w_show_co*)>& drive)
    {
        testsupport::UiDriver driver;
        bool shown = false;
        driver.onWindow(QStringLiteral("w_show_co"), [&](rt::ui::Window* window) {
            auto* viewer = qobject_cast<w_show_co*>(window);
            if (!viewer)
                return;
            shown = true;
            testsupport::settle();
            drive(viewer);
            // Closes the viewer without looking whether it is still open, unlike find(), so
            // `drive` must leave it open.
            rt::ui::close(viewer);
        });
        rt::ui::openWithParm(QStringLiteral("w_show_co"), parm);
        EXPECT_TRUE(shown);
    }
    // Stores the number with the kind 'P' and commits it, so it has to be called before the viewer
    // is opened.
    void addPhone(const QString& coNo, int id, const QString& number)
    {
        exec(QStringLiteral("INSERT INTO cust_co_ph_fax (co_no, cust_ph_fax_id, if_ph_fax, pf_number) "
                            "VALUES (?, ?, 'P', ?)"),
             {coNo, id, number});
        ASSERT_COMMITS(tr());
    }
    // Writes each row as id:number in the order of the list, so one comparison covers the
    // telephones and their sorting.
    static QString phones(w_show_co* v)
    {
        QStringList out;
        for (long r = 1; r <= v->tab_1->dw_2->rowCount(); ++r)
            out << v->tab_1->dw_2->getItemString(r, QStringLiteral("cust_ph_fax_id")) + QLatin1Char(':')
                       + v->tab_1->dw_2->getItemString(r, QStringLiteral("pf_number"));
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(CustomerViewer, ShowsOneCompanyAndItsPhonesInNumberOrder)
{
    // Added as 3, 1, 2, so that a list in the order of entry would not pass for one in number
    // order.
    for (int id : {3, 1, 2})
        addPhone(QStringLiteral("C01"), id, QStringLiteral("6500000%1").arg(id));
    // A telephone of another company, which must not turn up in C01's list.
    addPhone(QStringLiteral("C02"), 4, QStringLiteral("21000004"));
    gnv_app->of_set_basesvr(false);
    view(rt::Value(QStringLiteral("C01")), [&](w_show_co* v) {
        EXPECT_EQ(v->text(), QStringLiteral("公司信息"));
        expectCentred(v);
        ASSERT_EQ(v->tab_1->dw_1->rowCount(), 1);
        EXPECT_EQ(v->tab_1->dw_1->getItemString(1, QStringLiteral("co_nm_ch")), QStringLiteral("天津海通国际旅行社"));
        EXPECT_EQ(phones(v), QStringLiteral("1:65000001 2:65000002 3:65000003"));
        EXPECT_EQ(testsupport::layoutFaults(v).join(QStringLiteral("; ")).toStdString(), "");
        EXPECT_EQ(v->tab_1->dw_1->width(), v->tab_1->tabpage_1->width());
        // The company's every field shows, none reached by scrolling.
        QStringList unseen;
        for (const rt::ui::UnseenField& field : rt::ui::unseenFields(v))
            unseen << field.name;
        EXPECT_EQ(unseen.join(QLatin1Char(' ')).toStdString(), "");
        // Pages count from 1; the telephones are on the second, whose layout is checked once it is
        // the page in front.
        v->tab_1->selectTab(2);
        testsupport::settle();
        EXPECT_EQ(testsupport::layoutFaults(v).join(QStringLiteral("; ")).toStdString(), "");
        EXPECT_EQ(v->tab_1->dw_2->height(), v->tab_1->tabpage_2->height());
    });
    struct Case {
        const char* what;
        rt::Value parm;
        long companies;
        const char* phones;
    };
    // An unknown, empty or null number opens an empty viewer, without a message box; the check
    // after the loop covers all the openings.
    const Case cases[] = {
        {"no telephones", rt::Value(QStringLiteral("C03")), 1, ""},
        {"no such company", rt::Value(QStringLiteral("C9")), 0, ""},
        {"an empty number", rt::Value(QStringLiteral("")), 0, ""},
        {"a null number", rt::Value::null(rt::Type::String), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view(c.parm, [&](w_show_co* v) {
            EXPECT_EQ(v->tab_1->dw_1->rowCount(), c.companies);
            EXPECT_EQ(phones(v), QString::fromUtf8(c.phones));
        });
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(CustomerViewer, NothingCanBeEditedAndThePageOneMenuHasNoSaveAs)
{
    addPhone(QStringLiteral("C01"), 1, QStringLiteral("65000001"));
    view(rt::Value(QStringLiteral("C01")), [&](w_show_co* v) {
        u_dw* form = v->tab_1->dw_1;
        u_dw* list = v->tab_1->dw_2;
        // Typing into a field of the form or a cell of the list changes nothing.
        testsupport::mouseClick(form->view()->viewport(), testsupport::gridCell(form, 1, QStringLiteral("co_nm_ch")));
        testsupport::keyClicks(QStringLiteral("XYZ"));
        // Tab leaves the field, the point at which a typed entry would be taken over; checking
        // before that could miss a change.
        testsupport::keyClick(Qt::Key_Tab);
        EXPECT_EQ(form->getItemString(1, QStringLiteral("co_nm_ch")), QStringLiteral("天津海通国际旅行社"));
        // Catches a row marked as changed even if its text reads the same.
        EXPECT_EQ(form->modifiedCount(), 0);
        const std::string formMenu = testsupport::gridMenu(ui, form, 1, QStringLiteral("co_nm_ch"));
        EXPECT_NE(formMenu.find("另存为 ... (off)"), std::string::npos) << formMenu;

        v->tab_1->selectTab(2);
        testsupport::settle();
        testsupport::mouseClick(list->view()->viewport(), testsupport::gridCell(list, 1, QStringLiteral("pf_number")));
        testsupport::keyClicks(QStringLiteral("999"));
        testsupport::keyClick(Qt::Key_Tab);
        EXPECT_EQ(list->getItemString(1, QStringLiteral("pf_number")), QStringLiteral("65000001"));
        EXPECT_EQ(list->modifiedCount(), 0);
        // Typing was tried on one field of each; the read-only property covers the rest of the
        // form and the list.
        for (u_dw* dw : {form, list})
            EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.ReadOnly")).toLower(), QStringLiteral("yes"));
    });
}

}  // namespace
