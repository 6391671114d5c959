// An edit bound to the column its text is stored in (framework/controls/
// qarn_editcolumn.h): its limits come from the column as its cells count
// them, and a column without a caption of its own is named by the edit's
// label in the refusals of its values.
#include "framework-ext/n_ds.h"
#include "framework-ext/u_mle.h"
#include "framework-ext/u_sle.h"
#include "framework/controls/qarn_editcolumn.h"
#include "runtime/dw/objectregistry.h"

#include <gtest/gtest.h>

namespace {

class EditColumn : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::dw::registerObjectSource(QStringLiteral("d_fw_edit_column"), QStringLiteral(R"(
name: d_fw_edit_column
presentation: grid
columns:
  - { name: remark, type: char(255) }
  - { name: carriers, type: char(11), edit: { limit: 11 } }
  - { name: note, type: char(20) }
  - { name: fare, type: decimal(2) }
texts:
  - { name: carriers_t, text: 承运人, band: header }
  - { name: note_t, text: 备注, band: header }
)"));
        ds = rt::create<n_ds>();
        ASSERT_EQ(ds->setDataObject(QStringLiteral("d_fw_edit_column")), 1);
        sle = rt::create<u_sle>();
        mle = rt::create<u_mle>();
    }
    void TearDown() override
    {
        for (rt::Object* o :
             {static_cast<rt::Object*>(ds), static_cast<rt::Object*>(sle), static_cast<rt::Object*>(mle)})
            if (o)
                rt::destroy(o);
    }
    QString caption(const char* column) const
    {
        return ds->columnCaption(ds->columnIndex(QString::fromLatin1(column)));
    }

    n_ds* ds = nullptr;
    u_sle* sle = nullptr;
    u_mle* mle = nullptr;
};

TEST_F(EditColumn, TheEditTakesWhatTheColumnsCellsTakeAndAColumnWithoutCaptionTakesTheLabel)
{
    // A hidden column: its width, and the label for its name.
    EXPECT_EQ(qarn_fit_edit_to_column(*mle, *ds, QStringLiteral("remark"), QStringLiteral("\r\n领票活动备注：")), 1);
    EXPECT_EQ(mle->characterLimit(), 255);
    EXPECT_EQ(mle->limit(), 0);
    EXPECT_EQ(caption("remark"), QStringLiteral("领票活动备注"));
    EXPECT_EQ(ds->fitText(ds->columnIndex(QStringLiteral("remark")), rt::dw::DataStore::Fit::TooLong),
              QStringLiteral("数据项“领票活动备注”的内容太长，最多255个字符！！"));

    // A column with its own edit limit and header: both kept, the narrower
    // byte limit of the two.
    EXPECT_EQ(qarn_fit_edit_to_column(*sle, *ds, QStringLiteral("carriers"), QStringLiteral("航空公司")), 1);
    EXPECT_EQ(sle->characterLimit(), 11);
    EXPECT_EQ(sle->limit(), 11);
    EXPECT_EQ(caption("carriers"), QStringLiteral("承运人"));
    sle->setLimit(8);
    EXPECT_EQ(qarn_fit_edit_to_column(*sle, *ds, QStringLiteral("carriers"), QString()), 1);
    EXPECT_EQ(sle->limit(), 8);

    // A column without an edit limit leaves the edit's byte limit as it is;
    // its header stays its caption.
    sle->setLimit(0);
    EXPECT_EQ(qarn_fit_edit_to_column(*sle, *ds, QStringLiteral("note"), QString()), 1);
    EXPECT_EQ(sle->characterLimit(), 20);
    EXPECT_EQ(sle->limit(), 0);
    EXPECT_EQ(caption("note"), QStringLiteral("备注"));

    // No text column: nothing changes.
    EXPECT_EQ(qarn_fit_edit_to_column(*sle, *ds, QStringLiteral("fare"), QStringLiteral("票价")), -1);
    EXPECT_EQ(qarn_fit_edit_to_column(*sle, *ds, QStringLiteral("nothing"), QStringLiteral("无")), -1);
    EXPECT_EQ(sle->characterLimit(), 20);
    EXPECT_EQ(caption("fare"), QStringLiteral("fare"));
}

}  // namespace
