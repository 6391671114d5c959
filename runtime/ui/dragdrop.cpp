// Drag and drop: the session that follows the pointer and raises the
// targets' events.
#include "runtime/ui/dragdrop.h"

#include "runtime/ui/appearance.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/datawindow_p.h"
#include "runtime/ui/window.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>

namespace rt::ui {

using namespace internal;

namespace {

// The drag in progress: its source, the Visual under the pointer, and an
// application-wide filter that follows the pointer until the button is
// released (or drag(End / Cancel) is called). It reads each pointer event
// once, as the window system hands it to the widget under the pointer (or
// the one holding the mouse): the parents that widget hands an ignored move
// on to in turn are not asked again.
class DragSession : public QObject {
public:
    static DragSession*& current()
    {
        static DragSession* session = nullptr;
        return session;
    }

    explicit DragSession(Visual* source) : source_(source)
    {
        qApp->installEventFilter(this);
    }
    ~DragSession() override
    {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }

    Visual* source() const { return source_; }

    // Finishes the drag; drop=false cancels.
    void finish(bool drop, QWidget* under, const QPoint& global)
    {
        QPointer<DragSession> self(this);
        if (drop) {
            Visual* target = visualAt(under, global);
            if (target && target != target_ && !enter(target, under, global))
                return;
            if (target_)
                raiseDrop(target_, under, global);
        } else if (target_) {
            target_->triggerEvent(QStringLiteral("dragleave"), {Value(static_cast<rt::Object*>(source_.data()))});
        }
        if (current() == this)
            current() = nullptr;
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease)
            return false;
        if (!event->spontaneous())
            return false;  // an ignored move handed on to a parent, or a move made by code
        auto* me = static_cast<QMouseEvent*>(event);
        QWidget* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWidgetType() || !source_) {
            if (!source_)
                finish(false, nullptr, QPoint());
            return false;
        }
        const QPoint global = w->mapToGlobal(me->position().toPoint());
        QWidget* under = QApplication::widgetAt(global);
        if (!under)
            under = w;
        if (event->type() == QEvent::MouseButtonRelease) {
            finish(true, under, global);
            return true;
        }
        Visual* target = visualAt(under, global);
        if (target != target_) {
            if (target_)
                target_->triggerEvent(QStringLiteral("dragleave"), {Value(static_cast<rt::Object*>(source_.data()))});
            target_ = nullptr;
            if (target)
                enter(target, under, global);
        } else if (target_) {
            raiseWithin(target_, under, global);
        }
        return false;
    }

private:
    bool enter(Visual* target, QWidget*, const QPoint&)
    {
        target_ = target;
        target->triggerEvent(QStringLiteral("dragenter"), {Value(static_cast<rt::Object*>(source_.data()))});
        return true;
    }

    // DataWindow targets get the row and object under the pointer.
    Args targetArgs(Visual* target, const QPoint& global)
    {
        Args args{Value(static_cast<rt::Object*>(source_.data()))};
        if (auto* dw = qobject_cast<DataWindow*>(target)) {
            long row = 0;
            DwObjectRef* ref = nullptr;
            QPoint p = dw->view() ? dw->view()->viewport()->mapFromGlobal(global) : QPoint();
            dw->pointerArgsFor(p, &row, &ref);
            args.push_back(Value(qint64(row)));
            args.push_back(Value(static_cast<rt::Object*>(ref)));
        }
        return args;
    }

    void raiseWithin(Visual* target, QWidget*, const QPoint& global)
    {
        target->triggerEvent(QStringLiteral("dragwithin"), targetArgs(target, global));
    }

    void raiseDrop(Visual* target, QWidget*, const QPoint& global)
    {
        target->triggerEvent(QStringLiteral("dragdrop"), targetArgs(target, global));
    }

    static Visual* findIn(Visual* v, QWidget* w)
    {
        if (!v)
            return nullptr;
        if (v->widget() == w)
            return v;
        for (Visual* c : v->controls())
            if (Visual* f = findIn(c, w))
                return f;
        return nullptr;
    }

    // The Visual whose peer holds the widget.
    static Visual* visualAt(QWidget* w, const QPoint&)
    {
        if (!w)
            return nullptr;
        Window* window = nullptr;
        for (QWidget* t = w; t && !window; t = t->parentWidget())
            window = qobject_cast<Window*>(t->property("rt_window").value<QObject*>());
        for (QWidget* t = w; t; t = t->parentWidget()) {
            if (auto* v = qobject_cast<Visual*>(t->property("rt_visual").value<QObject*>()))
                return v;
            if (window)
                if (Visual* v = findIn(window, t))
                    return v;
        }
        return nullptr;
    }

    QPointer<Visual> source_;
    QPointer<Visual> target_;
};

QCursor dragCursor(const QString& dragIcon)
{
    return dragIcon.isEmpty() ? QCursor(Qt::DragMoveCursor) : pointerCursor(dragIcon);
}

}  // namespace

Visual* draggedObject()
{
    DragSession* s = DragSession::current();
    return s ? s->source() : nullptr;
}

int dragObject(Visual* source, DragMode mode, const QString& dragIcon)
{
    DragSession* s = DragSession::current();
    switch (mode) {
    case DragMode::Begin:
        if (!source)
            return -1;
        if (s)
            s->finish(false, nullptr, QPoint());
        DragSession::current() = new DragSession(source);
        QApplication::setOverrideCursor(dragCursor(dragIcon));
        return 1;
    case DragMode::End: {
        if (!s)
            return -1;
        const QPoint global = QCursor::pos();
        s->finish(true, QApplication::widgetAt(global), global);
        return 1;
    }
    case DragMode::Cancel:
        if (!s)
            return -1;
        s->finish(false, nullptr, QPoint());
        return 1;
    }
    return -1;
}

void setDragPointer(Visual* source, const QString& dragIcon)
{
    DragSession* s = DragSession::current();
    if (s && source && s->source() == source)
        QApplication::changeOverrideCursor(dragCursor(dragIcon));
}

void abandonDrag(Visual* source)
{
    if (DragSession* s = DragSession::current(); s && s->source() == source) {
        DragSession::current() = nullptr;
        delete s;
    }
}

}  // namespace rt::ui
