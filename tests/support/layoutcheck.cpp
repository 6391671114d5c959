#include "support/layoutcheck.h"

#include "runtime/ui/visual.h"

#include <QAbstractButton>
#include <QDir>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace testsupport {

namespace {

bool shown(const rt::ui::Visual* v)
{
    return v && v->widget() && v->widget()->isVisible();
}

QString nameOf(const rt::ui::Visual* v)
{
    return v->objectName().isEmpty() ? QString::fromLatin1(v->metaObject()->className()) : v->objectName();
}

// The text as drawn: an ampersand marks the mnemonic and takes no room.
int textWidth(const QWidget* w, QString text)
{
    text.remove(QLatin1Char('&'));
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, QFontMetrics(w->font()).horizontalAdvance(line));
    return widest;
}

void captionFaults(const rt::ui::Visual* v, QStringList& faults)
{
    const QWidget* w = v->widget();
    int room = w->width();
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->wordWrap() || !label->pixmap().isNull())
            return;
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        text = button->text();
        room -= 6;   // the frame and the focus rectangle
        if (!button->icon().isNull())
            room -= button->iconSize().width() + 4;
        if (qobject_cast<const QAbstractButton*>(w)->isCheckable() && !w->inherits("QPushButton"))
            room -= 20;   // the box or the circle
    } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
        text = box->title();
        room -= 16;
    } else if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
        const QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i) && bar->tabRect(i).right() > bar->width() + 1)
                faults << nameOf(v) + QStringLiteral(": the header \"") + bar->tabText(i)
                              + QStringLiteral("\" does not fit");
        return;
    } else {
        return;
    }
    if (!text.isEmpty() && textWidth(w, text) > room)
        faults << nameOf(v) + QStringLiteral(": the caption \"") + text + QStringLiteral("\" is cut");
}

void walk(const rt::ui::Visual* parent, QStringList& faults)
{
    const QWidget* container = parent->containerWidget();
    const QList<rt::ui::Visual*> children = parent->controls();
    std::vector<const rt::ui::Visual*> placed;
    for (const rt::ui::Visual* v : children) {
        if (!shown(v))
            continue;
        const QWidget* w = v->widget();
        if (container && w->parentWidget() == container) {
            const QRect area = container->rect().adjusted(-1, -1, 1, 1);
            if (!area.contains(w->geometry()))
                faults << nameOf(v) + QStringLiteral(": reaches outside ") + nameOf(parent);
        }
        captionFaults(v, faults);
        const bool frame = qobject_cast<const QGroupBox*>(w) && v->controls().isEmpty();
        if (!frame) {
            for (const rt::ui::Visual* other : placed)
                if (other->widget()->parentWidget() == w->parentWidget()
                    && other->widget()->geometry().intersects(w->geometry()))
                    faults << nameOf(v) + QStringLiteral(" overlaps ") + nameOf(other);
            placed.push_back(v);
        }
        // A tab's pages lie over one another: only the one shown is walked.
        walk(v, faults);
    }
}

}  // namespace

QStringList layoutFaults(const rt::ui::Visual* window)
{
    QStringList faults;
    if (window)
        walk(window, faults);
    return faults;
}

void screenshot(const rt::ui::Visual* window, const QString& fileName)
{
    const QString folder = qEnvironmentVariable("TICKETRY_SCREENSHOTS");
    if (folder.isEmpty() || !window || !window->widget())
        return;
    QWidget* w = window->widget();
    for (QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(p)) {
            w = p;
            break;
        }
    w->grab().save(QDir(folder).filePath(fileName), "PNG");
}

}  // namespace testsupport
