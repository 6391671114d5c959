// The reply-error test: a reply of the reservation system is an error when
// it contains one of the texts of rtn_error, trimmed, in any case.
#include "support/businessfixture.h"

#include "runtime/object.h"
#include "sharedkit/replyerror.h"

namespace {

class ReplyError : public testsupport::BusinessTest {};

TEST_F(ReplyError, AReplyHoldingAStoredTextAnywhereIsAnError)
{
    for (const char* text : {" format ", "UNABLE", "   "})
        exec(QStringLiteral("INSERT INTO rtn_error (rtn_value) VALUES (?)"), {QString::fromLatin1(text)});
    ASSERT_COMMITS(tr());
    struct Case {
        const char* reply;
        bool error;
    };
    const Case cases[] = {
        {"INVALID FORMAT REQUEST", true},
        {"FORMATS", true},       // a part of a word counts
        {"check format", true},  // any case
        {">unable to process", true},
        {"OK  PEK SHA", false},  // the all-blank row matches nothing
        {"FORM AT", false},
        {"UNABL", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uf_check_rtn_error(QString::fromLatin1(c.reply)), c.error) << c.reply;
    EXPECT_FALSE(uf_check_rtn_error(QString()));
    const auto byName = [](const rt::Value& reply) {
        const std::optional<rt::Value> answer = rt::callFunction(QStringLiteral("uf_check_rtn_error"), {reply});
        EXPECT_TRUE(answer.has_value());
        return answer && answer->toBool();
    };
    EXPECT_TRUE(byName(rt::Value(QStringLiteral("xFORMATx"))));
    EXPECT_FALSE(byName(rt::Value()));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ReplyError, AnEmptyTableFindsNoError)
{
    for (const char* reply : {"INVALID FORMAT", "", " "})
        EXPECT_FALSE(uf_check_rtn_error(QString::fromLatin1(reply))) << reply;
}

}  // namespace
