// Drag and drop between plain controls of a window: the events the target
// gets, the pointer shown while dragging, ending and cancelling from code,
// and a source that goes while it is dragged.
#include "runtime/ui/controls.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/dragdrop.h"
#include "runtime/ui/window.h"
#include "runtime/ui/windows.h"
#include "support/mouse.h"
#include "support/shown.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

namespace {

// A shown window with two labels side by side; every drag event on the
// target is logged as "event <number of arguments>".
struct TwoLabels {
    Window* w = nullptr;
    StaticText* source = nullptr;
    StaticText* target = nullptr;
    QStringList seen;

    TwoLabels()
    {
        w = rt::create<Window>();
        w->setSize(4000, 3000);
        source = w->createControl<StaticText>(QStringLiteral("st_source"));
        source->move(100, 100);
        source->setSize(800, 200);
        target = w->createControl<StaticText>(QStringLiteral("st_target"));
        target->move(2000, 100);
        target->setSize(800, 200);
        for (const char* name : {"dragenter", "dragwithin", "dragleave", "dragdrop"}) {
            const QString event = QString::fromLatin1(name);
            target->on(event, [this, event](rt::Object*, const rt::Args& a) {
                EXPECT_EQ(a.empty() ? nullptr : a[0].toObject(), source);
                seen << QStringLiteral("%1 %2").arg(event).arg(a.size());
                return Value(0);
            });
        }
        EXPECT_EQ(open(w), 1);
        EXPECT_TRUE(testsupport::makeActive(w->widget()->window()));
    }
    ~TwoLabels()
    {
        if (rt::isValid(w))
            close(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget* peer(Visual* v) const { return v->widget(); }
    QPoint centre(Visual* v) const { return v->widget()->rect().center(); }
};

// The session deletes itself once control is back in the event loop.
bool dragGone()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return draggedObject() == nullptr && QApplication::overrideCursor() == nullptr;
}

}  // namespace

TEST(DragDrop, PlainControlDroppedOnPlainControl)
{
    TwoLabels t;
    testsupport::mousePress(t.peer(t.source), t.centre(t.source));
    ASSERT_EQ(dragObject(t.source, DragMode::Begin), 1);
    EXPECT_EQ(draggedObject(), t.source);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::DragMoveCursor);
    testsupport::mouseMove(t.peer(t.target), t.centre(t.target));
    testsupport::mouseMove(t.peer(t.target), t.centre(t.target) + QPoint(5, 0));
    testsupport::mouseRelease(t.peer(t.target), t.centre(t.target) + QPoint(5, 0));
    // A target that is not a DataWindow gets the source only.
    EXPECT_EQ(t.seen, (QStringList{QStringLiteral("dragenter 1"), QStringLiteral("dragwithin 1"),
                                   QStringLiteral("dragdrop 1")}));
    EXPECT_TRUE(dragGone());
}

TEST(DragDrop, CancelFromCodeLeavesTheTargetWithoutDrop)
{
    TwoLabels t;
    EXPECT_EQ(dragObject(nullptr, DragMode::Begin), -1);
    EXPECT_EQ(dragObject(t.source, DragMode::Cancel), -1);  // no drag in progress
    EXPECT_EQ(dragObject(t.source, DragMode::End), -1);
    testsupport::mousePress(t.peer(t.source), t.centre(t.source));
    ASSERT_EQ(dragObject(t.source, DragMode::Begin), 1);
    testsupport::mouseMove(t.peer(t.target), t.centre(t.target));
    EXPECT_EQ(dragObject(t.source, DragMode::Cancel), 1);
    EXPECT_EQ(t.seen, (QStringList{QStringLiteral("dragenter 1"), QStringLiteral("dragleave 1")}));
    EXPECT_TRUE(dragGone());
    // The button released afterwards drops nothing.
    testsupport::mouseRelease(t.peer(t.target), t.centre(t.target));
    EXPECT_EQ(t.seen.size(), 2);
}

TEST(DragDrop, SourceDestroyedWhileDragged)
{
    TwoLabels t;
    // A DataWindow source ends its drag as it goes.
    auto* dw = t.w->createControl<DataWindow>(QStringLiteral("dw_source"));
    ASSERT_EQ(dw->drag(DragMode::Begin), 1);
    EXPECT_EQ(draggedObject(), dw);
    rt::destroy(dw);
    EXPECT_EQ(draggedObject(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Any other source: the next pointer event ends the drag without a drop.
    testsupport::mousePress(t.peer(t.source), t.centre(t.source));
    ASSERT_EQ(dragObject(t.source, DragMode::Begin), 1);
    rt::destroy(t.source);
    testsupport::mouseMove(t.peer(t.target), t.centre(t.target));
    testsupport::mouseRelease(t.peer(t.target), t.centre(t.target));
    EXPECT_TRUE(t.seen.isEmpty());
    EXPECT_TRUE(dragGone());
}
