// The date-range dialog on real widgets: the parameter check before it shows,
// the answer's fixed form, a start after the end kept open, and "cancel" for
// every other way out.
#include "framework-ext/w_getdate.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "support/mouse.h"
#include "support/sheetfixture.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// A business descendant that shows the dates with "-".
class w_t_getdate_dashed : public w_getdate {
    Q_OBJECT
public:
    explicit w_t_getdate_dashed(QObject* parent = nullptr) : w_getdate(parent)
    {
        for (u_em* field : {em_start, em_end})
            if (field)
                field->setMaskText(QStringLiteral("yyyy-mm-dd"));
    }
};
RT_REGISTER_CLASS(w_t_getdate_dashed)

namespace {

class GetDate : public testsupport::SheetTest {
protected:
    // Opens the dialog with `parm`, runs `drive` on it once it shows (when
    // it shows), and gives the answer.
    QString ask(const QString& parm, std::function<void(w_getdate*)> drive = {},
                const QString& dialogClass = QStringLiteral("w_getdate"))
    {
        testsupport::UiDriver ui;
        shown = false;
        ui.onWindow(dialogClass, [&](rt::ui::Window* window) {
            auto* dialog = qobject_cast<w_getdate*>(window);
            if (!dialog)
                return;
            shown = true;
            if (drive)
                drive(dialog);
        });
        rt::ui::openWithParm(dialogClass, rt::Value(parm));
        return rt::message()->stringParm();
    }
    // Types a date into a field with real keys, replacing what it held.
    static void type(u_em* field, const char* digits)
    {
        QWidget* w = field->widget();
        w->setFocus();
        testsupport::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClick(w, Qt::Key_Delete);
        testsupport::keyClick(w, Qt::Key_Home);
        testsupport::keyClicks(w, QString::fromLatin1(digits));
    }
    static void click(u_cb* button) { testsupport::mouseClick(button->widget()); }

    bool shown = false;
};

}  // namespace

TEST_F(GetDate, AParameterThatIsNotTwoDatesIsRefusedBeforeTheDialogShows)
{
    const char* cases[] = {"", "2024/03/01", "\r\n2024/03/02", "2024/03/01\r\n",
                           "2024/03/01\r\n2024/03/02\r\n2024/03/03", "2024/13/01\r\n2024/03/02", "2024/03/01\r\nabc",
                           // A part is taken as it stands: a second CR LF or blanks around a date make no date.
                           "\r\n", "2024/03/01\r\n2024/03/02\r\n", "2024/03/01\r\n\r\n2024/03/02",
                           "2024/03/01 \r\n2024/03/02", "2024/03/01\r\n 2024/03/02"};
    for (const char* parm : cases) {
        SCOPED_TRACE(parm);
        clearMessages();
        EXPECT_EQ(ask(QString::fromLatin1(parm)), QStringLiteral("cancel"));
        EXPECT_FALSE(shown);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
        EXPECT_EQ(messages()[0].text, QStringLiteral("打开参数错误！！"));
    }
}

TEST_F(GetDate, OkAnswersBothDatesInTheFixedFormOnceTheStartIsNotAfterTheEnd)
{
    // Proposed in another spelling, shown and answered with "/"; the same day twice is a period.
    EXPECT_EQ(ask(QStringLiteral("2024-03-05\r\n2024-03-05"),
                  [](w_getdate* d) {
                      EXPECT_EQ(d->em_start->text(), QStringLiteral("2024/03/05"));
                      EXPECT_EQ(d->widget()->focusWidget(), d->cb_ok->widget()) << "the focus on 确定";
                      click(d->cb_ok);
                  }),
              QStringLiteral("2024/03/05\r\n2024/03/05"));

    // A start after the end: an error, the dialog stays with what was typed;
    // put right, the answer comes in start, end order.
    int refusals = 0;
    const QString answer = ask(QStringLiteral("2024/03/01\r\n2024/03/31"), [&](w_getdate* d) {
        type(d->em_start, "20240401");  // one day after the end
        click(d->cb_ok);
        refusals = int(messages().size());
        EXPECT_TRUE(rt::isValid(d));
        EXPECT_EQ(d->em_start->text(), QStringLiteral("2024/04/01"));
        type(d->em_start, "20240330");
        click(d->cb_ok);
    });
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(messages().at(0).title, QStringLiteral("错误信息"));
    EXPECT_EQ(answer, QStringLiteral("2024/03/30\r\n2024/03/31"));
}

TEST_F(GetDate, ADescendantShowingOtherSeparatorsStillAnswersTheFixedForm)
{
    const auto drive = [](w_getdate* d) {
        EXPECT_EQ(d->em_start->text(), QStringLiteral("2024-03-01"));
        type(d->em_end, "20240302");
        EXPECT_EQ(d->em_end->text(), QStringLiteral("2024-03-02"));
        click(d->cb_ok);
    };
    EXPECT_EQ(ask(QStringLiteral("2024/03/01\r\n2024/03/31"), drive, QStringLiteral("w_t_getdate_dashed")),
              QStringLiteral("2024/03/01\r\n2024/03/02"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages().empty());
}

TEST_F(GetDate, EveryOtherWayOutAnswersCancel)
{
    const std::pair<const char*, std::function<void(w_getdate*)>> ways[] = {
        {"取消", [](w_getdate* d) { click(d->cb_cancel); }},
        {"取消 over a field that holds no date",
         [](w_getdate* d) {
             type(d->em_end, "20241345");
             click(d->cb_cancel);
         }},
        {"Esc", [](w_getdate* d) { testsupport::keyClick(d->cb_ok->widget(), Qt::Key_Escape); }},
        {"closed by other code", [](w_getdate* d) { rt::ui::close(d); }},
    };
    for (const auto& [what, way] : ways) {
        SCOPED_TRACE(what);
        EXPECT_EQ(ask(QStringLiteral("2024/03/01\r\n2024/03/31"), way), QStringLiteral("cancel"));
        EXPECT_TRUE(shown);
    }
    EXPECT_TRUE(messages().empty());
}

#include "test_getdate.moc"
