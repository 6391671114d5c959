/*
 * Builds the application's main menu from one static table and turns a click on a business item
 * into an open sheet. createItems walks the rows once, after the framework's own items exist,
 * hanging each row under a parent that an earlier row has already added. Rows with a sheet class
 * get a click handler holding their own title and class, so the table is not read again when the
 * operator clicks. businessPaths derives its list from the same rows, which keeps the paths used
 * for granting in step with the items built. The running menu is shared through g_current.
 */
#include "shell/m_mdi_main.h"

#include "framework-ext/dialog_help.h"
#include "framework/menus/qarn_popmenu.h"
#include "shell/sheets.h"

#include <QPointer>

namespace {

// A guarded pointer that does not own the menu: it turns null by itself when the menu is
// destroyed, so nothing here has to clear it. Creating a second menu would move it to that one.
QPointer<m_mdi_main> g_current;

// One row per menu, item and separator, in menu order. A row without `menu`
// is a top-level menu; a row with a class is a business item (created
// disabled but for kEnabledAtCreation, opening that sheet class after
// looking up `title`).
struct Row {
    // Refers to the `name` of a top-level row. That row has to stand earlier in the table, because
    // createItems looks the parent up while it is still adding rows.
    const char* menu;
    // The last part of the item's path, as in "m_money.m_tkt_sk". Renaming it changes what
    // businessPaths returns, and with it the path by which the main window enables the item.
    const char* name;
    // The text shown in the menu: "-" makes the row a separator, and the "&" in "[&O]" marks the
    // mnemonic letter.
    const char* caption;
    // Compared exactly with the titles of open sheets, inner spaces included: the m_refund row
    // keeps the same four spaces here as in its caption.
    const char* title;
    // Passed on exactly as spelled, so it must match the name under which the sheet class is
    // registered. Null for top-level menus and separators, which is how the loops below tell them
    // from business items.
    const char* cls;
    // May differ from the caption: m_cust_back shows 客户奖励 in the menu but 客户后返 here and on the
    // toolbar. Null leaves the item's help text unset.
    const char* microHelp;
    const char* picture;
    // Independent of `picture`: m_tkt_in, for one, has a toolbar text and no picture.
    const char* toolbarText;
    // 0 leaves the item's own setting untouched; only m_ct_code3 sets it, to 1.
    int space;
};

// The business item created enabled, whatever the operator's grants: its
// report, like every sheet, refuses an operator without the grant as it
// opens (shell_sheet_refusal, "您没有使用《空票作废查询》的权限！！！").
const char kEnabledAtCreation[] = "m_blank_waste_ask";

// clang-format off
const Row kRows[] = {
    {nullptr,      "m_customer",          "客户管理[&O]",   nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_customer", "m_co_wh",             "客户公司维护",   "客户公司维护",   "w_wh_co",               nullptr, nullptr, nullptr, 0},
    {"m_customer", "m_co_ask",            "客户公司查询",   "客户公司查询",   "w_ask_co",              nullptr, nullptr, nullptr, 0},
    {"m_customer", "m_card_ask",          "客户卡号查询",   "客户卡号查询",   "w_ask_cust_contacter",  nullptr, nullptr, nullptr, 0},
    {"m_customer", "m_2",                 "-",              nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_customer", "m_kuzc_wh",           "客户政策维护",   "客户政策维护",   "w_wh_khzc",             "客户政策维护", nullptr, nullptr, 0},
    {"m_customer", "m_kuzc_ask",          "客户政策查询",   "客户政策查询",   "w_ask_kuzc",            "客户政策查询", nullptr, nullptr, 0},
    {"m_customer", "m_9",                 "-",              nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_customer", "m_card_rec",          "客户消费记录",   "客户消费记录",   "w_cust_consume",        nullptr, nullptr, nullptr, 0},
    {"m_customer", "m_8",                 "-",              nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_customer", "m_co_type",           "公司类型维护",   "公司类型维护",   "w_wh_co_type",          nullptr, nullptr, nullptr, 0},
    {"m_customer", "m_card_type",         "卡号类型维护",   "卡号类型维护",   "w_wh_card_type",        nullptr, nullptr, nullptr, 0},
    {"m_customer", "m_payment",           "支付方式维护",   "支付方式维护",   "w_wh_payment",          nullptr, nullptr, nullptr, 0},
    {"m_customer", "m_settlement",        "结算周期维护",   "结算周期维护",   "w_wh_settlement",       nullptr, nullptr, nullptr, 0},

    {nullptr,      "m_ticket",            "票证管理[&T]",   nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_ticket",   "m_tkt_in",            "票证入库",       "票证入库",       "w_tkt_in",              "票证入库", nullptr, "票证入库", 0},
    {"m_ticket",   "m_tkt_out",           "票证领用",       "票证领用",       "w_tkt_out",             "票证领用", nullptr, "票证领用", 0},
    {"m_ticket",   "m_-6",                "-",              nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_ticket",   "m_ticket_no_ask",     "票号查询",       "票号查询",       "w_ticket_no_ask",       "票号查询", nullptr, "票号查询", 0},
    {"m_ticket",   "m_ticket_no_log_ask", "票号历史查询",   "票号历史查询",   "w_tkt_status_log_ask",  "票号历史查询",
     "F:\\ticketry\\BMP\\票号历史查询m.BMP", "票号历史查询", 0},
    {"m_ticket",   "m_-9",                "-",              nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_ticket",   "m_blank_waste_ask",   "空票作废查询",   "空票作废查询",   "w_tkt_blank_waste_rp",  "空票作废查询", nullptr, "空票作废查询", 0},

    {nullptr,      "m_run",               "运行管理[&C]",   nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_run",      "m_tkt_input",         "机票维护",       "机票维护",       "w_tkt_input",           "机票维护",
     "F:\\ticketry\\BMP\\机票维护m.BMP", "机票维护", 0},
    {"m_run",      "m_tkt_ask",           "机票历史查询",   "机票历史查询",   "w_tkt_history",         "机票历史查询",
     "F:\\ticketry\\BMP\\机票维护历史m.BMP", "机票历史查询", 0},

    {nullptr,      "m_money",             "财务结算[&F]",   nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_money",    "m_tkt_sk",            "机票收款",       "机票收款",       "w_tkt_sk",              "机票收款",
     "F:\\ticketry\\BMP\\机票收款m.BMP", "机票收款", 0},
    {"m_money",    "m_cust_back",         "客户奖励",       "客户奖励",       "w_cust_back",           "客户后返", nullptr, "客户后返", 0},
    {"m_money",    "m_-4",                "-",              nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_money",    "m_refund",            "退    票",      "退    票",      "w_tkt_refund",          "退票",
     "F:\\ticketry\\BMP\\退    票m.BMP", "退票", 0},
    {"m_money",    "m_tkt_waste",         "机票作废",       "机票作废",       "w_tkt_waste",           "机票作废", nullptr, "机票作废", 0},
    {"m_money",    "m_-8",                "-",              nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_money",    "m_settle_fang",       "放票结算及后返", "放票结算及后返", "w_settle_fang",         "放票结算", nullptr, "放票结算", 0},
    {"m_money",    "m_-7",                "-",              nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_money",    "m_settle_air",        "航空结算及后返", "航空结算及后返", "w_settle_air",          "航空结算", nullptr, "航空结算", 0},

    {nullptr,      "m_query",             "综合查询[&Q]",   nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_query",    "m_tkt_sk_rp",         "收款情况",       "收款情况",       "w_tkt_sk_ask",          "收款情况", nullptr, "收款情况", 0},
    {"m_query",    "m_ml_rp",             "员工毛利",       "员工毛利",       "w_ml_rp",               "员工毛利", nullptr, "员工毛利", 0},
    {"m_query",    "m_tkt_profit",        "机票利润",       "机票利润",       "w_profit",              "机票利润", nullptr, "机票利润", 0},
    {"m_query",    "m_-10",               "-",              nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_query",    "m_sale_figure",       "销量图示",       "销量图示",       "w_sale_figue",          "销量图示", nullptr, "销量图示", 0},
    {"m_query",    "m_sale_seg",          "航段销量",       "航段销量",       "w_sale_seg",            "航段销量", nullptr, "航段销量", 0},

    {nullptr,      "m_base",              "基础设置[&B]",   nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_base",     "m_department",        "部门维护",       "部门维护",       "w_wh_bmb",              nullptr, nullptr, nullptr, 0},
    {"m_base",     "m_3",                 "-",              nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_base",     "m_emp_wh",            "员工维护",       "员工维护",       "w_wh_ygb",              nullptr, nullptr, nullptr, 0},
    {"m_base",     "m_emp_ask",           "员工查询",       "员工查询",       "w_ask_tree_ygb",        nullptr, nullptr, nullptr, 0},
    {"m_base",     "m_4",                 "-",              nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_base",     "m_emp_power",         "权限设置",       "权限设置",       "w_tree_set_ygqx",       nullptr, nullptr, nullptr, 0},
    {"m_base",     "m_5",                 "-",              nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_base",     "m_ct_code3_wh",       "三字代码维护",   "三字代码维护",   "w_wh_ct_code3",         "三字代码维护", nullptr, "三字代码维护", 0},
    {"m_base",     "m_ct_code3",          "三字代码查询",   "三字代码查询",   "w_ask_ct_code3",        "三字代码查询",
     "F:\\ticketry\\BMP\\三字代码查询m.BMP", "三字代码", 1},
    {"m_base",     "m_city_area",         "电话区号",       "电话区号",       "w_city_area",           nullptr, nullptr, nullptr, 0},
    {"m_base",     "m_6",                 "-",              nullptr,          nullptr,                 nullptr, nullptr, nullptr, 0},
    {"m_base",     "m_air_wh",            "航空公司维护",   "航空公司维护",   "w_wh_airlines",         nullptr, nullptr, nullptr, 0},
};
// clang-format on

QString utf8Text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

// A business item chosen: the open sheet of its title, else of its class,
// else a new sheet of the frame.
void openBusinessSheet(rt::ui::Window* frame, const QString& title, const QString& className)
{
    // This call acts as well as answers: when it finds the sheet it has already brought it
    // forward, so nothing is left to do.
    if (uf_is_sheet_open(title))
        return;
    // Only the class is passed on, so a sheet of that class whose title has changed is still found
    // here instead of being opened twice.
    shell_open_sheet(frame, className);
}

}  // namespace

// Callers have to expect null, both before the first menu is created and after the current one is
// gone.
m_mdi_main* m_mdi_main::current() { return rt::isValid(g_current) ? g_current.data() : nullptr; }

// Gives the path of each row that has a class, joined from its two names: the row {"m_money",
// "m_tkt_sk", ...} becomes "m_money.m_tkt_sk".
const QStringList& m_mdi_main::businessPaths()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const QStringList paths = [] {
        QStringList list;
        // Top-level rows and separators have no class and are skipped. A row with a class must
        // also name its menu, or its path would begin with a bare dot.
        for (const Row& r : kRows)
            if (r.cls)
                list << QString::fromUtf8(r.menu) + QLatin1Char('.') + QString::fromUtf8(r.name);
        return list;
    }();
    return paths;
}

// Runs in a fixed order: the reference first, then the framework's items, then the changes to
// those items, and last the rows of the table.
void m_mdi_main::createItems()
{
    // Set before any item is built, so that code running during the creation already gets this
    // menu from current().
    g_current = this;
    // Has to come before the lines below, which work on the items the base class provides.
    m_mainmenu::createItems();
    m_qarn_system->setText(QStringLiteral("系统[&S]"));
    m_qarn_helpmenu->setText(QStringLiteral("帮助[&H]"));
    // Hidden and not removed, so the framework's members for these two items keep pointing at real
    // items.
    m_qirn_exportprivate->setVisible(false);
    m_qarn_importprivate->setVisible(false);

    const QString clicked = QStringLiteral("clicked");
    m_qarn_help->onCall(clicked, [] { show_installed_help(QStringLiteral("kovhlp.hlp")); });
    // parentWindow() is asked at the click, not now, so the dialog belongs to the window that
    // carries the menu at that moment.
    m_qarn_about->onCall(clicked, [this] { qarn_open_dialog(QStringLiteral("w_about"), parentWindow()); });

    // The rows are added in table order, which is therefore the order the operator sees within
    // each menu.
    for (const Row& r : kRows) {
        // A row without a menu hangs directly under this object; any other row finds its parent by
        // name among the items added so far.
        rt::ui::MenuItem* parent = r.menu ? item(QString::fromUtf8(r.menu)) : this;
        rt::ui::MenuItem* it = parent->addItem(utf8Text(r.name), utf8Text(r.caption));
        if (r.microHelp)
            it->setMicroHelp(utf8Text(r.microHelp));
        // The path in the table is not used as it stands: shell_picture turns it into the name
        // given to the toolbar.
        if (r.picture)
            it->setToolbarItemName(shell_picture(utf8Text(r.picture)));
        if (r.toolbarText)
            it->setToolbarItemText(utf8Text(r.toolbarText));
        if (r.space)
            it->setToolbarItemSpace(r.space);
        // Menus and separators stop here: they are not disabled and get no click handler.
        if (r.cls) {
            // Compares the characters, not the pointers, because the table's literal and the
            // constant are separate objects. For "m_blank_waste_ask" the result is 0 and the item
            // starts enabled; for any other business item it starts disabled until the main window
            // grants it.
            it->setEnabled(qstrcmp(r.name, kEnabledAtCreation) == 0);
            // Title and class are captured as copies, one pair per item, since `r` is gone once
            // the loop moves on. The frame is again looked up at the click.
            it->onCall(clicked, [this, title = utf8Text(r.title), cls = utf8Text(r.cls)] {
                openBusinessSheet(parentWindow(), title, cls);
            });
        }
    }
}

RT_REGISTER_CLASS(m_mdi_main)
