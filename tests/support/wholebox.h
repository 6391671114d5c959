// A box as the clerk sees it on screen: its window within the screen's
// free area, frame and title bar included, its text whole in its text area
// (no scroll bar, the last line inside) and every button inside the window.
//
//     ASSERT_TRUE(testsupport::placedByDesktop(box->widget()));
//     EXPECT_EQ(testsupport::wholeBoxFaults(box->widget(), edit, buttons), QStringList());
//
// Under a window manager (the xcb platform, as scripts/xvfb-wm.sh runs the
// tests) the geometry read is the real one: the window manager frames and
// places the window after it was shown, so placedByDesktop waits for that
// (the window exposed and framed), and eventuallyWhole asks again while
// the window system's answers still come in, until the faults are gone or
// a bound far past any machine's delay has passed. On the offscreen
// platform nothing frames a window and both return at once.
#pragma once

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace testsupport {

// Whether the tests run under a window manager: on the xcb platform they
// do (scripts/xvfb-wm.sh starts one), offscreen nothing manages a window.
inline bool underWindowManager() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The bound of every wait for the window system: it only ends a test that
// would hang, never a slow one.
constexpr int kDesktopWaitMs = 60000;

// The window's frame on screen, title bar and borders included. Under a
// window manager it is read from the window system itself (the frame's
// extents the window manager puts on the window, _NET_FRAME_EXTENTS, read
// with xprop): Qt keeps the frame it found when first asked until the window
// is next configured, and asked before the window manager framed the window
// it keeps "none". Null while the window manager has not framed the window.
inline QRect frameOnScreen(QWidget* w)
{
    QWidget* top = w->window();
    if (!underWindowManager())
        return top->frameGeometry();
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(top->winId()),
                                          QStringLiteral("-notype"), QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!xprop.waitForFinished(kDesktopWaitMs))
        return {};
    // "_NET_FRAME_EXTENTS = left, right, top, bottom"
    const QString answer = QString::fromLatin1(xprop.readAllStandardOutput());
    const qsizetype equals = answer.indexOf(QLatin1Char('='));
    if (equals < 0)
        return {};
    const QStringList parts = answer.mid(equals + 1).split(QLatin1Char(','));
    if (parts.size() != 4)
        return {};
    int m[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        m[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    return top->geometry().adjusted(-m[0], -m[2], m[1], m[3]);
}

// Whether the window of `w` shows as the window manager placed it: exposed
// and, under a window manager, framed.
inline bool placedByDesktop(QWidget* w)
{
    QWidget* top = w->window();
    return QTest::qWaitFor(
        [top] {
            QWindow* handle = top->windowHandle();
            if (!top->isVisible() || !handle || !handle->isExposed())
                return false;
            const QRect frame = frameOnScreen(top);
            return !frame.isNull() && frame != top->geometry();
        },
        kDesktopWaitMs);
}

// The rectangle of a child widget in its window's coordinates.
inline QRect rectInWindow(const QWidget* child)
{
    return QRect(child->mapTo(child->window(), QPoint(0, 0)), child->size());
}

// What of the box `top` does not show whole: the window out of the screen's
// free area, the text `text` (a plain or rich text edit, a label) scrolled
// or cut, a button outside the window.
inline QStringList wholeBoxFaults(QWidget* top, const QWidget* text, const QList<QWidget*>& buttons)
{
    QStringList faults;
    const QRect screen = top->screen()->availableGeometry();
    const auto show = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const QRect frame = frameOnScreen(top);
    if (!screen.contains(frame))
        faults << QStringLiteral("the window (frame %1) is not within the screen's free area %2")
                      .arg(show(frame), show(screen));
    if (!top->rect().contains(rectInWindow(text)))
        faults << QStringLiteral("the text area %1 reaches outside the window %2")
                      .arg(show(rectInWindow(text)), show(top->rect()));
    const auto* plain = qobject_cast<const QPlainTextEdit*>(text);
    const auto* rich = qobject_cast<const QTextEdit*>(text);
    if (plain || rich) {
        const auto* area = static_cast<const QAbstractScrollArea*>(text);
        if (area->verticalScrollBar()->isVisible())
            faults << QStringLiteral("the text shows a scroll bar");
        if (area->verticalScrollBar()->maximum() > 0 || area->verticalScrollBar()->value() > 0)
            faults << QStringLiteral("the text scrolls (%1 more)").arg(area->verticalScrollBar()->maximum());
        QTextCursor end(plain ? plain->document() : rich->document());
        end.movePosition(QTextCursor::End);
        const QRect last = plain ? plain->cursorRect(end) : rich->cursorRect(end);
        if (last.bottom() >= area->viewport()->height())
            faults << QStringLiteral("the last line (%1) ends below the text area (%2 high)")
                          .arg(show(last))
                          .arg(area->viewport()->height());
    } else if (const auto* label = qobject_cast<const QLabel*>(text)) {
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            faults << QStringLiteral("the text needs %1 pixels, its label has %2").arg(needed).arg(label->height());
        // A label that breaks lines at words only needs its longest word's
        // width; one that breaks a long word anywhere needs less.
        if (label->minimumSizeHint().width() > label->width())
            faults << QStringLiteral("the text needs %1 pixels across, its label has %2")
                          .arg(label->minimumSizeHint().width())
                          .arg(label->width());
    }
    for (const QWidget* b : buttons) {
        const QString name = qobject_cast<const QAbstractButton*>(b) ? qobject_cast<const QAbstractButton*>(b)->text()
                                                                     : b->objectName();
        if (!b->isVisible())
            faults << QStringLiteral("the button %1 is hidden").arg(name);
        else if (!top->rect().contains(rectInWindow(b)))
            faults << QStringLiteral("the button %1 (%2) is not inside the window %3")
                          .arg(name, show(rectInWindow(b)), show(top->rect()));
    }
    return faults;
}

// The faults of `check`, asked again while the window system's answers
// (its geometry, its frame) may still be arriving: empty once they are gone,
// else what was still wrong when the bound ran out.
inline QStringList eventuallyWhole(const std::function<QStringList()>& check)
{
    QStringList faults;
    const bool whole = QTest::qWaitFor(
        [&] {
            faults = check();
            return faults.isEmpty();
        },
        underWindowManager() ? 10000 : 0);
    return whole ? QStringList() : check();
}

// Texts of boxes that must show whole: a print failure naming a long file
// (words longer than a line) and the database-error box of a failed save
// (ten lines).
inline const QString kLongPathFailure = QStringLiteral(
    "无法写入文件 /home/kadrun/reports/"
    "customer_company_maintenance_settlement_cycle_account_manager_salesman_"
    "2024Q2_all_customers_detail_and_summary_pages_0001_to_0120.pdf");
inline const QString kDatabaseErrorText = QStringLiteral(
    "错误代码：2627\r\n错误行号：2\r\n可能错误：主键不唯一！！\r\n窗 口 名：w_wh_bmb\r\n窗口标题：部门维护\r\n"
    "数据窗名：dw_1\r\n数据窗标题：\r\n缓冲区：主缓冲区\r\n"
    "错误信息：UNIQUE constraint failed: department.dept_code\r\n"
    "sql 语法：INSERT INTO department (dept_code, dept_name, dept_cmt) VALUES (?, ?, ?)");

// A picture of the window of `w` as the screen shows it (under a window
// manager with its frame and title bar) saved as `fileName` (PNG) in the
// folder TICKETRY_SCREENSHOTS names; nothing without it.
inline void desktopShot(QWidget* w, const QString& fileName)
{
    const QString folder = qEnvironmentVariable("TICKETRY_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QWidget* top = w->window();
    QPixmap picture;
    if (underWindowManager()) {
        const QRect r = frameOnScreen(top);
        picture = top->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    } else {
        picture = top->grab();
    }
    picture.save(QDir(folder).filePath(fileName), "PNG");
}

}  // namespace testsupport
