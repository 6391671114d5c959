/*
 * Builds a sheet's surroundings in layers, database and schema first, then application folder,
 * manager, message box hook and frame, and takes them down starting with the windows. The hook
 * joins the parts: a box raised through it is answered from answers_ and kept in messages_, also
 * while TearDown closes the windows. Setup can stop at a failed assertion, so teardown checks the
 * frame and the manager before using them.
 */
#include "sheetfixture.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_msgattributes.h"
#include "framework/app/qarn_globals.h"
#include "runtime/object.h"
#include "runtime/paths.h"
#include "runtime/schema.h"
#include "runtime/ui/windows.h"

#include <QApplication>

namespace testsupport {

void SheetTest::setUpFixture()
{
    DbTest::setUpFixture();
    trans().of_set_name(QStringLiteral("sqlca"));
    const rt::Schema schema = rt::Schema::builtIn();
    ASSERT_TRUE(schema.isValid()) << schema.error().toStdString();
    ASSERT_EQ(schema.upgrade(tr()), 0) << tr().sqlErrText().toStdString();

    ASSERT_TRUE(madeFolder(appDir_));
    folder_ = appDir_.path() + QLatin1Char('/');
    rt::setAppFolder(folder_);
    gnv_app = rt::create<n_cst_appmanager>();
    ASSERT_TRUE(rt::isValid(gnv_app));
    // The answer goes back to the caller through ii_buttonclicked. A queued answer wins even while
    // leaving: after answerWith({2, 1}) three ordinary boxes get 2, 1 and then the default 1.
    qarn_set_messagebox_hook([this](n_msgattributes& box) {
        ShownMessage shown{box.is_title, box.is_text, box.ie_icon, box.ie_buttonstyle, box.ii_default, 1};
        if (!answers_.empty()) {
            shown.answer = answers_.front();
            answers_.pop_front();
        } else if (leaving_ && box.is_text == QStringLiteral("数据已经修改！！\r\n\r\n是否保存?")) {
            shown.answer = 2;  // what the test left unsaved goes with it
        }
        box.ii_buttonclicked = shown.answer;
        messages_.push_back(shown);
    });

    frame_ = rt::create<w_mdi_main>();
    ASSERT_EQ(rt::ui::open(frame_), 1);
}

void SheetTest::TearDown()
{
    // Comes before the first close, as closing may raise the save question while the hook is still
    // in place.
    leaveUnsaved();
    if (frame_) {
        for (rt::ui::Window* sheet : frame_->sheets()) {
            // Closing may destroy the sheet; the guard is then null and the sheet is not touched
            // again.
            QPointer<rt::ui::Window> guard(sheet);
            rt::ui::close(sheet);
            if (guard && guard->isOpen()) {
                ADD_FAILURE() << "sheet " << guard->className().toStdString() << " refused to close";
                rt::destroy(guard.data());
            }
        }
        rt::ui::close(frame_);
        if (frame_)
            rt::destroy(frame_.data());
    }
    qarn_set_messagebox_hook({});
    if (rt::isValid(gnv_app))
        rt::destroy(gnv_app.data());
    gnv_app = nullptr;
    rt::setAppFolder(QString());
    DbTest::TearDown();
}

rt::ui::Window* SheetTest::openSheet(const QString& className)
{
    auto* sheet = qobject_cast<rt::ui::Window*>(rt::create(className));
    if (!sheet) {
        ADD_FAILURE() << className.toStdString() << " is no window class";
        return nullptr;
    }
    return openSheet(sheet);
}

rt::ui::Window* SheetTest::openSheet(rt::ui::Window* sheet)
{
    if (!frame_ || !sheet) {
        ADD_FAILURE() << "no frame or no sheet to open";
        return nullptr;
    }
    QPointer<rt::ui::Window> guard(sheet);
    if (rt::ui::openSheetWithParm(sheet, rt::Value(&tr()), frame_) != 1 || !guard || !guard->isOpen()) {
        ADD_FAILURE() << "the sheet did not open";
        return nullptr;
    }
    return sheet;
}

void SheetTest::openResponse(const QString& className, const rt::Value& parm,
                             const std::function<void(rt::ui::Window*)>& look)
{
    UiDriver driver;
    bool shown = false;
    driver.onWindow(className, [&](rt::ui::Window* window) {
        shown = true;
        QApplication::processEvents();
        look(window);
        // look may have closed the window itself.
        if (rt::isValid(window))
            rt::ui::close(window);
    });
    // The driver is set up before this call because look has to run during it; shown is checked
    // once it returns.
    rt::ui::openWithParm(className, parm);
    EXPECT_TRUE(shown) << className.toStdString() << " did not open";
}

}  // namespace testsupport
