// The test kit's keyboard (support/keyboard.h): a key reaches the widget
// holding the focus, whatever widget a test names; a test that names
// another fails saying where the key would go, and nothing is sent; the
// edit of an editable drop-down list takes the keys its list holds; a
// window's shortcut and a pop-up menu take theirs as from a real keyboard; a
// modal window keeps the keys from the window it blocks; keys and clicks
// read one clock of the window system's that never goes back.
#include "support/keyboard.h"
#include "support/mouse.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct Form {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit* a = new QLineEdit(window.get());
    QLineEdit* b = new QLineEdit(window.get());
    QComboBox* list = new QComboBox(window.get());

    Form()
    {
        a->setObjectName(QStringLiteral("a"));
        b->setObjectName(QStringLiteral("b"));
        list->setEditable(true);
        auto* layout = new QVBoxLayout(window.get());
        for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(list)})
            layout->addWidget(w);
        testsupport::showActive(window.get());
    }
    void focus(QWidget* w)
    {
        w->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->hasFocus(); }, 5000));
    }
};

// Waits no longer than a moment where the kit's failure is the point.
class ShortWait {
public:
    ShortWait() : before_(testsupport::setKeysWaitMs(200)) {}
    ~ShortWait() { testsupport::setKeysWaitMs(before_); }

private:
    int before_;
};

}  // namespace

TEST(Keyboard, AKeyReachesTheFocusAndOneNamedElsewhereIsNotSent)
{
    Form f;
    f.focus(f.a);
    {
        ShortWait shortly;
        EXPECT_NONFATAL_FAILURE(testsupport::keyClick(f.b, 'x'), "would reach QLineEdit \"a\"; not sent");
    }
    EXPECT_EQ(f.a->text(), QString());
    EXPECT_EQ(f.b->text(), QString());
    testsupport::keyClicks(f.a, QStringLiteral("PEK北京"));
    testsupport::keyClick(Qt::Key_Backspace);
    EXPECT_EQ(f.a->text(), QStringLiteral("PEK北"));
    // The focus moved by Tab: the next keys follow it.
    testsupport::keyClick(f.a, Qt::Key_Tab);
    testsupport::keyClicks(f.b, QStringLiteral("SHA"));
    EXPECT_EQ(f.b->text(), QStringLiteral("SHA"));
}

TEST(Keyboard, AnEditableListsEditTakesTheKeysItsListHolds)
{
    Form f;
    f.focus(f.list);
    ASSERT_EQ(testsupport::keyReceiver(), f.list);
    testsupport::keyClicks(f.list->lineEdit(), QStringLiteral("CA"));
    EXPECT_EQ(f.list->currentText(), QStringLiteral("CA"));
}

TEST(Keyboard, AShortcutAndAPopUpMenuTakeTheirKeys)
{
    Form f;
    f.focus(f.a);
    int shortcuts = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), f.window.get());
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcuts; });
    testsupport::keyClick(f.a, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(shortcuts, 1);
    EXPECT_EQ(f.a->text(), QString());

    QMenu menu;
    QAction* first = menu.addAction(QStringLiteral("&C 复制"));
    menu.addAction(QStringLiteral("&D 删除"));
    testsupport::UiDriver ui;
    ui.onPopup([](QMenu* shown) { testsupport::keyClick(shown, Qt::Key_C); });
    EXPECT_EQ(menu.exec(f.a->mapToGlobal(QPoint())), first);
    EXPECT_EQ(f.a->text(), QString()) << "the menu's key reached the edit below it";
}

TEST(Keyboard, AModalWindowKeepsTheKeysFromTheWindowItBlocks)
{
    Form f;
    f.focus(f.a);
    QDialog dialog(f.window.get());
    auto* name = new QLineEdit(&dialog);
    name->setObjectName(QStringLiteral("name"));
    dialog.setModal(true);
    testsupport::showActive(&dialog);
    ASSERT_TRUE(QTest::qWaitFor([name] { return name->hasFocus(); }, 5000));
    {
        ShortWait shortly;
        EXPECT_NONFATAL_FAILURE(testsupport::keyClick(f.a, 'x'), "would reach QLineEdit \"name\"");
    }
    testsupport::keyClicks(QStringLiteral("x"));
    EXPECT_EQ(name->text(), QStringLiteral("x"));
    EXPECT_EQ(f.a->text(), QString());
    dialog.hide();
    f.window->hide();
    {
        ShortWait shortly;
        EXPECT_NONFATAL_FAILURE(testsupport::keyClick(Qt::Key_A), "no window has the keys");
    }
}

// Records the window system's time of each key press and mouse press that
// reaches a widget.
class Stamps : public QObject {
public:
    explicit Stamps(QWidget* w) { w->installEventFilter(this); }
    QList<quint64> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
            seen << static_cast<QInputEvent*>(event)->timestamp();
        return false;
    }
};

TEST(Keyboard, KeysAndClicksComeInTheOrderOfTheirTimes)
{
    // A handler that reads when input came (what was typed ahead of a box)
    // sees a key after a click as after it, and a key given its time keeps
    // it; the clock goes on from there.
    Form f;
    f.focus(f.a);
    Stamps a(f.a);
    testsupport::keyClick(f.a, 'x');
    testsupport::mouseClick(f.a);
    testsupport::keyClick(f.a, 'y');
    ASSERT_EQ(a.seen.size(), 3);
    EXPECT_LT(a.seen[0], a.seen[1]);
    EXPECT_LT(a.seen[1], a.seen[2]);

    const quint64 later = a.seen[2] + 100000;
    testsupport::keyClickAt(later, later + 30, Qt::Key_Z);
    testsupport::keyClick(f.a, 'w');
    testsupport::mouseClick(f.a);
    ASSERT_EQ(a.seen.size(), 6);
    EXPECT_EQ(a.seen[3], later);
    EXPECT_GT(a.seen[4], later + 30);
    EXPECT_GT(a.seen[5], a.seen[4]);
}
