// The one check of rights as a sheet opens: a sheet whose class is a
// catalogue row's w_name opens only for an operator who holds that row (the
// default operator: his three navigation items), else says so and closes
// before its own opening steps; a class of no catalogue row opens for all.
#include "support/mainwindowfixture.h"

#include "shell/sheets.h"

#include <gtest/gtest.h>

using testsupport::settle;

// A sheet on a catalogue row of the test's own (no library has the class),
// and one on no row; both count how often their own open ran.
class w_t_granted : public w_main {
    Q_OBJECT
public:
    using w_main::w_main;
    Q_INVOKABLE qint32 open() override
    {
        w_main::open();
        ++opened;
        return 0;
    }
    static inline int opened = 0;
};
RT_REGISTER_CLASS(w_t_granted)

class w_t_picker : public w_t_granted {
    Q_OBJECT
public:
    using w_t_granted::w_t_granted;
};
RT_REGISTER_CLASS(w_t_picker)

namespace {

class Rights : public testsupport::MainWindowTest {
protected:
    void setUpFixture() override
    {
        MainWindowTest::setUpFixture();
        addFunction(90, QStringLiteral("测试"), QStringLiteral("W_T_GRANTED"), QStringLiteral("测试窗口"),
                    rt::Value(QStringLiteral("x.bmp")), 1, QStringLiteral("m_test.m_granted"));
        addOperator(QStringLiteral("E01"), QStringLiteral("张三"), QStringLiteral("pw"));
        w_t_granted::opened = 0;
    }
    // Opens a sheet of the class in the test's frame; true when it stays open.
    bool opens(const QString& className)
    {
        QPointer<rt::ui::Window> w = qobject_cast<rt::ui::Window*>(rt::create(className));
        EXPECT_TRUE(w);
        rt::ui::openSheetWithParm(w, rt::Value(&tr()), frame());
        settle();
        const bool open = w && rt::isValid(w) && w->isOpen();
        if (open)
            rt::ui::close(w);
        return open;
    }
};

TEST_F(Rights, ACatalogueSheetOpensOnlyWithItsGrantAndOthersOpenForAll)
{
    gnv_app->of_set_userid(QStringLiteral("E01"));
    EXPECT_FALSE(opens(QStringLiteral("w_t_granted")));
    EXPECT_EQ(w_t_granted::opened, 0) << "none of its own opening steps ran";
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
    EXPECT_EQ(messages()[0].text, QStringLiteral("您没有使用《测试窗口》的权限！！！"));
    EXPECT_EQ(frame()->sheets().size(), 0);
    EXPECT_FALSE(trans().inTransaction());

    grant(QStringLiteral("E01"), 90);
    clearMessages();
    EXPECT_TRUE(opens(QStringLiteral("w_t_granted")));
    EXPECT_EQ(w_t_granted::opened, 1);
    EXPECT_TRUE(messages().empty());

    // No catalogue row: no check, whoever is (or is not) logged in.
    gnv_app->of_set_userid(QString());
    EXPECT_TRUE(opens(QStringLiteral("w_t_picker")));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_t_picker")), QString());
}

TEST_F(Rights, TheDefaultOperatorOpensHisThreeItemsOnly)
{
    gnv_app->of_set_defaultoperator(QStringLiteral("kadrun"));
    for (const char* own : {"w_wh_bmb", "w_wh_ygb", "w_tree_set_ygqx", "W_WH_YGB"})
        EXPECT_EQ(
            rt::callFunction(QStringLiteral("shell_sheet_refusal"), {rt::Value(QString::fromLatin1(own))})->toString(),
            QString())
            << own;
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_wh_co")), QStringLiteral("您没有使用《客户公司维护》的权限！！！"));
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_ask_tree_ygb")),
              QStringLiteral("您没有使用《员工查询》的权限！！！"));
    EXPECT_FALSE(opens(QStringLiteral("w_t_granted")));
    EXPECT_EQ(w_t_granted::opened, 0);

    // An operator holding everything but the item of his own sheet.
    gnv_app->of_set_userid(QStringLiteral("E01"));
    exec(QStringLiteral("INSERT INTO czyqxb (emp_no, xh, yyid) SELECT 'E01', xh, yyid FROM qxb WHERE xh <> 30"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_wh_bmb")), QString());
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_wh_ygb")), QStringLiteral("您没有使用《员工维护》的权限！！！"));
}

// A catalogue or grant that cannot be read never reads as a right the
// operator lacks.
TEST_F(Rights, ACatalogueThatCannotBeReadSaysSoNotThatARightIsLacking)
{
    gnv_app->of_set_userid(QStringLiteral("E01"));
    exec(QStringLiteral("DROP TABLE czyqxb"));
    ASSERT_COMMITS(tr());
    EXPECT_FALSE(opens(QStringLiteral("w_t_granted")));
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_t_granted")), QStringLiteral("读取权限信息失败，窗口不能打开！！"));

    // No connection at all: the database cannot be reached.
    clearMessages();
    ASSERT_EQ(trans().disconnect(), 0);
    EXPECT_FALSE(opens(QStringLiteral("w_t_granted")));
    EXPECT_EQ(w_t_granted::opened, 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text,
              QStringLiteral("不能连接数据库服务器 %1，窗口不能打开！！\r\n请检查网络和数据库服务器后再试！！")
                  .arg(trans().serverName().trimmed()));
    ASSERT_DB_OK(trans(), trans().connect());
}

}  // namespace

#include "test_rights.moc"
