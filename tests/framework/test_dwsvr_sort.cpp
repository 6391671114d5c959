// The service dialog's sort page with real mouse drags between its two
// lists: where a dropped column lands, what moves nothing, the drag icons on
// the way, and 确定 sorting the DataWindow.
#include "dwsvr_fixture.h"

#include "runtime/ui/dragdrop.h"
#include "support/mouse.h"

#include <QCursor>
#include <QTest>

namespace {

QWidget* viewport(rt::ui::DataWindow* list) { return list->view()->viewport(); }

QPoint cell(rt::ui::DataWindow* list, long row)
{
    list->painter()->sync();
    return list->viewportPoint(row, list->painter()->item(QStringLiteral("ccolname"))->rect.center());
}

// Below the last row of a short list.
QPoint below(rt::ui::DataWindow* list) { return viewport(list)->rect().bottomLeft() + QPoint(20, -10); }

// "colname ad" of every row ("colname" alone in the source list).
QString rows(rt::ui::DataWindow* list)
{
    QStringList out;
    const bool keys = list->dataObject() == QLatin1String("d_dwsvr_sort");
    for (long r = 1; r <= list->rowCount(); ++r)
        out << list->getItemString(r, QStringLiteral("colname"))
                   + (keys ? u' ' + list->getItemString(r, QStringLiteral("ad")) : QString());
    return out.join(u',');
}

// The finished drag is deleted once control is back in the event loop; the
// test runs inside the dialog's loop, so let it go here.
void settleDrag()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Presses at `from` in `source`, moves with the button held (and the
// modifiers) into `target`, runs `over` there, and releases.
void drag(rt::ui::DataWindow* source, QPoint from, rt::ui::DataWindow* target, QPoint to,
          Qt::KeyboardModifiers modifiers = {}, std::function<void()> over = {})
{
    testsupport::mousePress(viewport(source), from, Qt::LeftButton, modifiers);
    // Moves with the button and the modifiers held.
    testsupport::mouseMove(viewport(source), from + QPoint(4, 2), modifiers);
    testsupport::mouseMove(viewport(target), to, modifiers);
    testsupport::mouseMove(viewport(target), to + QPoint(2, 0), modifiers);
    if (over)
        over();
    testsupport::mouseRelease(viewport(target), to + QPoint(2, 0), Qt::LeftButton, modifiers);
    settleDrag();
}

}  // namespace

class DwSvrSort : public dwsvrtest::DwSvrTest {};

TEST_F(DwSvrSort, DraggedColumnsBuildTheSortAndOkSortsTheDataWindow)
{
    dw->of_set_sortsvr(true);
    const QString noSort = dw->describe(QStringLiteral("DataWindow.Table.Sort"));
    open([&](w_dwsvr* d) {
        u_tab_dwsvr* t = d->tab_dwsvr;
        rt::ui::DataWindow* source = t->dw_source;
        rt::ui::DataWindow* keys = t->dw_sort;
        ASSERT_EQ(rows(source), QStringLiteral("id,code,name"));
        ASSERT_EQ(rows(keys), QString());
        EXPECT_FALSE(t->ib_allowdrag);

        // Dropped on an empty list: the first key, ascending. The icons on the way.
        QStringList icons;
        bool bitmapPointer = false;
        drag(source, cell(source, 3), keys, below(keys), {}, [&] {
            icons << source->dragIcon();
            bitmapPointer = QApplication::overrideCursor()
                            && QApplication::overrideCursor()->shape() == Qt::BitmapCursor;
        });
        EXPECT_EQ(icons, QStringList{QStringLiteral("Point05.ico")});
        EXPECT_TRUE(bitmapPointer);   // the icon file was found and shown
        EXPECT_EQ(rt::ui::draggedObject(), nullptr);
        EXPECT_EQ(rows(keys), QStringLiteral("name A"));
        EXPECT_EQ(rows(source), QStringLiteral("id,code"));

        // Dropped on a row: it takes that row's place.
        drag(source, cell(source, 1), keys, cell(keys, 1));
        EXPECT_EQ(rows(keys), QStringLiteral("id A,name A"));
        EXPECT_EQ(rows(source), QStringLiteral("code"));

        // Back to the source: always at the end, its direction dropped.
        drag(keys, cell(keys, 1), source, cell(source, 1));
        EXPECT_EQ(rows(keys), QStringLiteral("name A"));
        EXPECT_EQ(rows(source), QStringLiteral("code,id"));

        ASSERT_EQ(keys->setItem(1, QStringLiteral("ad"), QStringLiteral("D")), 1);   // 降
        testsupport::mouseClick(t->cb_sort_ok->widget());
        QApplication::processEvents();
        EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Table.Sort")), QStringLiteral("name D"));
        EXPECT_TRUE(rt::isValid(d));
    });
    // Descending by name in the text order (上海, 广州, 北京).
    ASSERT_EQ(dw->rowCount(), 3);
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("code")), QStringLiteral("SHA"));
    EXPECT_EQ(dw->getItemString(2, QStringLiteral("code")), QStringLiteral("CAN"));
    EXPECT_EQ(dw->getItemString(3, QStringLiteral("code")), QStringLiteral("PEK"));

    // The next opening shows that sort; emptied and applied, it clears the criteria.
    open([&](w_dwsvr* d) {
        u_tab_dwsvr* t = d->tab_dwsvr;
        ASSERT_EQ(rows(t->dw_sort), QStringLiteral("name D"));
        drag(t->dw_sort, cell(t->dw_sort, 1), t->dw_source, below(t->dw_source));
        ASSERT_EQ(t->dw_sort->rowCount(), 0);
        testsupport::mouseClick(t->cb_sort_ok->widget());
        QApplication::processEvents();
    });
    EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Table.Sort")), noSort);
}

TEST_F(DwSvrSort, DragsThatMoveNothing)
{
    dw->of_set_sortsvr(true);
    ASSERT_EQ(dw->setSort(QStringLiteral("code A")), 1);
    ASSERT_EQ(dw->sort(), 1);
    open([&](w_dwsvr* d) {
        u_tab_dwsvr* t = d->tab_dwsvr;
        rt::ui::DataWindow* source = t->dw_source;
        rt::ui::DataWindow* keys = t->dw_sort;
        ASSERT_EQ(rows(source), QStringLiteral("id,name"));
        ASSERT_EQ(rows(keys), QStringLiteral("code A"));
        const auto unchanged = [&] {
            EXPECT_EQ(rows(source), QStringLiteral("id,name"));
            EXPECT_EQ(rows(keys), QStringLiteral("code A"));
        };

        // Onto its own list: no reordering; the own icon while over it.
        QString icon;
        drag(source, cell(source, 1), source, cell(source, 2), {}, [&] { icon = source->dragIcon(); });
        EXPECT_EQ(icon, QStringLiteral("Point04.ico"));
        unchanged();
        drag(keys, cell(keys, 1), keys, below(keys), {}, [&] { icon = keys->dragIcon(); });
        EXPECT_EQ(icon, QStringLiteral("Point02.ico"));
        unchanged();

        // With Shift or Ctrl held no drag starts.
        for (Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier}) {
            bool dragging = true;
            drag(source, cell(source, 1), keys, below(keys), held,
                 [&] { dragging = rt::ui::draggedObject() != nullptr; });
            EXPECT_FALSE(dragging);
            unchanged();
        }

        // A press on the heading or below the last row allows no drag.
        for (QPoint at : {QPoint(20, 3), below(source)}) {
            drag(source, at, keys, below(keys));
            EXPECT_FALSE(t->ib_allowdrag);
            unchanged();
        }

        // Dropped on the button, after passing over the other list.
        QWidget* button = t->cb_sort_ok->widget();
        testsupport::mousePress(viewport(source), cell(source, 1));
        testsupport::mouseMove(viewport(source), cell(source, 1) + QPoint(4, 2));
        testsupport::mouseMove(viewport(keys), cell(keys, 1));
        testsupport::mouseMove(button, QPoint(5, 5));
        EXPECT_EQ(source->dragIcon(), QStringLiteral("Misc06.ico"));
        testsupport::mouseRelease(button, QPoint(5, 5));
        settleDrag();
        unchanged();
    });
}
