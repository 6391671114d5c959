// The customer tables and their DataWindow objects: each object reads its
// company's or card's rows, the code lists refuse what they do not list with
// their own words, new rows start with their credit level, and the tables
// keep a company's and a card's rows tied to them.
#include "customertab_fixture.h"

#include "runtime/dw/datastore.h"

namespace {

class CustomerTables : public testsupport::CustomerTabTest {
protected:
    // Loads the object into the caller's DataStore, reads it through the fixture's transaction and
    // returns what retrieve gave, which the callers compare with a row count.
    long retrieved(rt::dw::DataStore& ds, const QString& object, const rt::Args& args)
    {
        // GoogleTest's ASSERT macros need a void function, so a failed load is recorded here and
        // the read still goes on; the caller's count check then reports as well.
        EXPECT_EQ(ds.setDataObject(object), 1) << qPrintable(object) << ": " << qPrintable(ds.lastError());
        ds.setTransObject(&tr());
        const long rows = ds.retrieve(args);
        // Ends the transaction the read ran in, so each case starts afresh. The rows stay in ds:
        // the browse list test searches them after this rollback.
        tr().rollback();
        return rows;
    }
};

TEST_F(CustomerTables, EachObjectReadsTheRowsOfItsCompanyOrCard)
{
    addCompanies();
    // The counts show that the key is applied. C1 has two telephones and C2 one, so dw_cust_co_pf
    // would give at least 3 rows for either if it ignored its argument; C9 and K9 must give none.
    const struct {
        const char* object;
        const char* key;
        long rows;
    } cases[] = {
        {"dw_cust_co", "C1", 1},
        {"dw_cust_co", "C9", 0},
        {"dw_cust_co_pf", "C1", 2},
        {"dw_cust_co_pf", "C2", 1},
        {"dw_cust_co_payment", "C1", 1},
        {"dw_cust_co_settleday", "C1", 1},
        {"dw_gslxr_list", "C1", 1},
        {"dw_gslxr_list", "C2", 0},
        {"dw_cust_contacter_link", "K1", 1},
        {"dw_cust_contacter_link", "K9", 0},
        {"dw_cust_contacter_pf", "K1", 1},
    };
    for (const auto& c : cases) {
        rt::dw::DataStore ds;
        EXPECT_EQ(retrieved(ds, QString::fromLatin1(c.object), {QString::fromLatin1(c.key)}), c.rows)
            << c.object << " " << c.key << ": " << qPrintable(ds.lastError());
    }

    // The browse list: every company, its codes as stored.
    rt::dw::DataStore all;
    ASSERT_EQ(retrieved(all, QStringLiteral("dw_grid_cust_co_ask_for_ds"), {}), 2);
    // Searches rows 1 to 2, the count asserted just above, so the check does not depend on the
    // order of the list.
    const long peer = all.find(QStringLiteral("co_no = 'C1'"), 1, 2);
    ASSERT_GT(peer, 0);
    EXPECT_EQ(all.getItemString(peer, QStringLiteral("if_competition")), QStringLiteral("Y"));
    // Two properties asked for in one describe, separated by a blank, come back one to a line in
    // the order asked.
    EXPECT_EQ(all.describe(QStringLiteral("if_competition_t.text co_nm_ch_jc_t.text")),
              QStringLiteral("If Competition\nCo Nm Ch Jc"));
}

TEST_F(CustomerTables, CodeListsRefuseOtherValuesWithTheirOwnMessage)
{
    // The opening shared by most of the messages. The cert_kind case writes out its own because
    // its wording differs, and the texts are compared exactly.
    const QString wrong = QStringLiteral("错误信息！\r\n");
    const struct {
        const char* object;
        const char* column;
        QString message;
    } cases[] = {
        {"dw_cust_co", "if_competition", wrong + QStringLiteral("本栏只能输入\"直接客户\"或\"同行\"！！")},
        {"dw_cust_co", "co_credit_level",
         wrong + QStringLiteral("本栏只能输入\"AAA\"或\"AAB\"或\"AAC\"或\"BBB\"或\"BBC\"或\"CCC\"！！")},
        {"dw_cust_co", "if_do", wrong + QStringLiteral("本栏只能输入\"是\"或\"否\"！！")},
        {"dw_cust_co", "if_in", wrong + QStringLiteral("本栏只能输入\"是\"或\"否\"！！")},
        {"dw_cust_co", "if_iata", wrong + QStringLiteral("本栏只能输入\"是\"或\"否\"！！")},
        {"dw_cust_contacter_link", "sex", wrong + QStringLiteral("本栏只能输入\"男\"或\"女\"！！")},
        {"dw_cust_contacter_link", "cert_kind",
         QStringLiteral("错务信息！！\r\n本栏只能输入\"身份证\" 或 \"护照\" 或 \"军官证\" 或 \"警官证\"！！")},
        {"dw_cust_contacter_pf", "if_ph_fax",
         wrong + QStringLiteral("本栏只能输入\"电话\"或\"传真\"\r\n或\"呼机\"或\"手机\"！！")},
    };
    for (const auto& c : cases) {
        rt::dw::DataStore ds;
        ASSERT_EQ(ds.setDataObject(QString::fromLatin1(c.object)), 1) << c.object;
        // Validation needs a row to refer to; the new one is row 1. No transaction is set, since
        // the rules come with the object and not from the database.
        ds.insertRow(0);
        const int col = ds.columnIndex(QString::fromLatin1(c.column));
        ASSERT_GT(col, 0) << c.column;
        QString message;
        EXPECT_EQ(ds.validateItem(1, col, rt::Value(QStringLiteral("Q")), &message), 0) << c.column;
        EXPECT_EQ(message, c.message) << c.column;
        // The empty text and null pass, and so does every listed code.
        EXPECT_EQ(ds.validateItem(1, col, rt::Value(QString(QLatin1String(""))), nullptr), 1) << c.column;
        EXPECT_EQ(ds.validateItem(1, col, rt::Value::null(rt::Type::String), nullptr), 1) << c.column;
        // Walks the column's code list from entry 1 until getValue gives an empty text, which ends
        // it. An entry is the shown text, a tab and the code, so section 1 is what follows the
        // tab, the value validateItem is given.
        for (int i = 1;; ++i) {
            const QString entry = ds.getValue(QString::fromLatin1(c.column), i);
            if (entry.isEmpty())
                break;
            const QString code = entry.section(QLatin1Char('\t'), 1);
            EXPECT_EQ(ds.validateItem(1, col, rt::Value(code), nullptr), 1) << c.column << " " << qPrintable(code);
        }
    }
    // The company telephone's kind is a list of two without a rule.
    rt::dw::DataStore phones;
    ASSERT_EQ(phones.setDataObject(QStringLiteral("dw_cust_co_pf")), 1);
    phones.insertRow(0);
    // A column of the same name in dw_cust_contacter_pf does refuse unlisted values, so the rule
    // belongs to the object and not to the column name.
    EXPECT_EQ(phones.validateItem(1, phones.columnIndex(QStringLiteral("if_ph_fax")), rt::Value(QStringLiteral("B"))),
              1);
}

TEST_F(CustomerTables, NewCompaniesAndCardsStartAtTheLowestCreditLevel)
{
    // The level must be there straight after insertRow, with nothing retrieved and no transaction
    // set. The two objects name the column differently, hence the pairs.
    for (const auto& [object, column] :
         {std::pair{"dw_cust_co", "co_credit_level"}, std::pair{"dw_cust_contacter_link", "credit_level"}}) {
        rt::dw::DataStore ds;
        ASSERT_EQ(ds.setDataObject(QString::fromLatin1(object)), 1);
        ds.insertRow(0);
        EXPECT_EQ(ds.getItemString(1, QString::fromLatin1(column)), QStringLiteral("CCC")) << object;
    }
}

TEST_F(CustomerTables, ACompanyGoesOnlyAfterItsRowsAndACardAfterItsTelephones)
{
    addCompanies();
    // Every area a company telephone can name fits a card holder's telephone.
    const QString longArea(30, QLatin1Char('A'));
    exec(QStringLiteral("INSERT INTO cust_cnt_ph_fax (card_no, cust_cnt_ph_fax_id, city_code) VALUES ('K1', 2, ?)"),
         {longArea});
    // Committed first, because the rollbacks below would otherwise take the companies and the
    // telephone away, and the later statements would no longer test what they should.
    ASSERT_COMMITS(tr());

    // C2 still has a telephone row, so the delete must fail with -1. Each refused statement is
    // followed by a rollback: PostgreSQL rejects everything after an error until then, and the
    // next -1 would prove nothing about its own table.
    EXPECT_EQ(tr().execute(QStringLiteral("DELETE FROM cust_co WHERE co_no = 'C2'")), -1);
    tr().rollback();
    EXPECT_EQ(tr().execute(QStringLiteral("DELETE FROM cust_contacter WHERE card_no = 'K1'")), -1);
    tr().rollback();
    // The opposite direction: a telephone cannot be stored for C9, a company that does not exist.
    EXPECT_EQ(tr().execute(QStringLiteral("INSERT INTO cust_co_ph_fax (co_no, cust_ph_fax_id) VALUES ('C9', 1)")), -1);
    tr().rollback();
}

}  // namespace
