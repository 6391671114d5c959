// The layout walker's check of what the inputs accept (support/
// layoutcheck.h): each edit mask is typed the longest value it accepts, and
// one too narrow for it is named with that value, as is a drop-down list
// too narrow for an entry; values of free length are not typed, and an
// input's own text is put back. And what is there to read: a text to read
// that does not show whole, a drop-down DataWindow's list whose fields are
// set outside their row or heading.
#include "runtime/dw/objectregistry.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/datawindow_paint.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/lists.h"
#include "runtime/ui/windows.h"
#include "support/layoutcheck.h"
#include "support/shown.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace rt::ui;

namespace {

// The names of the controls the faults are about ("em_no: ..." gives em_no).
QSet<QString> named(const QStringList& faults)
{
    QSet<QString> out;
    for (const QString& f : faults)
        out << f.section(QLatin1Char(':'), 0, 0);
    return out;
}

TEST(LayoutCheckValues, AnInputTooNarrowForTheLongestValueItAcceptsIsNamed)
{
    auto* w = rt::create<Window>();
    w->setSize(4000, 1600);
    ASSERT_EQ(open(w), 1);
    const struct {
        const char* name;
        const char* mask;  // an edit mask, else a single-line edit
        int width;
        int limit;
        TextCase textCase;
    } inputs[] = {
        {"em_no", "##########", 320, 0, TextCase::Any},  // a ticket number: "3000000100" cut
        {"em_no_wide", "##########", 420, 0, TextCase::Any},
        {"em_fare", "###,###.00", 300, 0, TextCase::Any},  // "888,888.88"
        {"em_day", "yyyy-mm-dd hh:mm", 300, 0, TextCase::Any},
        {"sle_route", nullptr, 300, 40, TextCase::Upper},  // free length: scrolls
        {"sle_remark", nullptr, 300, 255, TextCase::Any},
    };
    int y = 10;
    for (const auto& in : inputs) {
        SingleLineEdit* edit = in.mask ? w->createControl<EditMask>(QString::fromLatin1(in.name))
                                       : w->createControl<SingleLineEdit>(QString::fromLatin1(in.name));
        if (auto* mask = qobject_cast<EditMask*>(edit))
            mask->setMaskText(QString::fromLatin1(in.mask));
        edit->setLimit(in.limit);
        edit->setTextCase(in.textCase);
        edit->move(10, y);
        edit->setSize(in.width, 84);
        y += 100;
    }
    auto* list = w->createControl<DropDownListBox>(QStringLiteral("ddlb_co"));
    list->move(1000, 10);
    list->setSize(400, 84);
    list->addItem(QStringLiteral("北京国际航空旅行服务有限公司"));
    w->control<EditMask>(QStringLiteral("em_no"))->setText(QStringLiteral("3000000100"));

    const QStringList faults = testsupport::layoutFaults(w);
    EXPECT_EQ(named(faults), (QSet<QString>{"em_no", "em_fare", "em_day", "ddlb_co"}))
        << faults.join(QLatin1Char('\n')).toStdString();
    for (const QString& f : faults)
        if (f.startsWith(QLatin1String("em_fare")))
            EXPECT_TRUE(f.contains(QRegularExpression(QStringLiteral("\"\\d{3},\\d{3}\\.\\d{2}\"")))) << qPrintable(f);
    EXPECT_EQ(w->control<EditMask>(QStringLiteral("em_no"))->text(), QStringLiteral("3000000100"));
    EXPECT_EQ(w->control<EditMask>(QStringLiteral("em_no_wide"))->text(), QString());
    close(w);
}

// In a DataWindow the column as drawn and its editor: a ticket number's
// mask column narrowed below ten digits is named for both.
TEST(LayoutCheckValues, AColumnAndItsEditorTooNarrowForTheLongestValueAreNamed)
{
    auto* w = rt::create<Window>();
    w->setSize(5000, 1200);
    ASSERT_EQ(open(w), 1);
    ASSERT_TRUE(testsupport::makeActive(w->widget()));
    auto* dw = w->createControl<DataWindow>(QStringLiteral("dw_1"));
    dw->setSize(4800, 800);
    ASSERT_EQ(dw->setDataObject(QStringLiteral("d_ui_masks")), 1);
    ASSERT_EQ(dw->importString(QStringLiteral("1\t1999-01-02\n")), 1);
    dw->setFocus();
    const QString column = QStringLiteral("dw_1.ticket_no"), editor = QStringLiteral("dw_1.ticket_no (its editor)");
    EXPECT_FALSE(named(testsupport::layoutFaults(w)).contains(column));
    EXPECT_FALSE(named(testsupport::dataWindowEditorFaults(dw)).contains(editor));

    EXPECT_EQ(dw->modify(QStringLiteral("ticket_no.width=250")), QString());
    EXPECT_TRUE(named(testsupport::layoutFaults(w)).contains(column));
    EXPECT_TRUE(named(testsupport::dataWindowEditorFaults(dw)).contains(editor));
    close(w);
}

// A text to read (a display-only multi-line edit, as a message box's) is
// named when its lines do not all show; one the operator types into
// scrolls, and one tall enough is not named.
TEST(LayoutCheckReading, ATextToReadThatDoesNotShowWholeIsNamed)
{
    auto* w = rt::create<Window>();
    w->setSize(4000, 2400);
    ASSERT_EQ(open(w), 1);
    const QString text = QStringLiteral("第一行\r\n第二行\r\n第三行\r\n第四行\r\n第五行\r\n第六行\r\n是否继续？");
    const struct {
        const char* name;
        bool displayOnly;
        int height;
    } edits[] = {{"mle_short", true, 200}, {"mle_typed", false, 200}, {"mle_tall", true, 1200}};
    int x = 10;
    for (const auto& e : edits) {
        auto* mle = w->createControl<MultiLineEdit>(QString::fromLatin1(e.name));
        mle->move(x, 10);
        mle->setSize(900, e.height);
        mle->setDisplayOnly(e.displayOnly);
        mle->setText(text);
        x += 1000;
    }
    ASSERT_TRUE(testsupport::makeActive(w->widget()));
    const QStringList faults = testsupport::layoutFaults(w);
    EXPECT_EQ(named(faults), QSet<QString>{QStringLiteral("mle_short")})
        << faults.join(QLatin1Char('\n')).toStdString();
    close(w);
}

// The list of a drop-down DataWindow column, as its drop-down draws it: a
// field whose characters are set outside its row, a heading outside the
// header, a field whose heading does not show, is named. A computed field
// that gives only its x and width (a combined "code-name" column) sits on
// the row as a column does, under its heading.
TEST(LayoutCheckDropDowns, AListsFieldSetOutsideItsRowOrHeadingIsNamed)
{
    const QString placed = QStringLiteral("x: 420, width: 600");
    struct Case {
        const char* what;
        QString view, heading;  // the geometry of the computed field and of its heading
        QString fault;          // the fault's end, empty for none
    };
    const Case cases[] = {
        {"the engine places both", placed, QString(), QString()},
        {"the field has no height", placed + QStringLiteral(", height: 0"), QString(), " draws view outside its row"},
        {"the field below its row", placed + QStringLiteral(", y: 40, height: 64"), QString(),
         " draws view outside its row"},
        {"the heading has no height", placed, placed + QStringLiteral(", height: 0"),
         " draws view_t outside its heading"},
        {"the heading has no place", placed, QStringLiteral("x: 0, width: 0"),
         " draws view without its heading view_t"},
    };
    rt::dw::registerObjectSource(
        QStringLiteral("d_lc_pick"),
        QStringLiteral("name: d_lc_pick\npresentation: grid\ncolumns:\n"
                       "  - { name: air, type: char(2), tabsequence: 10, width: 700, edit: { style: dddw, "
                       "name: dddw_lc_list, displaycolumn: view, datacolumn: code } }\n"
                       "texts:\n  - { name: air_t, text: 航空公司, band: header }\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::dw::registerObjectSource(
            QStringLiteral("dddw_lc_list"),
            QStringLiteral("name: dddw_lc_list\npresentation: grid\n"
                           "datawindow: { readonly: yes, header: { height: 72 }, detail: { height: 72 } }\ncolumns:\n"
                           "  - { name: code, type: char(2), x: 5, width: 200 }\n"
                           "  - { name: nm, type: char(20), x: 210, width: 200 }\n"
                           "computes:\n  - { name: view, band: detail, expression: \"code + '-' + nm\", %1 }\n"
                           "texts:\n  - { name: code_t, text: 代码, band: header }\n"
                           "  - { name: nm_t, text: 名称, band: header }\n"
                           "  - { name: view_t, text: 航空公司, band: header%2 }\n")
                .arg(c.view, c.heading.isEmpty() ? QString() : QStringLiteral(", ") + c.heading));
        auto* w = rt::create<Window>();
        w->setSize(3000, 1200);
        ASSERT_EQ(open(w), 1);
        auto* dw = w->createControl<DataWindow>(QStringLiteral("dw_1"));
        dw->setSize(2800, 800);
        ASSERT_EQ(dw->setDataObject(QStringLiteral("d_lc_pick")), 1);
        ASSERT_TRUE(testsupport::makeActive(w->widget()));
        QStringList listFaults;
        for (const QString& f : testsupport::layoutFaults(w))
            if (f.contains(QLatin1String("its list")))
                listFaults << f;
        if (c.fault.isEmpty()) {
            EXPECT_TRUE(listFaults.isEmpty()) << listFaults.join(QLatin1Char('\n')).toStdString();
            // Placed by the engine: on the row as the columns, the heading
            // over it.
            rt::dw::DataStore list;
            ASSERT_EQ(list.setDataObject(QStringLiteral("dddw_lc_list")), 1);
            DwPainter p(&list);
            p.sync();
            const QRect code = p.item(QStringLiteral("code"))->rect, view = p.item(QStringLiteral("view"))->rect;
            const QRect heading = p.item(QStringLiteral("view_t"))->rect;
            EXPECT_EQ(view.top(), code.top());
            EXPECT_EQ(view.height(), code.height());
            EXPECT_EQ(view.width(), unitsToPixelsX(600));
            EXPECT_EQ(heading.left(), view.left());
            EXPECT_EQ(heading.width(), view.width());
            EXPECT_EQ(heading.height(), p.item(QStringLiteral("code_t"))->rect.height());
        } else {
            ASSERT_EQ(listFaults.size(), 1) << listFaults.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(listFaults[0].startsWith(QStringLiteral("dw_1.air: its list dddw_lc_list") + c.fault))
                << listFaults[0].toStdString();
        }
        close(w);
    }
}

}  // namespace
