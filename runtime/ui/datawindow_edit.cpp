// The editor of the DataWindow control's current cell.
#include "runtime/ui/datawindow_p.h"

#include "runtime/dw/datastore.h"
#include "runtime/strings.h"
#include "runtime/ui/editmask_p.h"
#include "runtime/ui/edits_p.h"
#include "runtime/ui/listpopup_p.h"
#include "runtime/ui/sharedstyle_p.h"

#include <QApplication>
#include <QClipboard>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

namespace rt::ui {

using namespace internal;

namespace {

// Case (applyCase(), the one of every edit), the byte limit and the width of
// an edit column. What the operator types, pastes, drops or brings with the
// middle button is taken by the paste rule (takeChange(): control characters
// dropped, a tab or a line break one blank, what fits kept), and a brought
// text that was cut is told through `pasteCut`. Control characters that a
// text set by code holds are dropped as well; such a text past either limit
// stands as set (acceptable: the line undoes a refused change, a key typed
// beside it, only after an acceptable text). The edit field of a drop-down
// list (`listField`) also has its text set by the list itself, an item the
// operator chose: that is no change of the operator's either (the line holds
// it unmodified).
class DwTextValidator : public QValidator {
public:
    DwTextValidator(int limit, int width, TextCase textCase, QLineEdit* line, const bool* byCode,
                    std::function<void(const rt::PasteKept&)> pasteCut, bool listField = false)
        : QValidator(line),
          limit_(limit),
          width_(width),
          case_(textCase),
          byCode_(byCode),
          line_(line),
          listField_(listField),
          origin_(new ChangeOrigin(line)),
          pasteCut_(std::move(pasteCut)),
          previous_(line->text())
    {
        // The keys of a list's field come to the list, which hands them on.
        if (QWidget* list = listField ? line->parentWidget() : nullptr)
            list->installEventFilter(origin_);
        connect(line, &QLineEdit::textChanged, this, [this](const QString& text) { previous_ = text; });
    }
    State validate(QString& input, int& pos) const override
    {
        dropHalfPairs(input, pos);
        input = applyCase(input, case_);
        if (*byCode_ || (listField_ && !line_->isModified())) {
            dropControlCharacters(input, pos, false);
            return Acceptable;
        }
        const bool typed = origin_->typed();
        const std::optional<rt::PasteKept> kept = takeChange(previous_, input, pos, {false, limit_, width_});
        if (kept && kept->cut && !typed && pasteCut_)
            pasteCut_(*kept);
        if (kept && kept->text.isEmpty())
            return Invalid;
        dropControlCharacters(input, pos, false);
        return Acceptable;
    }

private:
    int limit_;
    int width_;
    TextCase case_;
    const bool* byCode_;
    QLineEdit* line_;
    bool listField_;
    ChangeOrigin* origin_;
    std::function<void(const rt::PasteKept&)> pasteCut_;
    QString previous_;  // the line's text before the change validated
};

// The drop-down list of a cell: an arrow twelve pixels wide at the right
// and the rest for the entry, one pixel in from the cell's edges.
class CellComboStyle : public QProxyStyle {
public:
    CellComboStyle() : QProxyStyle(QApplication::style()->name()) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override
    {
        if (control != CC_ComboBox)
            return QProxyStyle::subControlRect(control, option, sub, widget);
        const QRect r = option->rect;
        const int arrow = std::min(12, r.width() / 3);
        switch (sub) {
        case SC_ComboBoxArrow:
            return visualRect(option->direction, r, QRect(r.right() - arrow + 1, r.top(), arrow, r.height()));
        case SC_ComboBoxEditField:
            return visualRect(option->direction, r,
                              QRect(r.left() + 1, r.top() + 1, std::max(0, r.width() - arrow - 2), r.height() - 2));
        default: return QProxyStyle::subControlRect(control, option, sub, widget);
        }
    }
};

}  // namespace

DwEditor::DwEditor(DataWindow* owner, const DwItem& item, QWidget* parent)
    : QWidget(parent), owner_(owner), column_(item.name), style_(item.editStyle), item_(item)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setFont(item.font);
    setAutoFillBackground(true);
    // The editor lies over its cell: a press or double-click on it is the
    // editor's and the control's (its event filter), never also the grid's.
    setAttribute(Qt::WA_NoMousePropagation);

    if (style_ == QLatin1String("ddlb")) {
        combo_ = new internal::ListComboBox(this);
        // The cell's border is the painter's; inside it the list keeps
        // its room for the entries (a code list's cell is laid out as wide
        // as its entries and a narrow arrow).
        combo_->setFrame(false);
        combo_->setStyle(sharedStyle<CellComboStyle>());
        combo_->setEditable(item.allowEdit);
        // The edit field completes nothing by itself: completion is the
        // owner's (a search service selects the completed tail).
        if (combo_->isEditable())
            combo_->setCompleter(nullptr);
        combo_->setFont(item.font);
        const rt::dw::Column* c = owner->dataStore()->column(item.column);
        if (c)
            for (const auto& e : c->codeTable)
                combo_->addItem(e.display, e.data);
        layout->addWidget(combo_);
        combo_->view()->installEventFilter(this);
        line_ = combo_->lineEdit();
        connect(combo_, &QComboBox::activated, this, [this](int index) { pickIndex(index); });
        if (line_) {
            // What the operator types or brings into the edit field is taken
            // by the paste rule, within the edit limit and, where the column
            // holds text of a width, as many characters as the column or the
            // longest entry shown holds (an entry's text is taken for its
            // value, any other text is the value itself).
            limitBytes_ = item.limit;
            widthChars_ = owner->dataStore()->textWidth(item.column);
            if (widthChars_ > 0 && c)
                for (const auto& e : c->codeTable)
                    widthChars_ = std::max(widthChars_, int(characterCount(e.display)));
            line_->setValidator(new DwTextValidator(limitBytes_, widthChars_, TextCase::Any, line_, &programmatic_,
                                                    pasteCutTold(), true));
        }
        if (line_)
            connect(line_, &QLineEdit::textEdited, this, [this] {
                picked_ = false;
                if (owner_)
                    owner_->editorEdited();
            });
        return;
    }

    if (item.multiline) {
        plain_ = new QPlainTextEdit(this);
        plain_->setFrameShape(QFrame::NoFrame);
        plain_->setFont(item.font);
        plain_->setTabChangesFocus(true);
        plain_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        plain_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const rt::dw::Column* c = owner->dataStore()->column(item.column);
        const bool vscroll = c && c->flag(QStringLiteral("edit.vscrollbar"));
        plain_->setVerticalScrollBarPolicy(vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        plain_->setReadOnly(item.displayOnly);
        QTextOption option = plain_->document()->defaultTextOption();
        option.setAlignment(item.alignment == 1 ? Qt::AlignRight : (item.alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft));
        plain_->document()->setDefaultTextOption(option);
        rules_ = new PlainTextRules(plain_, [this] {
            if (owner_)
                owner_->editorEdited();
        });
        rules_->limit = limitBytes_ = item.limit;
        rules_->width = widthChars_ = owner->dataStore()->textWidth(item.column);
        rules_->textCase = TextCase(item.textCase);
        rules_->pasteCut = pasteCutTold();
        layout->addWidget(plain_);
        return;
    }

    line_ = new QLineEdit(this);
    line_->setFrame(false);
    line_->setFont(item.font);
    line_->setAlignment(item.alignment == 1 ? Qt::AlignRight : (item.alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft));
    layout->addWidget(line_);
    if (item.password)
        line_->setEchoMode(QLineEdit::Password);
    if (item.displayOnly)
        line_->setReadOnly(true);
    if (style_ == QLatin1String("editmask")) {
        if (!item.mask.isEmpty()) {
            const rt::dw::Column* c = owner->dataStore()->column(item.column);
            valueType_ = c ? c->type.valueType : rt::Type::String;
            mask_ = std::make_unique<EditMaskSpec>(columnMask(item.mask, valueType_));
            if (mask_->hasInputMask())
                line_->setInputMask(mask_->inputMask);
            else
                line_->setValidator(new MaskNumberValidator(*mask_, line_));
            // Installed before the owner's filter: it places the caret after
            // the owner has seen the focus.
            line_->installEventFilter(new MaskEntry(line_, *mask_));
        }
    } else {
        // The width holds for the value typed itself, not a drop-down's or
        // code table's display text.
        const bool typedValue = style_ == QLatin1String("edit") && !item.hasCodeTable;
        limitBytes_ = item.limit;
        widthChars_ = typedValue ? owner->dataStore()->textWidth(item.column) : 0;
        line_->setValidator(new DwTextValidator(limitBytes_, widthChars_, TextCase(item.textCase), line_,
                                                &programmatic_, pasteCutTold()));
    }
    connect(line_, &QLineEdit::textEdited, this, [this] {
        picked_ = false;
        if (owner_)
            owner_->editorEdited();
    });

    if (style_ == QLatin1String("dddw")) {
        line_->setReadOnly(!item.allowEdit);
        arrow_ = new QToolButton(this);
        arrow_->setArrowType(Qt::DownArrow);
        arrow_->setFocusPolicy(Qt::NoFocus);
        arrow_->setFixedWidth(16);
        layout->addWidget(arrow_);
        connect(arrow_, &QToolButton::clicked, this, [this] { showDropdown(); });
    }
}

DwEditor::~DwEditor()
{
    closeListWatch();
    delete popup_;
}

QWidget* DwEditor::focusTarget() const
{
    if (combo_ && !combo_->isEditable())
        return combo_;
    if (plain_)
        return plain_;
    return line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(combo_);
}

QString DwEditor::text() const
{
    if (combo_ && !combo_->isEditable())
        return combo_->currentText();
    if (plain_)
        return plainEditText(plain_);
    if (mask_)
        return mask_->shownText(line_);
    return line_ ? line_->text() : QString();
}

void DwEditor::setText(const QString& text)
{
    programmatic_ = true;
    picked_ = false;
    if (combo_) {
        const int i = combo_->findText(text);
        if (combo_->isEditable())
            combo_->setEditText(text);
        combo_->setCurrentIndex(i);
        if (combo_->isEditable())
            combo_->setEditText(text);
    } else if (plain_) {
        rules_->setText(text);
    } else if (line_ && mask_ && line_->hasFocus()) {
        // A new value in the entered cell is entered again; the same one
        // leaves the operator's caret alone.
        if (text != this->text()) {
            line_->setText(text);
            enterMaskedEdit(line_, *mask_);
        }
    } else if (line_) {
        line_->setText(text);
    }
    programmatic_ = false;
}

QString DwEditor::data() const
{
    const QString t = text();
    if (picked_ && t == pickedDisplay_)
        return pickedData_;
    if (combo_ && !combo_->isEditable()) {
        const int i = combo_->currentIndex();
        return i >= 0 ? combo_->itemData(i).toString() : QString();
    }
    if (owner_ && (style_ == QLatin1String("dddw") || item_.hasCodeTable))
        return owner_->painter()->dataForDisplay(item_, t);
    if (mask_ && valueType_ != rt::Type::String && !t.isEmpty()) {
        // The typed value in a form the column reads; text that is no such
        // value goes as shown, for the column to refuse.
        if (mask_->kind == EditMaskSpec::Kind::Number) {
            const QString number = canonicalNumber(t);
            return number.isEmpty() ? t : number;
        }
        if (mask_->isTemporal()) {
            const Value v = mask_->temporalValue(t);
            return v.isNull() ? t : v.toString();
        }
    }
    return t;
}

void DwEditor::showPick(const QString& display, const QString& data)
{
    setText(display);
    pickedDisplay_ = display;
    pickedData_ = data;
    picked_ = true;
}

int DwEditor::pickIndex(int index)
{
    if (!combo_ || index < 0 || index >= combo_->count() || !owner_)
        return 0;
    return owner_->editorPicked(this, combo_->itemData(index).toString(), combo_->itemText(index));
}

void DwEditor::pickAndMoveOn(QKeyEvent* key)
{
    QPointer<DwEditor> self(this);
    int picked = 0;
    if (combo_) {
        const int index = combo_->view()->currentIndex().row();
        combo_->hidePopup();
        if (!self)
            return;
        picked = pickIndex(index);
    } else if (popupView_) {
        const long row = popupView_->hoverRow();
        if (row > 0)
            picked = pickChildRow(row);
        else if (popup_)
            popup_->hide();
    }
    if (!self || picked < 0 || !owner_ || !owner_->isEditor(this) || focusSentAway())
        return;
    // As the operator's key in the editor: the control moves on.
    QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
    QCoreApplication::sendEvent(focusTarget(), &again);
}

bool DwEditor::eventFilter(QObject* watched, QEvent* event)
{
    // While the list a press opened is open, the application's next press
    // and double-click at that press's point within a double-click's time
    // are the click's second half (the list's window takes them while open,
    // on the entry it may lay over the cell): the list closes, nothing is
    // picked, and the grid has its double-click, once.
    if (openingPress_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto* press = static_cast<QMouseEvent*>(event);
        const auto [time, at] = *openingPress_;
        if (press->timestamp() == time)
            return false;  // the opening press itself, on its way on
        const QPoint global = press->globalPosition().toPoint();
        const QStyleHints* hints = QGuiApplication::styleHints();
        const bool secondHalf = press->button() == Qt::LeftButton
                                && press->timestamp() - time < quint64(hints->mouseDoubleClickInterval())
                                && (global - at).manhattanLength() <= hints->mouseDoubleClickDistance();
        if (!secondHalf) {
            closeListWatch();
            return false;
        }
        hideDropdown();
        if (event->type() == QEvent::MouseButtonDblClick) {
            closeListWatch();
            if (QWidget* viewport = parentWidget(); viewport && owner_)
                owner_->editorDoubleClicked(viewport->mapFromGlobal(global));
        }
        return true;
    }
    const bool list = (popupView_ && watched == popupView_) || (combo_ && watched == combo_->view());
    if (list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            pickAndMoveOn(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool DwEditor::isDropped() const { return popup_ && popup_->isVisible(); }

void DwEditor::closeListWatch()
{
    if (std::exchange(openingPress_, std::nullopt))
        qApp->removeEventFilter(this);
}

void DwEditor::showDropdown(const QMouseEvent* byPress)
{
    closeListWatch();
    if (byPress) {
        openingPress_.emplace(byPress->timestamp(), byPress->globalPosition().toPoint());
        qApp->installEventFilter(this);
    }
    if (combo_) {
        if (owner_ && !owner_->raiseDropdown())
            return;
        combo_->showPopup();
        return;
    }
    if (style_ != QLatin1String("dddw") || !owner_ || isDropped())
        return;
    QPointer<DwEditor> self(this);
    if (!owner_->raiseDropdown() || !self)
        return;
    rt::dw::DataStore* child = owner_->dataStore()->getChild(column_);
    if (!child)
        return;
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
        popup_->setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* l = new QVBoxLayout(popup_);
        l->setContentsMargins(1, 1, 1, 1);
        childPainter_ = std::make_unique<DwPainter>(child);
        popupView_ = new DwGridView(childPainter_.get(), nullptr, popup_);
        popupView_->setFrameStyle(QFrame::NoFrame);
        l->addWidget(popupView_);
        popupView_->onPick = [this](long row) { pickChildRow(row); };
        popupView_->installEventFilter(this);
    }
    popupView_->syncLayout();
    // Highlight the row of the present value.
    const QString value = data();
    long hover = 0;
    const int dataCol = child->columnIndex(item_.dddwData);
    for (long r = 1; r <= child->rowCount() && dataCol > 0; ++r)
        if (child->getItemString(r, dataCol) == value) {
            hover = r;
            break;
        }
    popupView_->setHoverRow(hover > 0 ? hover : (child->rowCount() > 0 ? 1 : 0));
    // As wide as the list's columns (and its scroll bar down, when its rows
    // pass its lines), at least the cell, up to the screen's available width;
    // only a list wider than the screen scrolls across. Kept on the screen.
    const int rowH = childPainter_->bandHeight(BandKind::Detail);
    const int lines = item_.dddwLines > 0 ? item_.dddwLines : 8;
    const long shown = std::min<long>(std::max<long>(child->rowCount(), 1), lines);
    const int frame = 4;  // the box and the margins inside it, both sides
    const int down = child->rowCount() > lines ? popupView_->verticalScrollBar()->sizeHint().width() : 0;
    const QRect screen = this->screen()->availableGeometry();
    const int columns = childPainter_->contentWidth();
    const int w = std::min(std::max({width(), item_.dddwWidth, columns + down + frame}), screen.width());
    const int across = columns > w - down - frame ? popupView_->horizontalScrollBar()->sizeHint().height() : 0;
    const int h = childPainter_->bandHeight(BandKind::Header) + int(shown) * rowH + frame + across;
    popupView_->setVerticalScrollBarPolicy(down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    popupView_->setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QPoint at = mapToGlobal(QPoint(0, height()));
    at.setX(std::clamp(at.x(), screen.left(), screen.left() + screen.width() - w));
    popup_->resize(w, h);
    popup_->move(at);
    popup_->show();
    popupView_->ensureRowVisible(popupView_->hoverRow());
    popupView_->setFocus(Qt::PopupFocusReason);
}

void DwEditor::hideDropdown()
{
    if (combo_)
        combo_->hidePopup();
    if (popup_)
        popup_->hide();
}

int DwEditor::pickChildRow(long row)
{
    if (!owner_)
        return 0;
    rt::dw::DataStore* child = owner_->dataStore()->getChild(column_);
    if (!child || row < 1 || row > child->rowCount())
        return 0;
    // The value is the row's, read before anything else happens: whatever
    // the list's closing and the focus's coming back bring in between (a
    // focus change, an activation, the editor refreshed from the stored
    // value), the accept takes this value, not the editor's text by then.
    const QString display = child->getItemString(row, item_.dddwDisplay);
    const QString data = child->getItemString(row, item_.dddwData);
    child->setRow(row);
    QPointer<DwEditor> self(this);
    const QPointer<DataWindow> owner(owner_);
    if (popup_)
        popup_->hide();
    if (!self || !owner)
        return 0;
    const int picked = owner->editorPicked(this, data, display);
    if (self && owner && owner->isEditor(this) && line_ && picked >= 0 && !focusSentAway())
        line_->setFocus(Qt::PopupFocusReason);
    return picked;
}

bool DwEditor::focusSentAway() const
{
    // A pick's handler (itemchanged) that sent the focus on answered the
    // key that picked: it stays where the handler put it.
    const QWidget* now = QApplication::focusWidget();
    const QWidget* view = owner_ ? owner_->widget() : nullptr;
    return now && view && now != view && !view->isAncestorOf(now) && !(popup_ && popup_->isAncestorOf(now))
           && !(combo_ && combo_->view()->window()->isAncestorOf(now));
}

// Text operations --------------------------------------------------------------------

bool DwEditor::writable() const
{
    return plain_ ? !plain_->isReadOnly() : line_ && !line_->isReadOnly();
}

int DwEditor::selectText(int start, int length)
{
    if (plain_)
        return selectPlainText(plain_, start, length);
    return line_ ? selectLineText(line_, start, length) : 0;
}

QString DwEditor::selectedText() const
{
    return plain_ ? selectedPlainText(plain_) : selectedLineText(line_);
}

int DwEditor::selectedStart() const
{
    return plain_ ? selectedPlainStart(plain_) : selectedLineStart(line_);
}

int DwEditor::selectedLength() const
{
    return plain_ ? selectedPlainLength(plain_) : selectedLineLength(line_);
}

bool DwEditor::canUndo() const
{
    if (plain_)
        return plain_->document()->isUndoAvailable();
    return line_ && line_->isUndoAvailable();
}

int DwEditor::undo()
{
    if (!canUndo())
        return -1;
    // The edit reports the change itself.
    if (plain_)
        plain_->undo();
    else
        line_->undo();
    return 1;
}

int DwEditor::cut()
{
    if (!writable())
        return -1;
    const int n = int(gbkLength(selectedText()));
    if (plain_)
        plain_->cut();
    else
        line_->cut();
    return n;
}

int DwEditor::copy()
{
    if (!plain_ && !line_)
        return -1;
    const QString selected = selectedText();
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(selected);
    return int(gbkLength(selected));
}

int DwEditor::paste()
{
    if (!writable())
        return -1;
    const QString clip = QApplication::clipboard()->text();
    if (mask_) {
        line_->paste();
        return int(gbkLength(clip));
    }
    // The text cased as the cell cases what is typed (a drop-down's field
    // keeps its case), its halves of pairs dropped, and what stays of the
    // text around the caret or selection.
    QString text = clip;
    int end = int(text.size());
    dropHalfPairs(text, end);
    text = applyCase(text, plain_ ? rules_->textCase : combo_ ? TextCase::Any : TextCase(item_.textCase));
    QString rest;
    if (plain_) {
        const QTextCursor c = plain_->textCursor();
        rest = plain_->toPlainText();
        rest.remove(c.selectionStart(), c.selectionEnd() - c.selectionStart());
    } else {
        rest = line_->text();
        if (line_->hasSelectedText())
            rest.remove(line_->selectionStart(), line_->selectedText().size());
    }
    const rt::PasteKept in = rt::keptOfPaste(text, rest, {plain_ != nullptr, limitBytes_, widthChars_});
    pasteCutTold()(in);
    if (in.text.isEmpty())
        return 0;
    if (plain_)
        plain_->insertPlainText(in.text);
    else
        line_->insert(in.text);
    return int(gbkLength(in.text));
}

std::function<void(const rt::PasteKept&)> DwEditor::pasteCutTold()
{
    return [this](const rt::PasteKept& kept) {
        if (owner_)
            tellPasteCut(owner_, owner_->dataStore()->columnCaption(item_.column), kept);
    };
}

int DwEditor::clear()
{
    if (!writable())
        return -1;
    const int n = int(gbkLength(selectedText()));
    if (plain_)
        plain_->textCursor().removeSelectedText();
    else if (line_->hasSelectedText())
        line_->del();
    return n;
}

int DwEditor::selectAll()
{
    if (plain_)
        plain_->selectAll();
    else if (line_)
        line_->selectAll();
    else
        return -1;
    return 1;
}

}  // namespace rt::ui
