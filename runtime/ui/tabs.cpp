/*
 * Shows a row of tabbed pages on a QTabWidget, keeping a list of pages whose 1-based numbers run
 * alongside the widget's 0-based rows. Page setters store their value and have the owning tab
 * redraw that header, while a proxy style on the tab bar handles header size and bold captions. A
 * change of page is asked about before it happens when it comes from a mouse press or selectTab(),
 * and afterwards, with a step back on refusal, when it comes by another path. All these paths end
 * in onCurrentChanged(), which updates the current number and raises selectionchanged. Closing and
 * moving a tab block the widget's signals and correct that number by hand.
 */
#include "runtime/ui/tabs.h"

#include "runtime/ui/appearance.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace rt::ui {

// TabPage ------------------------------------------------------------------------

TabPage::TabPage(QObject* parent) : UserObject(parent)
{
    title_ = QStringLiteral("none");
}

Tab* TabPage::tab() const
{
    return qobject_cast<Tab*>(parentVisual());
}

// indexOf() gives -1 for a page the tab does not list, so the added 1 turns that into 0. A closed
// page therefore reads 0 even while its parent is still the Tab.
int TabPage::index() const
{
    Tab* t = tab();
    return t ? int(t->pages_.indexOf(QPointer<TabPage>(const_cast<TabPage*>(this)))) + 1 : 0;
}

// The value is stored before the refresh because refreshTab() reads it from the page. Outside a
// Tab nothing is drawn, and attachPage() applies the stored value when the page is placed.
void TabPage::setText(const QString& text)
{
    title_ = text;
    if (Tab* t = tab())
        t->refreshTab(this);
}

void TabPage::setPictureName(const QString& name)
{
    pictureName_ = name;
    if (Tab* t = tab())
        t->refreshTab(this);
}

void TabPage::setPowerTipText(const QString& tip)
{
    tip_ = tip;
    if (Tab* t = tab())
        t->refreshTab(this);
}

void TabPage::setTabTextColor(qint64 color)
{
    tabTextColor_ = color;
    if (Tab* t = tab())
        t->refreshTab(this);
}

// A page not yet in a Tab gets only the base call; attachPage() hides its header later if the page
// is invisible at that point.
void TabPage::setVisible(bool visible)
{
    Visual::setVisible(visible);
    Tab* t = tab();
    const int i = index();
    if (!t || i < 1 || !t->tabWidget())
        return;
    QTabWidget* tw = t->tabWidget();
    tw->setTabVisible(i - 1, visible);
    if (tw->currentIndex() != i - 1 && widget())
        widget()->hide();   // the stack shows only the current page
}

void TabPage::setEnabled(bool enabled)
{
    Visual::setEnabled(enabled);
    Tab* t = tab();
    const int i = index();
    if (t && i >= 1 && t->tabWidget())
        t->tabWidget()->setTabEnabled(i - 1, enabled);
}

// The base call comes first: attachPage() refreshes the header through page->index(), which finds
// the Tab by way of the parent set here.
void TabPage::setParentVisual(Visual* parent)
{
    UserObject::setParentVisual(parent);
    if (auto* t = qobject_cast<Tab*>(parent))
        t->attachPage(this);
}

// Tab ------------------------------------------------------------------------------

namespace {

// Headers with half the style's room around their caption, so that a row of
// captioned, pictured headers fits the width a layout gives it; with the
// tab's FixedWidth every header is 96 pixels long along the row, and with
// BoldSelectedText the selected header's caption is drawn bold.
//
// The bold caption is the caption's font made bold as controls make theirs
// (screenBold); the headers keep the widths of their regular captions.
class CompactTabStyle : public QProxyStyle {
public:
    // Over the application's own style.
    explicit CompactTabStyle(const Tab* tab) : QProxyStyle(QApplication::style()->name()), tab_(tab) {}

    // Halves only the horizontal room around a caption, rounding down: 24 becomes 12 and 25 also
    // becomes 12. Other metrics pass through unchanged.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? value / 2 : value;
    }

    // Fixes the header's length along the row: the height when the headers stand at the side, the
    // width when they are at the top or bottom. The other dimension stays as the bar measured it.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override
    {
        QSize size = contents;
        if (type == CT_TabBarTab && tab_ && tab_->fixedWidth()) {
            if (tab_->vertical())
                size.setHeight(kFixedLength);
            else
                size.setWidth(kFixedLength);
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    // Only the caption of a selected header is drawn differently. The font is changed at drawing
    // time, after the bar has measured its headers, which is why a bold caption does not widen its
    // header.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element != CE_TabBarTabLabel || !tab_ || !tab_->boldSelectedText() || !(option->state & State_Selected)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // Saved and restored so that the bold font does not carry over to whatever the painter
        // draws next.
        painter->save();
        painter->setFont(boldOf(painter->font()));
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
    }

private:
    static constexpr int kFixedLength = 96;

    QFont boldOf(const QFont& font) const
    {
        if (!(font == boldFrom_)) {
            boldFrom_ = font;
            bold_ = screenBold(font);
        }
        return bold_;
    }

    QPointer<const Tab> tab_;   // the bar may outlive its tab a moment (deleted later)
    // Mutable because drawControl() is const yet refreshes this pair through boldOf().
    mutable QFont boldFrom_, bold_;
};

}  // namespace

Tab::Tab(QObject* parent) : Control(parent)
{
    auto* tw = new QTabWidget;
    auto* style = new CompactTabStyle(this);
    // QWidget::setStyle() does not take ownership, so the style is parented to the tab widget and
    // goes with it.
    style->setParent(tw);
    tw->tabBar()->setStyle(style);
    setPeer(tw, Qt::NoFocus);
    watchMouse(tw->tabBar());
    setSize(1152, 864);
    connect(tw, &QTabWidget::currentChanged, this, &Tab::onCurrentChanged);
    setRaggedRight(raggedRight_);
}

QTabWidget* Tab::tabWidget() const
{
    return qobject_cast<QTabWidget*>(widget());
}

// Leaves out entries whose page has been destroyed, so callers need not test for null.
QList<TabPage*> Tab::pages() const
{
    QList<TabPage*> out;
    for (const QPointer<TabPage>& p : pages_) {
        if (p)
            out.append(p);
    }
    return out;
}

TabPage* Tab::page(int index) const
{
    return index >= 1 && index <= pages_.size() ? pages_[index - 1].data() : nullptr;
}

int Tab::pageCount() const
{
    return int(pages_.size());
}

int Tab::selectedTab() const
{
    return current_;
}

// Does nothing for a page already listed, so setting the same parent again adds no second header.
void Tab::attachPage(TabPage* page)
{
    QTabWidget* tw = tabWidget();
    if (!tw || !page->widget() || pages_.contains(QPointer<TabPage>(page)))
        return;
    // Listed before addTab(): the first page added makes the widget emit currentChanged(0) at
    // once, and refreshTab() needs the page's index. That first change goes from 0 to 1, so it
    // raises no selection events.
    pages_.append(page);
    tw->addTab(page->widget(), page->title_);
    refreshTab(page);
    if (!page->isVisible())
        tw->setTabVisible(int(pages_.size()) - 1, false);
}

// Rebuilds one header from its page and the Tab's switches. A page that is not listed has index 0,
// giving row -1, and is skipped.
void Tab::refreshTab(TabPage* page)
{
    QTabWidget* tw = tabWidget();
    const int i = page->index() - 1;
    if (!tw || i < 0)
        return;
    tw->setTabText(i, showText_ ? page->title_ : QString());
    const QIcon icon = showPicture_ ? pictureIcon(page->pictureName_) : QIcon();
    // A picture right of the caption sits in the header's right-hand slot.
    QTabBar* bar = tw->tabBar();
    // An existing label is reused, so repeated refreshes do not pile up widgets in the slot.
    auto* right = qobject_cast<QLabel*>(bar->tabButton(i, QTabBar::RightSide));
    if (pictureOnRight_ && !icon.isNull()) {
        tw->setTabIcon(i, QIcon());
        const bool added = !right;
        if (added)
            right = new QLabel;
        // Sized before it is placed: the header is laid out by its size.
        right->setFixedSize(bar->iconSize());
        right->setPixmap(icon.pixmap(bar->iconSize()));
        if (added)
            bar->setTabButton(i, QTabBar::RightSide, right);
    } else {
        tw->setTabIcon(i, icon);
        if (right) {
            // Clearing the slot only hides the old label; it has to be deleted separately.
            bar->setTabButton(i, QTabBar::RightSide, nullptr);
            right->deleteLater();
        }
    }
    tw->setTabToolTip(i, powerTips_ ? page->tip_ : QString());
    const QColor c = colorFromNumber(page->tabTextColor_);
    if (c.isValid())
        tw->tabBar()->setTabTextColor(i, c);
}

void Tab::refreshAll()
{
    for (TabPage* p : pages())
        refreshTab(p);
}

// Asks through selectionchanging and notes the approved page in approved_, so that
// onCurrentChanged() does not ask a second time. With no current page, or no real change, it
// allows without raising anything. An event that could not be completed counts as a refusal.
bool Tab::askChange(int from, int to)
{
    if (from == 0 || from == to)
        return true;
    std::optional<Value> r;
    if (!raise(QStringLiteral("selectionchanging"), {Value::integer(qint16(from)), Value::integer(qint16(to))}, &r))
        return false;
    if (isVeto(r))
        return false;
    approved_ = to;
    return true;
}

// Runs after the widget has already switched. Pressing header 3 while page 1 is current has set
// approved_ to 3, so row 2 arrives here as page 3 and goes straight to selectionchanged(1, 3). Row
// -1, when no page is left, becomes 0 and raises nothing.
void Tab::onCurrentChanged(int row)
{
    QTabWidget* tw = tabWidget();
    const int to = row + 1;
    const int from = current_;
    if (to == from || !tw)
        return;
    if (from != 0 && to != 0 && approved_ != to) {
        // A change by a path not asked about yet (keys): ask now and put
        // the old page back when it is refused.
        QPointer<Tab> self(this);
        if (!askChange(from, to)) {
            if (self && rt::isValid(self)) {
                // Blocked so that putting the old page back does not enter this method again.
                const QSignalBlocker block(tw);
                tw->setCurrentIndex(from - 1);
            }
            return;
        }
    }
    // The approval serves one change; a later change to the same page is asked about again.
    // current_ is updated before the event so that a handler reads the new page from SelectedTab.
    approved_ = 0;
    current_ = to;
    if (from != 0 && to != 0)
        raise(QStringLiteral("selectionchanged"), {Value::integer(qint16(from)), Value::integer(qint16(to))});
}

int Tab::selectTab(int index)
{
    QTabWidget* tw = tabWidget();
    if (!tw || index < 1 || index > pages_.size())
        return -1;
    if (index == current_)
        return 1;
    // The handler of selectionchanging may destroy this Tab, so it is checked before the widget is
    // touched.
    QPointer<Tab> self(this);
    if (!askChange(current_, index))
        return -1;
    if (!self || !rt::isValid(self))
        return -1;
    tw->setCurrentIndex(index - 1);
    // setCurrentIndex() runs onCurrentChanged() before it returns, so current_ is up to date here.
    // It differs from index if a selectionchanged handler selected yet another page.
    return current_ == index ? 1 : -1;
}

int Tab::selectTab(TabPage* page)
{
    return page ? selectTab(page->index()) : -1;
}

// Takes the page out of the row without deleting it and without raising selection events, even
// when it was the current page.
int Tab::closeTab(TabPage* page)
{
    QTabWidget* tw = tabWidget();
    const int i = page ? page->index() : 0;
    if (!tw || i < 1)
        return -1;
    const bool wasCurrent = i == current_;
    {
        const QSignalBlocker block(tw);
        tw->removeTab(i - 1);
    }
    pages_.removeAt(i - 1);
    page->widget()->hide();
    // If the current page was closed, the widget has already chosen its successor. Otherwise pages
    // after the closed one move down by one: closing page 1 while 3 is current leaves 2, and
    // closing page 4 leaves 3.
    current_ = wasCurrent ? tw->currentIndex() + 1 : (current_ > i ? current_ - 1 : current_);
    return 1;
}

// Moving the header makes the tab widget move its page too, and the list follows in the same way.
// The selected page stays selected but may get a new number: moving page 1 to place 3 while it is
// current makes current_ 3. No selection events are raised.
int Tab::moveTab(int from, int to)
{
    QTabWidget* tw = tabWidget();
    if (!tw || from < 1 || to < 1 || from > pages_.size() || to > pages_.size())
        return -1;
    {
        const QSignalBlocker block(tw);
        tw->tabBar()->moveTab(from - 1, to - 1);
    }
    pages_.move(from - 1, to - 1);
    current_ = tw->currentIndex() + 1;
    return 1;
}

// A paired position counts by the side named first, matching setTabPosition(). The header style
// uses this to decide which dimension is the fixed length.
bool Tab::vertical() const
{
    return position_ == Left || position_ == Right || position_ == LeftRight || position_ == RightLeft;
}

void Tab::setTabPosition(int position)
{
    if (position < Top || position > BottomTop)
        return;
    position_ = position;
    QTabWidget* tw = tabWidget();
    if (!tw)
        return;
    switch (position) {
    case Left:
    case LeftRight: tw->setTabPosition(QTabWidget::West); break;
    case Right:
    case RightLeft: tw->setTabPosition(QTabWidget::East); break;
    case Bottom:
    case BottomTop: tw->setTabPosition(QTabWidget::South); break;
    default: tw->setTabPosition(QTabWidget::North); break;
    }
    updateStyle();   // the fixed length runs along the new row
}

void Tab::setShowPicture(bool v)
{
    showPicture_ = v;
    refreshAll();
}

void Tab::setPictureOnRight(bool v)
{
    pictureOnRight_ = v;
    refreshAll();
}

void Tab::setPowerTips(bool v)
{
    powerTips_ = v;
    refreshAll();
}

void Tab::setShowText(bool v)
{
    showText_ = v;
    refreshAll();
}

void Tab::setBoldSelectedText(bool v)
{
    boldSelectedText_ = v;
    updateStyle();
}

void Tab::setFixedWidth(bool v)
{
    fixedWidth_ = v;
    updateStyle();
}

void Tab::setRaggedRight(bool v)
{
    raggedRight_ = v;
    if (QTabWidget* tw = tabWidget())
        tw->tabBar()->setExpanding(!v);
}

void Tab::setMultiLine(bool v)
{
    multiLine_ = v;
}

void Tab::updateStyle()
{
    QTabWidget* tw = tabWidget();
    if (!tw)
        return;
    // The headers' style reads the settings as it measures and draws: the
    // bar measures its headers again as after a change of style.
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(tw->tabBar(), &change);
}

// Sees presses on the header row before the tab bar does; returning true keeps the press from it.
// For a left press on another enabled header the order is selectionchanging, clicked, and then
// selectionchanged once the bar switches.
bool Tab::eventFilter(QObject* watched, QEvent* event)
{
    QTabWidget* tw = tabWidget();
    if (tw && watched == tw->tabBar()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        // The generic mouse events first.
        if (Control::eventFilter(watched, event))
            return true;
        auto* me = static_cast<QMouseEvent*>(event);
        const int row = tw->tabBar()->tabAt(me->position().toPoint());
        // tabAt() gives -1 away from the headers, which makes the reported index 0.
        const int index = row + 1;
        if (event->type() == QEvent::MouseButtonDblClick) {
            raise(QStringLiteral("doubleclicked"), {Value::integer(qint16(index))});
            return false;
        }
        if (me->button() == Qt::RightButton) {
            // Taken here: the tab bar ignores it, and passed on it would
            // reach the window beneath as the window's own rbuttondown.
            raise(QStringLiteral("rightclicked"), {Value::integer(qint16(index))});
            return event->type() == QEvent::MouseButtonPress;
        }
        if (me->button() != Qt::LeftButton)
            return false;
        QPointer<Tab> self(this);
        // Asked before the bar sees the press, so a refused change never shows the other page.
        // Disabled headers and the current one raise no question, but still raise clicked.
        if (row >= 0 && index != current_ && tw->tabBar()->isTabEnabled(row) && !askChange(current_, index))
            return true;   // refused: the press never reaches the tab bar
        if (!self || !rt::isValid(self))
            return true;
        if (!raise(QStringLiteral("clicked"), {Value::integer(qint16(index))}))
            return true;
        return false;
    }
    return Control::eventFilter(watched, event);
}

}  // namespace rt::ui
