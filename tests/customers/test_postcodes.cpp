// A postcode with a leading zero, as the clerk reads and prints it: the
// company form's 公司邮编, the card form's and the card query's 个人邮编
// (text columns under the digit mask "######") show every digit stored, on
// screen and in the print made through the form's own 服务 dialog; one typed
// with the keys reads whole once the field is left, and is stored so.
#include "customertab_fixture.h"

#include "support/fieldkeys.h"
#include "support/gridui.h"
#include "support/pdftext.h"
#include "support/printui.h"

#include "customers/w_ask_cust_contacter.h"
#include "runtime/ui/printjob.h"

#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using testsupport::settle;

const QString kPostcode = QStringLiteral("010020");

class Postcodes : public testsupport::CustomerTabTest {
protected:
    void setUpFixture() override
    {
        CustomerTabTest::setUpFixture();
        ASSERT_TRUE(testsupport::madeFolder(dir_));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        // C1 and its card K1, each with the postcode 010020.
        addCustomer(QStringLiteral("C1"), QStringLiteral("东方商贸"));
        exec(QStringLiteral("UPDATE cust_co SET co_zip = ? WHERE co_no = 'C1'"), {kPostcode});
        exec(QStringLiteral("INSERT INTO cust_contacter (card_no, co_no, holder_nm_ch, p_zip) "
                            "VALUES ('K1', 'C1', '李四', ?)"),
             {kPostcode});
        ASSERT_COMMITS(tr());
    }
    void TearDown() override
    {
        rt::ui::setPrintToFile(QString());
        CustomerTabTest::TearDown();
    }
    // The form printed as the clerk prints it (a right click on the field,
    // 服务 ..., the print page, 确定), the printer writing into a file: the
    // printed text.
    QString printed(u_dw* dw, const QString& column)
    {
        const QString pdf = dir_.filePath(dw->objectName() + QStringLiteral(".pdf"));
        rt::ui::setPrintToFile(pdf);
        testsupport::printFromServiceDialog(ui, dw, 1, column, false);
        rt::ui::setPrintToFile(QString());
        EXPECT_TRUE(QFile::exists(pdf)) << qPrintable(messageTexts().join(u'|'));
        return testsupport::pdfText(pdf);
    }
    // The postcode on screen and in print reads whole.
    void expectWhole(u_dw* dw, const QString& column, const QString& postcode)
    {
        SCOPED_TRACE(dw->objectName().toStdString() + "." + column.toStdString());
        EXPECT_EQ(testsupport::shownText(dw, 1, column).toStdString(), postcode.toStdString());
        const QString text = printed(dw, column);
        EXPECT_TRUE(text.contains(postcode)) << text.toStdString();
    }

    QTemporaryDir dir_;
};

TEST_F(Postcodes, TheCardQueryShowsAndPrintsThePostcodeWhole)
{
    auto* q = openSheet<w_ask_cust_contacter>();
    ASSERT_TRUE(q && q->tab_1 && q->tab_1->dw_2);
    ASSERT_TRUE(testsupport::makeActive(q->widget()));
    q->tab_1->selectTab(2);  // 联系人详细信息
    settle();
    ASSERT_EQ(q->tab_1->dw_2->rowCount(), 1);
    expectWhole(q->tab_1->dw_2, QStringLiteral("p_zip"), kPostcode);
    EXPECT_TRUE(messages().empty()) << qPrintable(messageTexts().join(u'|'));
}

TEST_F(Postcodes, TheCompanyAndCardFormsShowAndPrintThePostcodeWhole)
{
    ASSERT_TRUE(openTab());
    ASSERT_TRUE(testsupport::makeActive(w->widget()));
    lookUp(QStringLiteral("C1"));
    ASSERT_EQ(tab->dw_1->rowCount(), 1);
    expectWhole(tab->dw_1, QStringLiteral("co_zip"), kPostcode);

    tab->selectTab(2);
    settle();
    ASSERT_EQ(tab->dw_3->rowCount(), 1);
    ASSERT_EQ(tab->dw_3->getItemString(1, QStringLiteral("card_no")), QStringLiteral("K1"));
    expectWhole(tab->dw_3, QStringLiteral("p_zip"), kPostcode);

    // Another postcode typed over it with the keys, the field left with Tab:
    // it reads as typed, and is saved so.
    testsupport::typeIntoCell(tab->dw_3, 1, QStringLiteral("p_zip"), QStringLiteral("000100"));
    EXPECT_NE(tab->dw_3->getColumnName(), QStringLiteral("p_zip"));
    EXPECT_EQ(testsupport::shownText(tab->dw_3, 1, QStringLiteral("p_zip")).toStdString(), "000100");
    EXPECT_DB_OK(*tab->dw_3, tab->dw_3->of_update(true, true, true, false)) << qPrintable(messageTexts().join(u'|'));
    EXPECT_EQ(committed(QStringLiteral("SELECT p_zip FROM cust_contacter WHERE card_no = 'K1'")).trimmed(),
              QStringLiteral("000100"));
    EXPECT_TRUE(messages().empty()) << qPrintable(messageTexts().join(u'|'));
}

}  // namespace
