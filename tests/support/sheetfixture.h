// The fixture of a business window's test (a sheet), so that the test is its
// cases. Before each test it gives:
// - a fresh database on the area's backend (DbTest, TICKETRY_TEST_BACKEND)
//   with the built-in schema applied (rt::Schema::builtIn().upgrade); tr()
//   is the framework's transaction object (n_tr, named "sqlca"), connected,
//   manual commit, no transaction open;
// - an application folder of its own (the error logs land there) and the
//   application manager, gnv_app;
// - an MDI frame, frame(), open;
// - the message box replaced by a recorder: messages() is what would have
//   been shown, in order; each box answers with the next button queued by
//   answerWith(), else with 1 (the first button);
// - ui, the driver of modal windows and pop-up menus (support/uidriver.h).
// openSheet opens a sheet of a class in the frame with the transaction as
// its parameter: its open event finds it in rt::message()->powerObjectParm().
// After each test the frame closes with its sheets, what they hold unsaved
// dropped (the save question answered 否 unless the test queued an answer;
// a fixture that closes windows of its own first calls leaveUnsaved()): a
// sheet whose closequery refuses fails the test and is destroyed; the
// manager goes, and the message box and application folder are put back.
//
//     class StockInput : public testsupport::SheetTest {};
//     TEST_F(StockInput, SavesTheBatch) {
//         auto* w = openSheet<w_stock_input>();
//         ...
//         ASSERT_EQ(messages().size(), 1u);
//         EXPECT_EQ(messages()[0].title, "提示");
//     }
#pragma once

#include "dbfixture.h"
#include "uidriver.h"

#include "framework-ext/n_tr.h"
#include "framework-ext/w_mdi_main.h"
#include "runtime/enums.h"
#include "runtime/ui/windows.h"

#include <QPointer>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace testsupport {

// What a message box would have shown, and the button it answered.
struct ShownMessage {
    QString title;
    QString text;
    rt::Icon icon = rt::Icon::Information;
    rt::Button buttons = rt::Button::OK;
    qint16 defaultButton = 0;
    qint16 answer = 0;
};

class SheetTest : public DbTest {
protected:
    void setUpFixture() override;
    void TearDown() override;
    std::unique_ptr<rt::Transaction> makeTransaction() const override { return std::make_unique<n_tr>(); }

    n_tr& trans() { return static_cast<n_tr&>(tr()); }
    w_mdi_main* frame() const { return frame_; }
    QString appFolder() const { return folder_; }   // ends in '/'

    // A sheet of class T, or of a class by name, opened in the frame on the
    // test's transaction; null (and a failed test) when it did not open.
    template <class T> T* openSheet()
    {
        return static_cast<T*>(openSheet(rt::create<T>()));
    }
    rt::ui::Window* openSheet(const QString& className);
    rt::ui::Window* openSheet(rt::ui::Window* sheet);

    // Opens the response window `className` with `parm` as PowerObjectParm,
    // runs `look` on it once it is ready for keys (shown and active, after
    // the events its opening posted), then closes it from outside, as its title bar does. A window that
    // never shows fails the test.
    void openResponse(const QString& className, const rt::Value& parm,
                      const std::function<void(rt::ui::Window*)>& look);
    template <class W> void openResponse(const QString& className, rt::Object* parm, const std::function<void(W*)>& look)
    {
        openResponse(className, rt::Value(parm), [&](rt::ui::Window* w) { look(qobject_cast<W*>(w)); });
    }

    const std::vector<ShownMessage>& messages() const { return messages_; }
    // The texts of the messages shown, in order.
    QStringList messageTexts() const
    {
        QStringList out;
        for (const ShownMessage& m : messages_)
            out << m.text;
        return out;
    }
    void clearMessages() { messages_.clear(); }
    // The buttons the next boxes answer with, in order.
    void answerWith(std::initializer_list<qint16> buttons) { answers_.insert(answers_.end(), buttons); }
    // Drops the answers no box has taken.
    void dropAnswers() { answers_.clear(); }
    // From now on the save question without a queued answer is answered 否
    // (the test is over: what it left unsaved goes).
    void leaveUnsaved() { leaving_ = true; }
    // Closes a window, what it holds unsaved dropped (the save question, if
    // it comes, answered 否); rt::ui::close's answer.
    int closeUnsaved(rt::ui::Window* window)
    {
        const bool leaving = std::exchange(leaving_, true);
        const int closed = rt::ui::close(window);
        leaving_ = leaving;
        return closed;
    }

    UiDriver ui;

private:
    QTemporaryDir appDir_;
    QString folder_;
    QPointer<w_mdi_main> frame_;
    std::vector<ShownMessage> messages_;
    std::deque<qint16> answers_;
    bool leaving_ = false;
};

}  // namespace testsupport
