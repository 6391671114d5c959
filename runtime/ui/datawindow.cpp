// The DataWindow control: engine delegates, current row and column,
// editing and validation, mouse and keyboard, drag and drop.
#include "runtime/ui/datawindow.h"

#include "runtime/format.h"
#include "runtime/strings.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/datawindow_p.h"
#include "runtime/ui/datawindow_graph.h"
#include "runtime/ui/datawindow_print.h"
#include "runtime/ui/window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

namespace rt::ui {

using rt::dw::ObjectKind;

DwObjectRef::DwObjectRef(const QString& name, const QString& type, const QString& band, QObject* parent)
    : rt::Object(parent), name_(name), type_(type), band_(band)
{
}

// Drag and drop ------------------------------------------------------------------------------

namespace {

// The drag in progress: its source, the Visual under the pointer, and an
// application-wide filter that follows the pointer until the button is
// released (or drag(End / Cancel) is called).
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

}  // namespace

Visual* draggedObject()
{
    DragSession* s = DragSession::current();
    return s ? s->source() : nullptr;
}

// Construction -------------------------------------------------------------------------------

DataWindow::DataWindow(QObject* parent) : Control(parent)
{
    ds_ = new rt::dw::DataStore(this);
    ds_->setEventTarget(this);
    painter_ = std::make_unique<DwPainter>(ds_);
    view_ = new DwGridView(painter_.get(), this);
    view_->setProperty("rt_visual", QVariant::fromValue<QObject*>(this));
    setPeer(view_, Qt::StrongFocus);
    setBorderStyle(borderStyle_);
    connect(ds_, &rt::dw::DataStore::changed, this, [this] { dataChanged(); });
    connect(view_, &DwGridView::scrolled, this, [this] { placeEditor(); });
    new DwGraphPresenter(this);   // graph presentation
    new DwPrintSupport(this);     // pages, print preview and printing
}

DwGridView* DataWindow::view() const
{
    return view_.data();
}

DataWindow::~DataWindow()
{
    destroyEditor();
    if (DragSession* s = DragSession::current(); s && s->source() == this) {
        DragSession::current() = nullptr;
        delete s;
    }
    if (view_)
        view_->detach();
}

void DataWindow::setOverlayWidget(QWidget* widget)
{
    if (overlay_ && overlay_ != widget)
        overlay_->hide();
    overlay_ = widget;
    if (widget) {
        widget->setParent(view_);
        widget->setGeometry(view_->viewport()->geometry());
        widget->show();
        widget->raise();
    }
}

// DataWindow object --------------------------------------------------------------------------

int DataWindow::setDataObject(const QString& name)
{
    destroyEditor();
    const int r = ds_->setDataObject(name);
    definitionChanged();
    return r;
}

int DataWindow::setDefinition(std::shared_ptr<rt::dw::Definition> def)
{
    destroyEditor();
    const int r = ds_->setDefinition(std::move(def));
    definitionChanged();
    return r;
}

void DataWindow::definitionChanged()
{
    for (DwObjectRef* ref : std::as_const(refs_))
        ref->deleteLater();
    refs_.clear();
    painter_->invalidate();
    view_->syncLayout();
    const auto& tabs = painter_->tabColumns();
    column_ = tabs.empty() ? 0 : tabs.front();
    lastRow_ = ds_->getRow();
    editModified_ = false;
    view_->verticalScrollBar()->setValue(0);
    view_->horizontalScrollBar()->setValue(0);
    view_->viewport()->update();
    refreshEditor();
}

void DataWindow::dataChanged()
{
    if (!redraw_ || !view_)
        return;
    view_->viewport()->update();
    // Coalesced: after the operation that changed the rows has finished.
    if (syncPending_)
        return;
    syncPending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        syncPending_ = false;
        if (!redraw_ || !view_)
            return;
        view_->syncLayout();
        syncRow();
        if (editor_ && !editModified_) {
            refreshEditor();
        } else {
            placeEditor();
        }
    }, Qt::QueuedConnection);
}

void DataWindow::syncRow()
{
    const auto& tabs = painter_->tabColumns();
    if (column_ != 0 && std::find(tabs.begin(), tabs.end(), column_) == tabs.end())
        column_ = tabs.empty() ? 0 : tabs.front();
    else if (column_ == 0 && !tabs.empty())
        column_ = tabs.front();
    if (ds_->getRow() != lastRow_)
        raiseRowChanged();
}

void DataWindow::raiseRowChanged()
{
    lastRow_ = ds_->getRow();
    editModified_ = false;
    hasPendingCheck_ = false;
    refreshEditor();
    raise(QStringLiteral("rowfocuschanged"), {Value(qint64(lastRow_))});
}

// Engine delegates ---------------------------------------------------------------------------

long DataWindow::retrieve(const Args& args)
{
    if (acceptText() < 0)
        return -1;
    destroyEditor();
    editModified_ = false;
    const long n = ds_->retrieve(args);
    view_->syncLayout();
    view_->verticalScrollBar()->setValue(0);
    syncRow();
    refreshEditor();
    return n;
}

long DataWindow::retrieveLists(const std::vector<Args>& args)
{
    if (acceptText() < 0)
        return -1;
    destroyEditor();
    editModified_ = false;
    const long n = ds_->retrieveLists(args);
    view_->syncLayout();
    view_->verticalScrollBar()->setValue(0);
    syncRow();
    refreshEditor();
    return n;
}

int DataWindow::update(bool accept, bool resetFlag)
{
    if (accept && acceptText() < 0)
        return -1;
    const int r = ds_->update(false, resetFlag);
    view_->viewport()->update();
    return r;
}

long DataWindow::insertRow(long before)
{
    const long r = ds_->insertRow(before);
    view_->syncLayout();
    syncRow();
    return r;
}

int DataWindow::deleteRow(long row)
{
    const long target = row == 0 ? ds_->getRow() : row;
    if (target == ds_->getRow()) {
        // The edit of a row that goes is dropped.
        editModified_ = false;
        hasPendingCheck_ = false;
    }
    const int r = ds_->deleteRow(row);
    view_->syncLayout();
    if (ds_->getRow() != lastRow_ || target == lastRow_)
        raiseRowChanged();
    return r;
}

int DataWindow::reset()
{
    destroyEditor();
    editModified_ = false;
    const int r = ds_->reset();
    view_->syncLayout();
    syncRow();
    return r;
}

int DataWindow::resetUpdate()
{
    const int r = ds_->resetUpdate();
    view_->viewport()->update();
    return r;
}

int DataWindow::rowsDiscard(long startRow, long endRow, rt::dw::Buffer buffer)
{
    const int r = ds_->rowsDiscard(startRow, endRow, buffer);
    view_->syncLayout();
    syncRow();
    return r;
}

int DataWindow::rowsCopy(long startRow, long endRow, rt::dw::Buffer source, rt::dw::DataStore* target, long before,
                         rt::dw::Buffer targetBuffer)
{
    const int r = ds_->rowsCopy(startRow, endRow, source, target, before, targetBuffer);
    view_->syncLayout();
    syncRow();
    return r;
}

int DataWindow::rowsMove(long startRow, long endRow, rt::dw::Buffer source, rt::dw::DataStore* target, long before,
                         rt::dw::Buffer targetBuffer)
{
    const int r = ds_->rowsMove(startRow, endRow, source, target, before, targetBuffer);
    view_->syncLayout();
    syncRow();
    return r;
}

int DataWindow::shareData(rt::dw::DataStore* secondary)
{
    const int r = ds_->shareData(secondary);
    view_->syncLayout();
    syncRow();
    return r;
}

int DataWindow::shareDataOff()
{
    const int r = ds_->shareDataOff();
    view_->syncLayout();
    syncRow();
    return r;
}

int DataWindow::setItem(long row, int col, const Value& value)
{
    const int r = ds_->setItem(row, col, value);
    if (r == 1 && row == ds_->getRow() && col == column_ && editor_ && !editModified_)
        editor_->setText(itemEditText());
    view_->viewport()->update();
    return r;
}

int DataWindow::setItem(long row, const QString& col, const Value& value)
{
    const int c = ds_->columnIndex(col);
    if (c <= 0)
        return ds_->setItem(row, col, value);
    return setItem(row, c, value);
}

int DataWindow::setItemStatus(long row, int col, rt::dw::Buffer b, rt::dw::RowStatus s)
{
    const int r = ds_->setItemStatus(row, col, b, s);
    view_->viewport()->update();
    return r;
}

int DataWindow::selectRow(long row, bool select)
{
    const int r = ds_->selectRow(row, select);
    view_->viewport()->update();
    return r;
}

int DataWindow::filter()
{
    if (acceptText() < 0)
        return -1;
    const int r = ds_->filter();
    view_->syncLayout();
    syncRow();
    refreshEditor();
    return r;
}

int DataWindow::sort()
{
    if (acceptText() < 0)
        return -1;
    const int r = ds_->sort();
    view_->syncLayout();
    syncRow();
    refreshEditor();
    return r;
}

int DataWindow::groupCalc()
{
    const int r = ds_->groupCalc();
    view_->syncLayout();
    view_->viewport()->update();
    return r;
}

long DataWindow::importString(const QString& text, long startRow, long endRow, int startCol, int endCol,
                              int dwStartCol, bool csv)
{
    const long r = ds_->importString(text, startRow, endRow, startCol, endCol, dwStartCol, csv);
    view_->syncLayout();
    syncRow();
    return r;
}

QString DataWindow::describe(const QString& properties) const
{
    const QString lower = properties.toLower();
    if (!lower.contains(QLatin1String("rowonpage")) && !lower.contains(QLatin1String("scrollposition"))
        && !lower.contains(QLatin1String("datawindow.printer")))
        return ds_->describe(properties);
    QStringList answers;
    for (const QString& p : properties.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString l = p.toLower();
        if (l == QLatin1String("datawindow.firstrowonpage"))
            answers << QString::number(firstRowOnPage());
        else if (l == QLatin1String("datawindow.lastrowonpage"))
            answers << QString::number(lastRowOnPage());
        else if (l == QLatin1String("datawindow.verticalscrollposition"))
            answers << QString::number(pixelsToUnitsY(view_->verticalScrollBar()->value()));
        else if (l == QLatin1String("datawindow.horizontalscrollposition"))
            answers << QString::number(pixelsToUnitsX(view_->horizontalScrollBar()->value()));
        else if (l == QLatin1String("datawindow.printer") && DwPrintSupport::of(this))
            answers << DwPrintSupport::of(this)->printerName();
        else
            answers << ds_->describe(p);
    }
    return answers.join(QLatin1Char('\n'));
}

QString DataWindow::modify(const QString& text)
{
    const QString r = ds_->modify(text);
    view_->syncLayout();
    refreshEditor();
    return r;
}

QString DataWindow::modify(const QString& text, rt::dw::ModifyPolicy policy)
{
    const QString r = ds_->modify(text, policy);
    view_->syncLayout();
    refreshEditor();
    return r;
}

QString DataWindow::modify(const QString& text, const rt::dw::ModifyFilter& allow)
{
    const QString r = ds_->modify(text, allow);
    view_->syncLayout();
    refreshEditor();
    return r;
}

int DataWindow::setRedraw(bool on)
{
    redraw_ = on;
    ds_->setRedraw(on);
    view_->setRedraw(on);
    if (on) {
        syncRow();
        refreshEditor();
    }
    return 1;
}

// Current row and column ---------------------------------------------------------------------

bool DataWindow::canEdit(long row, int column) const
{
    const DwItem* it = painter_->columnItem(column);
    if (!it || !it->isEditColumn() || row < 1 || row > ds_->rowCount())
        return false;
    return painter_->isVisible(*it, row) && !painter_->isProtected(*it, row);
}

bool DataWindow::moveTo(long row, int column, bool accept)
{
    if (moving_)
        return false;
    QPointer<DataWindow> self(this);
    if (accept && acceptText() < 0)
        return false;
    if (!self)
        return false;
    const long current = ds_->getRow();
    moving_ = true;
    bool ok = true;
    if (row >= 1 && row != current) {
        std::optional<Value> veto;
        if (!raise(QStringLiteral("rowfocuschanging"), {Value(qint64(current)), Value(qint64(row))}, &veto)) {
            return false;
        }
        if (isVeto(veto)) {
            ok = false;
        } else {
            ds_->setRow(row);
            lastRow_ = row;
            editModified_ = false;
            hasPendingCheck_ = false;
            const int oldColumn = column_;
            if (column > 0)
                column_ = column;
            destroyEditor();
            ensureVisible(row);
            view_->viewport()->update();
            if (!raise(QStringLiteral("rowfocuschanged"), {Value(qint64(row))}))
                return false;
            if (column_ > 0 || oldColumn > 0) {
                if (!raise(QStringLiteral("itemfocuschanged"),
                           {Value(qint64(ds_->getRow())), Value(static_cast<rt::Object*>(objectRef(painter_->columnItem(column_))))}))
                    return false;
            }
        }
    } else if (column > 0 && column != column_) {
        column_ = column;
        editModified_ = false;
        hasPendingCheck_ = false;
        destroyEditor();
        if (!raise(QStringLiteral("itemfocuschanged"),
                   {Value(qint64(ds_->getRow())), Value(static_cast<rt::Object*>(objectRef(painter_->columnItem(column_))))}))
            return false;
    }
    moving_ = false;
    ensureVisible(ds_->getRow());
    refreshEditor();
    return ok;
}

void DataWindow::ensureVisible(long row)
{
    if (row >= 1)
        view_->ensureRowVisible(row);
}

int DataWindow::setRow(long row)
{
    if (row < 1 || row > ds_->rowCount())
        return -1;
    return moveTo(row, 0) ? 1 : -1;
}

int DataWindow::scrollToRow(long row)
{
    const long n = ds_->rowCount();
    if (n == 0)
        return -1;
    row = std::clamp(row, 1L, n);
    if (!moveTo(row, 0))
        return -1;
    ensureVisible(row);
    return 1;
}

int DataWindow::scrollNextRow() { return scrollToRow(ds_->getRow() + 1); }
int DataWindow::scrollPriorRow() { return scrollToRow(ds_->getRow() - 1); }

int DataWindow::scrollNextPage()
{
    const long page = std::max(1L, lastRowOnPage() - firstRowOnPage() + 1);
    QScrollBar* sb = view_->verticalScrollBar();
    sb->setValue(sb->value() + sb->pageStep());
    return scrollToRow(std::min(ds_->rowCount(), ds_->getRow() + page));
}

int DataWindow::scrollPriorPage()
{
    const long page = std::max(1L, lastRowOnPage() - firstRowOnPage() + 1);
    QScrollBar* sb = view_->verticalScrollBar();
    sb->setValue(sb->value() - sb->pageStep());
    return scrollToRow(std::max(1L, ds_->getRow() - page));
}

QString DataWindow::getColumnName() const
{
    return column_ > 0 ? ds_->columnName(column_) : QString();
}

int DataWindow::setColumn(int column)
{
    const auto& tabs = painter_->tabColumns();
    if (std::find(tabs.begin(), tabs.end(), column) == tabs.end())
        return -1;
    if (ds_->getRow() > 0 && !canEdit(ds_->getRow(), column))
        return -1;
    if (column == column_)
        return 1;
    return moveTo(ds_->getRow(), column) ? 1 : -1;
}

int DataWindow::setColumn(const QString& column)
{
    return setColumn(ds_->columnIndex(column));
}

int DataWindow::setRowFocusIndicator(RowFocusIndicator indicator)
{
    indicator_ = indicator;
    view_->setIndicator(indicator);
    return 1;
}

long DataWindow::firstRowOnPage() const { return view_->firstVisibleRow(); }
long DataWindow::lastRowOnPage() const { return view_->lastVisibleRow(); }

// The editor ---------------------------------------------------------------------------------

QString DataWindow::itemEditText() const
{
    const long row = ds_->getRow();
    const DwItem* it = painter_->columnItem(column_);
    if (!it || row < 1)
        return QString();
    const Value v = ds_->getItem(row, column_);
    if (v.isNull())
        return QString();
    if (it->editStyle == QLatin1String("dddw"))
        return painter_->dddwDisplay(*it, v.toString());
    if (it->hasCodeTable)
        return ds_->displayValue(it->name, v.toString());
    if (it->editStyle == QLatin1String("editmask") && !it->mask.isEmpty() && v.type() != rt::Type::String)
        return formatValue(v, it->mask);
    return v.toString();
}

void DataWindow::destroyEditor()
{
    if (!editor_)
        return;
    DwEditor* e = editor_;
    editor_ = nullptr;
    const bool hadFocus = e->isAncestorOf(QApplication::focusWidget());
    e->hide();
    e->deleteLater();
    if (hadFocus && view_)
        view_->setFocus(Qt::OtherFocusReason);
}

void DataWindow::refreshEditor()
{
    if (!redraw_)
        return;
    painter_->sync();
    const long row = ds_->getRow();
    if (!canEdit(row, column_)) {
        destroyEditor();
        view_->viewport()->update();
        return;
    }
    const DwItem* it = painter_->columnItem(column_);
    const bool drawnStyle = it->editStyle == QLatin1String("checkbox") || it->editStyle == QLatin1String("radiobuttons");
    if (drawnStyle) {
        destroyEditor();
        view_->viewport()->update();
        return;
    }
    if (editor_ && editor_->columnName().compare(it->name, Qt::CaseInsensitive) == 0 && editor_->style() == it->editStyle) {
        if (!editModified_)
            editor_->setText(itemEditText());
        placeEditor();
        return;
    }
    destroyEditor();
    editor_ = new DwEditor(this, *it, view_->viewport());
    editor_->setText(itemEditText());
    for (QWidget* w : editor_->findChildren<QWidget*>())
        w->installEventFilter(this);
    editor_->installEventFilter(this);
    placeEditor();
    editor_->show();
    if (hasFocus())
        editor_->focusTarget()->setFocus(Qt::OtherFocusReason);
    view_->viewport()->update();
}

void DataWindow::placeEditor()
{
    if (!editor_)
        return;
    const DwItem* it = painter_->columnItem(column_);
    const int y = view_->viewportYOfRow(ds_->getRow());
    if (!it || y < 0) {
        editor_->move(-10000, -10000);
        return;
    }
    QRect r(view_->viewportX(it->rect.x()), y + it->rect.y(), it->rect.width(), it->rect.height());
    const int top = view_->headerHeight();
    const int bottom = view_->viewport()->height() - view_->footerHeight();
    if (r.bottom() < top || r.top() >= bottom)
        r.moveTo(-10000, -10000);
    editor_->setGeometry(r);
}

QString DataWindow::editorData() const
{
    if (hasPendingCheck_)
        return pendingCheck_;
    return editor_ ? editor_->data() : QString();
}

void DataWindow::restoreEditor()
{
    editModified_ = false;
    hasPendingCheck_ = false;
    if (editor_)
        editor_->setText(itemEditText());
    view_->viewport()->update();
}

int DataWindow::acceptText()
{
    if (accepting_ || !editModified_ || column_ <= 0)
        return 1;
    const long row = ds_->getRow();
    const int col = column_;
    const DwItem* it = painter_->columnItem(col);
    if (!it || row < 1)
        return 1;
    accepting_ = true;
    QPointer<DataWindow> self(this);
    const QString data = editorData();
    const rt::dw::Column* c = ds_->column(col);
    Value candidate(data);
    if (data.isEmpty() && c && c->type.valueType != rt::Type::String)
        candidate = Value::null(c->type.valueType);
    QString message;
    const int valid = ds_->validateItem(row, col, candidate, &message);
    DwObjectRef* dwo = objectRef(it);
    const Args args{Value(qint64(row)), Value(static_cast<rt::Object*>(dwo)), Value(data)};
    bool set = false;
    int result = 1;
    if (valid != 1) {
        std::optional<Value> r;
        if (!raise(QStringLiteral("itemerror"), args, &r))
            return -1;
        const long code = r && !r->isNull() ? r->toLong() : 0;
        if (code == 2) {
            set = true;
        } else if (code == 3) {
            restoreEditor();
        } else {
            if (code == 0) {
                const QString validationMessage = c ? c->prop(QStringLiteral("validationmsg")) : QString();
                QMessageBox::warning(view_, QStringLiteral("数据窗口错误"),
                                     validationMessage.isEmpty()
                                         ? QStringLiteral("数据项“%1”的值“%2”不合法！！").arg(it->name, data)
                                         : validationMessage);
                if (!self)
                    return -1;
            }
            result = -1;
        }
    } else {
        std::optional<Value> r;
        if (!raise(QStringLiteral("itemchanged"), args, &r))
            return -1;
        const long code = r && !r->isNull() ? r->toLong() : 0;
        if (code == 1)
            result = -1;
        else if (code == 2)
            restoreEditor();
        else
            set = true;
    }
    if (set) {
        // The handler may have moved things; the value goes where it was typed.
        if (row <= ds_->rowCount())
            ds_->setItem(row, col, candidate);
        editModified_ = false;
        hasPendingCheck_ = false;
        if (editor_)
            editor_->setText(itemEditText());
    }
    accepting_ = false;
    if (result < 0 && editor_) {
        editor_->focusTarget()->setFocus(Qt::OtherFocusReason);
        if (QLineEdit* le = editor_->lineEdit())
            le->selectAll();
    } else if (result < 0 && hasPendingCheck_) {
        // A check box or radio button shows the stored value again.
        hasPendingCheck_ = false;
        editModified_ = false;
    }
    view_->viewport()->update();
    return result;
}

QString DataWindow::getText() const
{
    if (hasPendingCheck_)
        return pendingCheck_;
    if (editor_)
        return editor_->text();
    const DwItem* it = painter_->columnItem(column_);
    if (it && (it->editStyle == QLatin1String("checkbox") || it->editStyle == QLatin1String("radiobuttons")))
        return ds_->getItemString(ds_->getRow(), column_);
    return QString();
}

int DataWindow::setEditText(const QString& text)
{
    const DwItem* it = painter_->columnItem(column_);
    if (!it || ds_->getRow() < 1)
        return -1;
    if (editor_) {
        editor_->setText(text);
    } else if (it->editStyle == QLatin1String("checkbox") || it->editStyle == QLatin1String("radiobuttons")) {
        pendingCheck_ = text;
        hasPendingCheck_ = true;
    } else {
        return -1;
    }
    editModified_ = true;
    return 1;
}

int DataWindow::selectText(int start, int length)
{
    QLineEdit* le = editor_ ? editor_->lineEdit() : nullptr;
    if (!le)
        return 0;
    return selectLineText(le, start, length);
}

QString DataWindow::selectedText() const
{
    QLineEdit* le = editor_ ? editor_->lineEdit() : nullptr;
    return le ? selectedLineText(le) : QString();
}

int DataWindow::selectedStart() const
{
    QLineEdit* le = editor_ ? editor_->lineEdit() : nullptr;
    return le ? selectedLineStart(le) : 0;
}

int DataWindow::selectedLength() const
{
    QLineEdit* le = editor_ ? editor_->lineEdit() : nullptr;
    return le ? selectedLineLength(le) : 0;
}

bool DataWindow::canUndo() const
{
    QLineEdit* le = editor_ ? editor_->lineEdit() : nullptr;
    return le && le->isUndoAvailable();
}

int DataWindow::undo()
{
    QLineEdit* le = editor_ ? editor_->lineEdit() : nullptr;
    if (!le || !le->isUndoAvailable())
        return -1;
    le->undo();   // the line edit reports the change (textEdited)
    return 1;
}

int DataWindow::cut()
{
    QLineEdit* le = editor_ ? editor_->lineEdit() : nullptr;
    if (!le || le->isReadOnly())
        return -1;
    const int n = int(gbkLength(le->selectedText()));
    le->cut();
    return n;
}

int DataWindow::copy()
{
    QLineEdit* le = editor_ ? editor_->lineEdit() : nullptr;
    if (!le)
        return -1;
    if (le->hasSelectedText())
        QApplication::clipboard()->setText(le->selectedText());
    return int(gbkLength(le->selectedText()));
}

int DataWindow::paste()
{
    QLineEdit* le = editor_ ? editor_->lineEdit() : nullptr;
    if (!le || le->isReadOnly())
        return -1;
    le->paste();
    return int(gbkLength(QApplication::clipboard()->text()));
}

int DataWindow::clear()
{
    QLineEdit* le = editor_ ? editor_->lineEdit() : nullptr;
    if (!le || le->isReadOnly())
        return -1;
    const int n = int(gbkLength(le->selectedText()));
    if (le->hasSelectedText())
        le->del();
    return n;
}

int DataWindow::selectAll()
{
    QLineEdit* le = editor_ ? editor_->lineEdit() : nullptr;
    if (!le)
        return -1;
    le->selectAll();
    return 1;
}

void DataWindow::editorEdited()
{
    editModified_ = true;
    const DwItem* it = painter_->columnItem(column_);
    if (!it || !editor_)
        return;
    raise(QStringLiteral("editchanged"), {Value(qint64(ds_->getRow())), Value(static_cast<rt::Object*>(objectRef(it))),
                                          Value(editor_->text())});
}

void DataWindow::editorPicked()
{
    editModified_ = true;
    acceptText();
}

bool DataWindow::raiseDropdown()
{
    return raise(QStringLiteral("dropdown"));
}

// Events: objects and pointer ----------------------------------------------------------------

DwObjectRef* DataWindow::objectRef(const DwItem* item)
{
    const QString key = item ? item->name.toLower() : QStringLiteral("datawindow");
    auto it = refs_.constFind(key);
    if (it != refs_.constEnd())
        return *it;
    DwObjectRef* ref = item ? new DwObjectRef(item->name, rt::dw::kindName(item->kind), bandName(item->band, item->level), this)
                            : new DwObjectRef(QStringLiteral("datawindow"), QStringLiteral("datawindow"), QString(), this);
    refs_.insert(key, ref);
    return ref;
}

long DataWindow::rowAtPosition(const QPoint& pos, BandKind* band, int* level, QPoint* inBand, bool* inHeader) const
{
    painter_->sync();
    const int header = view_->headerHeight();
    const int footer = view_->footerHeight();
    const int h = view_->viewport()->height();
    const int split = view_->splitPixels();
    const int hOffset = split > 0 && pos.x() < split ? 0 : view_->horizontalScrollBar()->value();
    const int x = pos.x() + hOffset;
    if (inHeader)
        *inHeader = false;
    if (pos.y() < header) {
        *band = BandKind::Header;
        *level = 0;
        *inBand = QPoint(x, pos.y());
        if (inHeader)
            *inHeader = true;
        return 0;
    }
    if (footer > 0 && pos.y() >= h - footer) {
        *band = BandKind::Footer;
        *level = 0;
        *inBand = QPoint(x, pos.y() - (h - footer));
        return 0;
    }
    const int y = view_->bodyY(pos.y());
    if (y < 0 || y >= painter_->bodyHeight()) {
        *band = BandKind::Detail;
        *level = -1;   // below the last line: nothing
        *inBand = QPoint(x, 0);
        return 0;
    }
    const BandLine l = painter_->lineAt(y);
    *band = l.kind;
    *level = l.level;
    *inBand = QPoint(x, y - l.top);
    return l.kind == BandKind::Detail ? l.row : 0;
}

Args DataWindow::pointerArgs(const QPoint& pos, long* rowOut, const DwItem** itemOut, DwObjectRef** refOut)
{
    BandKind band;
    int level;
    QPoint inBand;
    const long row = rowAtPosition(pos, &band, &level, &inBand);
    const DwItem* item = level >= 0 ? painter_->itemAt(band, level, row, inBand) : nullptr;
    DwObjectRef* ref = objectRef(item);
    if (rowOut)
        *rowOut = row;
    if (itemOut)
        *itemOut = item;
    if (refOut)
        *refOut = ref;
    const QPoint inControl = view_->viewport()->mapTo(view_, pos);
    return {Value::integer(qint16(pixelsToUnitsX(inControl.x()))), Value::integer(qint16(pixelsToUnitsY(inControl.y()))),
            Value(qint64(row)), Value(static_cast<rt::Object*>(ref))};
}

void DataWindow::pointerArgsFor(const QPoint& viewportPos, long* row, DwObjectRef** ref)
{
    pointerArgs(viewportPos, row, nullptr, ref);
}

QString DataWindow::getObjectAtPointer() const
{
    QPoint pos = lastPointer_;
    if (pos.x() < 0) {
        pos = view_->viewport()->mapFromGlobal(QCursor::pos());
        if (!view_->viewport()->rect().contains(pos))
            return QString();
    }
    BandKind band;
    int level;
    QPoint inBand;
    const long row = rowAtPosition(pos, &band, &level, &inBand);
    const DwItem* item = level >= 0 ? painter_->itemAt(band, level, row, inBand) : nullptr;
    if (!item)
        return QString();
    long shownRow = row;
    if (band != BandKind::Detail) {
        // Bands outside the detail report the row they belong to.
        const BandLine l = painter_->lineAt(view_->bodyY(pos.y()));
        shownRow = band == BandKind::Header ? view_->firstVisibleRow() : (l.row > 0 ? l.row : 0);
    }
    return item->name + QLatin1Char('\t') + QString::number(shownRow);
}

bool DataWindow::toggleCheck(const DwItem& item, long row, const QPoint& inBand)
{
    if (item.editStyle == QLatin1String("checkbox")) {
        const QString v = ds_->getItemString(row, item.column);
        pendingCheck_ = v == item.checkOn ? item.checkOff : item.checkOn;
        hasPendingCheck_ = true;
        editModified_ = true;
        return true;
    }
    if (item.editStyle == QLatin1String("radiobuttons")) {
        const auto& table = ds_->column(item.column)->codeTable;
        if (table.empty())
            return false;
        const int cols = std::max(1, item.radioColumns);
        const int rows = int((table.size() + size_t(cols) - 1) / size_t(cols));
        const QPoint p = inBand - item.rect.topLeft();
        const int cw = std::max(1, item.rect.width() / cols);
        const int rh = std::max(1, item.rect.height() / std::max(1, rows));
        const size_t index = size_t(std::clamp(p.y() / rh, 0, rows - 1) * cols + std::clamp(p.x() / cw, 0, cols - 1));
        if (index >= table.size())
            return false;
        pendingCheck_ = table[index].data;
        hasPendingCheck_ = true;
        editModified_ = true;
        return true;
    }
    return false;
}

void DataWindow::viewMousePress(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    lastPointer_ = pos;
    QPointer<DataWindow> self(this);

    // Grid: a press on the right edge of a column title resizes the column.
    if (e->button() == Qt::LeftButton && painter_->isGrid() && pos.y() < view_->headerHeight()) {
        const int split = view_->splitPixels();
        const int x = pos.x() + (split > 0 && pos.x() < split ? 0 : view_->horizontalScrollBar()->value());
        for (const DwItem& it : painter_->items()) {
            if (it.band != BandKind::Detail || it.outside || (it.kind != ObjectKind::Column && it.kind != ObjectKind::Compute))
                continue;
            if (std::abs(x - (it.rect.right() + 1)) <= 3 && it.column > 0) {
                resizing_ = it.column;
                resizeStartX_ = pos.x();
                resizeStartWidth_ = it.rect.width();
                return;
            }
        }
    }

    long row = 0;
    const DwItem* item = nullptr;
    const Args args = pointerArgs(pos, &row, &item);
    if (e->button() == Qt::RightButton) {
        raise(QStringLiteral("rbuttondown"), args);
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    if (dragAuto_) {
        drag(DragMode::Begin);
        return;
    }
    std::optional<Value> r;
    if (!raise(QStringLiteral("clicked"), args, &r) || !self)
        return;
    if (isVeto(r))
        return;
    if (!hasFocus())
        setFocus();
    if (item && item->kind == ObjectKind::Button) {
        std::optional<Value> cancel;
        if (!raise(QStringLiteral("buttonclicking"), {Value(qint64(row)), Value(static_cast<rt::Object*>(objectRef(item)))},
                   &cancel))
            return;
        if (!isVeto(cancel)) {
            pressedButton_ = item->name;
            pressedButtonRow_ = row;
        }
        return;
    }
    if (row < 1)
        return;
    const bool onColumn = item && item->kind == ObjectKind::Column && canEdit(row, item->column);
    if (!moveTo(row, onColumn ? item->column : 0) || !self)
        return;
    if (onColumn && canEdit(row, item->column) && column_ == item->column) {
        BandKind band;
        int level;
        QPoint inBand;
        rowAtPosition(pos, &band, &level, &inBand);
        if (toggleCheck(*item, row, inBand)) {
            acceptText();
            return;
        }
        if (editor_) {
            editor_->focusTarget()->setFocus(Qt::MouseFocusReason);
            if (item->editStyle == QLatin1String("dddw") || item->editStyle == QLatin1String("ddlb")) {
                if (!item->allowEdit)
                    editor_->showDropdown();
            }
        }
    }
}

void DataWindow::viewMouseRelease(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    lastPointer_ = pos;
    if (resizing_ > 0) {
        resizing_ = 0;
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    long row = 0;
    const DwItem* item = nullptr;
    const Args args = pointerArgs(pos, &row, &item);
    QPointer<DataWindow> self(this);
    if (!pressedButton_.isEmpty()) {
        const QString name = pressedButton_;
        const long pressedRow = pressedButtonRow_;
        pressedButton_.clear();
        if (item && item->name == name && row == pressedRow
            && !raise(QStringLiteral("buttonclicked"),
                      {Value(qint64(row)), Value(qint64(0)), Value(static_cast<rt::Object*>(objectRef(item)))}))
            return;
        if (!self)
            return;
    }
    raise(QStringLiteral("lbuttonup"), args);
}

void DataWindow::viewMouseDouble(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    lastPointer_ = pos;
    if (e->button() != Qt::LeftButton)
        return;
    raise(QStringLiteral("doubleclicked"), pointerArgs(pos));
}

void DataWindow::viewMouseMove(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    lastPointer_ = pos;
    if (resizing_ > 0) {
        const int width = std::max(painter_->toPixelsX(20), resizeStartWidth_ + pos.x() - resizeStartX_);
        const QString name = ds_->columnName(resizing_);
        const int units = painter_->toUnitsX(width);
        QString cmd = name + QStringLiteral(".width=") + QString::number(units);
        if (ds_->definition() && ds_->definition()->object(name + QStringLiteral("_t")))
            cmd += QLatin1Char(' ') + name + QStringLiteral("_t.width=") + QString::number(units);
        ds_->modify(cmd);
        view_->syncLayout();
        placeEditor();
        return;
    }
    // The sizing pointer over the edge of a grid column title.
    bool edge = false;
    if (painter_->isGrid() && pos.y() < view_->headerHeight()) {
        const int split = view_->splitPixels();
        const int x = pos.x() + (split > 0 && pos.x() < split ? 0 : view_->horizontalScrollBar()->value());
        for (const DwItem& it : painter_->items())
            if (it.band == BandKind::Detail && !it.outside && it.column > 0 && std::abs(x - (it.rect.right() + 1)) <= 3)
                edge = true;
    }
    if (edge)
        view_->viewport()->setCursor(Qt::SplitHCursor);
    else
        view_->viewport()->unsetCursor();
    const QPoint inControl = view_->viewport()->mapTo(view_, pos);
    raise(QStringLiteral("mousemove"), {Value::ulong(quint32(mouseFlagsOf(e->buttons(), e->modifiers()))),
                                        Value::integer(qint16(pixelsToUnitsX(inControl.x()))),
                                        Value::integer(qint16(pixelsToUnitsY(inControl.y())))});
}

// Keyboard -----------------------------------------------------------------------------------

int DataWindow::nextTabColumn(int column, int direction) const
{
    const auto& tabs = painter_->tabColumns();
    if (tabs.empty())
        return 0;
    auto it = std::find(tabs.begin(), tabs.end(), column);
    if (it == tabs.end())
        return direction > 0 ? tabs.front() : tabs.back();
    const long i = long(it - tabs.begin()) + direction;
    if (i < 0 || i >= long(tabs.size()))
        return 0;
    return tabs[size_t(i)];
}

bool DataWindow::tabMove(int direction)
{
    const long n = ds_->rowCount();
    long row = ds_->getRow();
    if (n == 0 || row < 1)
        return false;
    // The next column that can take the focus, on to the next rows.
    int col = column_;
    for (long guard = 0; guard < 2 * long(painter_->tabColumns().size()) + 2; ++guard) {
        int next = nextTabColumn(col, direction);
        long r = row;
        if (next == 0) {
            r = row + direction;
            if (r < 1 || r > n)
                return false;
            next = direction > 0 ? painter_->tabColumns().front() : painter_->tabColumns().back();
        }
        if (canEdit(r, next))
            return moveTo(r, next);
        row = r;
        col = next;
    }
    return false;
}

bool DataWindow::handleKey(QKeyEvent* e, bool fromEditor)
{
    QPointer<DataWindow> self(this);
    const int key = e->key();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const long n = ds_->rowCount();
    const long row = ds_->getRow();
    auto page = [&] { return std::max(1L, lastRowOnPage() - firstRowOnPage()); };
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Without columns to enter, Tab leaves the control.
        if (painter_->tabColumns().empty() || n == 0)
            return false;
        tabMove(key == Qt::Key_Backtab || shift ? -1 : 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (editor_ && editor_->isDropped())
            return false;
        std::optional<Value> r;
        if (!raise(QStringLiteral("processenter"), {}, &r) || !self)
            return true;
        if (r && !r->isNull() && r->toLong() == 1)
            return true;
        if (acceptText() < 0)
            return true;
        if (row < n)
            moveTo(row + 1, column_, false);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (e->modifiers() & Qt::AltModifier) {
            if (editor_)
                editor_->showDropdown();
            return true;
        }
        if (fromEditor && editor_ && editor_->style() == QLatin1String("ddlb"))
            return false;
        if (key == Qt::Key_Up && row > 1)
            scrollToRow(row - 1);
        else if (key == Qt::Key_Down && row < n)
            scrollToRow(row + 1);
        return true;
    case Qt::Key_F4:
        if (editor_) {
            editor_->showDropdown();
            return true;
        }
        return false;
    case Qt::Key_PageDown:
        if (n > 0)
            scrollToRow(std::min(n, row + page()));
        return true;
    case Qt::Key_PageUp:
        if (n > 0)
            scrollToRow(std::max(1L, row - page()));
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (!ctrl && fromEditor)
            return false;
        if (n > 0)
            scrollToRow(key == Qt::Key_Home ? 1 : n);
        return true;
    case Qt::Key_Space: {
        if (fromEditor)
            return false;
        const DwItem* it = painter_->columnItem(column_);
        if (it && canEdit(row, column_) && it->editStyle == QLatin1String("checkbox")) {
            toggleCheck(*it, row, QPoint());
            acceptText();
            return true;
        }
        if (it && canEdit(row, column_) && it->editStyle == QLatin1String("radiobuttons")) {
            // Space moves to the next choice.
            const auto& table = ds_->column(column_)->codeTable;
            const QString v = ds_->getItemString(row, column_);
            size_t i = 0;
            while (i < table.size() && table[i].data != v)
                ++i;
            if (!table.empty()) {
                pendingCheck_ = table[(i + 1) % table.size()].data;
                hasPendingCheck_ = true;
                editModified_ = true;
                acceptText();
            }
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

int DataWindow::sendKey(int keyCode, int keyFlags)
{
    int qtKey = 0;
    switch (keyCode) {
    case keys::Tab: qtKey = (keyFlags & 1) ? Qt::Key_Backtab : Qt::Key_Tab; break;
    case keys::Enter: qtKey = Qt::Key_Return; break;
    case keys::Up: qtKey = Qt::Key_Up; break;
    case keys::Down: qtKey = Qt::Key_Down; break;
    case keys::PageUp: qtKey = Qt::Key_PageUp; break;
    case keys::PageDown: qtKey = Qt::Key_PageDown; break;
    case keys::Home: qtKey = Qt::Key_Home; break;
    case keys::End: qtKey = Qt::Key_End; break;
    case keys::Space: qtKey = Qt::Key_Space; break;
    case keys::F4: qtKey = Qt::Key_F4; break;
    default: return -1;
    }
    Qt::KeyboardModifiers mods;
    if (keyFlags & 1)
        mods |= Qt::ShiftModifier;
    if (keyFlags & 2)
        mods |= Qt::ControlModifier;
    QKeyEvent ev(QEvent::KeyPress, qtKey, mods);
    handleKey(&ev, false);
    return 1;
}

bool DataWindow::keyPressed(QKeyEvent* event)
{
    return handleKey(event, false);
}

void DataWindow::focusGained()
{
    Control::focusGained();
    if (editor_ && QApplication::focusWidget() == view_)
        editor_->focusTarget()->setFocus(Qt::OtherFocusReason);
}

void DataWindow::focusLost()
{
    Control::focusLost();
}

bool DataWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (editor_ && watched != view_ && (watched == editor_ || editor_->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            std::optional<Value> r;
            QPointer<DataWindow> self(this);
            const Args args{Value(keyCodeOf(ke)), Value::ulong(quint32(keyFlagsOf(ke->modifiers())))};
            if (!raise(QStringLiteral("keydown"), args, &r) || !self || isVeto(r))
                return true;
            return handleKey(ke, true);
        }
        if (event->type() == QEvent::ShortcutOverride) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
                ke->accept();
                return true;
            }
        }
        if (event->type() == QEvent::FocusIn && !focusTracked_) {
            focusTracked_ = true;
            Control::focusGained();
        }
        if (event->type() == QEvent::FocusOut) {
            auto* fe = static_cast<QFocusEvent*>(event);
            QWidget* now = QApplication::focusWidget();
            const bool inside = now && (now == view_ || view_->isAncestorOf(now) || (editor_ && editor_->isDropped()));
            if (fe->reason() != Qt::PopupFocusReason && !inside && focusTracked_) {
                focusTracked_ = false;
                Control::focusLost();
            }
        }
        return false;
    }
    if (watched == view_) {
        // Focus of the control as a whole: the peer and the editor inside it
        // count as one.
        if (event->type() == QEvent::FocusIn) {
            if (!focusTracked_) {
                focusTracked_ = true;
                focusGained();
            } else if (editor_) {
                editor_->focusTarget()->setFocus(Qt::OtherFocusReason);
            }
            return false;
        }
        if (event->type() == QEvent::FocusOut) {
            auto* fe = static_cast<QFocusEvent*>(event);
            QWidget* now = QApplication::focusWidget();
            const bool inside = now && (now == view_ || view_->isAncestorOf(now));
            if (fe->reason() != Qt::PopupFocusReason && !inside && focusTracked_) {
                focusTracked_ = false;
                focusLost();
            }
            return false;
        }
        if (event->type() == QEvent::Resize) {
            if (overlay_)
                overlay_->setGeometry(view_->viewport()->geometry());
            if (titleWidget_ && titleBar_)
                titleWidget_->setGeometry(view_->frameWidth(), view_->frameWidth(),
                                          view_->width() - 2 * view_->frameWidth(), titleWidget_->height());
        }
        if (event->type() == QEvent::ShortcutOverride) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
                ke->accept();
                return true;
            }
        }
    }
    return Control::eventFilter(watched, event);
}

// Drag and drop ------------------------------------------------------------------------------

int DataWindow::drag(DragMode mode)
{
    DragSession* s = DragSession::current();
    switch (mode) {
    case DragMode::Begin:
        if (s)
            s->finish(false, nullptr, QPoint());
        DragSession::current() = new DragSession(this);
        QApplication::setOverrideCursor(dragIcon_.isEmpty() ? QCursor(Qt::DragMoveCursor) : pointerCursor(dragIcon_));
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

// Frame --------------------------------------------------------------------------------------

void DataWindow::setTitleBar(bool v)
{
    titleBar_ = v;
    if (v && !titleWidget_) {
        titleWidget_ = new QWidget(view_);
        titleWidget_->setAutoFillBackground(true);
        QPalette pal = titleWidget_->palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));
        pal.setColor(QPalette::WindowText, pal.color(QPalette::HighlightedText));
        titleWidget_->setPalette(pal);
        auto* l = new QHBoxLayout(titleWidget_);
        l->setContentsMargins(4, 0, 2, 0);
        auto* label = new QLabel(title_, titleWidget_);
        label->setObjectName(QStringLiteral("title"));
        l->addWidget(label, 1);
        auto* max = new QToolButton(titleWidget_);
        max->setObjectName(QStringLiteral("maximize"));
        max->setText(QStringLiteral("□"));
        max->setAutoRaise(true);
        max->setFocusPolicy(Qt::NoFocus);
        l->addWidget(max);
        connect(max, &QToolButton::clicked, this, [this] { setMaximized(!maximized_); });
    }
    if (titleWidget_) {
        const int h = v ? QFontMetrics(view_->font()).height() + 6 : 0;
        view_->setTopMargin(h);
        titleWidget_->setVisible(v);
        titleWidget_->setGeometry(view_->frameWidth(), view_->frameWidth(), view_->width() - 2 * view_->frameWidth(), h);
        if (auto* max = titleWidget_->findChild<QToolButton*>(QStringLiteral("maximize")))
            max->setVisible(maxBox_);
    }
}

void DataWindow::setMaxBox(bool v)
{
    maxBox_ = v;
    setTitleBar(titleBar_);
}

void DataWindow::setTitle(const QString& text)
{
    title_ = text;
    if (titleWidget_)
        if (auto* label = titleWidget_->findChild<QLabel*>(QStringLiteral("title")))
            label->setText(text);
}

void DataWindow::setMaximized(bool on)
{
    if (on == maximized_ || !view_)
        return;
    QWidget* parent = view_->parentWidget();
    if (on) {
        if (!parent)
            return;
        normalGeometry_ = QRect(x(), y(), width(), height());
        maximized_ = true;
        move(0, 0);
        resize(pixelsToUnitsX(parent->width()), pixelsToUnitsY(parent->height()));
        bringToTop();
    } else {
        maximized_ = false;
        move(normalGeometry_.x(), normalGeometry_.y());
        resize(normalGeometry_.width(), normalGeometry_.height());
    }
    setTitleBar(titleBar_);
}

void DataWindow::setVScrollBar(bool v)
{
    vScroll_ = v;
    view_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void DataWindow::setHScrollBar(bool v)
{
    hScroll_ = v;
    view_->setHorizontalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void DataWindow::setLiveScroll(bool v)
{
    liveScroll_ = v;
    view_->verticalScrollBar()->setTracking(v);
    view_->horizontalScrollBar()->setTracking(v);
}

void DataWindow::setBorderStyle(int style)
{
    borderStyle_ = style;
    applyBorder(view_, style, true);
}

}  // namespace rt::ui
