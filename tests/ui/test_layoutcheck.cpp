// The layout walker's check of what the inputs accept (support/
// layoutcheck.h): each edit mask is typed the longest value it accepts, and
// one too narrow for it is named with that value, as is a drop-down list
// too narrow for an entry; values of free length are not typed, and an
// input's own text is put back.
#include "runtime/ui/datawindow.h"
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

}  // namespace
