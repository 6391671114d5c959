/*
 * Makes the display parser, clean-up routines and checks callable by name: each registered lambda
 * turns its argument list into typed values, calls the C++ function and wraps the result in an
 * rt::Value. Missing and null text arguments both arrive as null strings. A parse writes into the
 * caller's PnrRecords object, so its return value carries only the status.
 */
#include "sharedkit/pnrfunctions.h"

#include "sharedkit/pnrlinereaders.h"
#include "sharedkit/pnrparser.h"
#include "sharedkit/pnrtext.h"

namespace {

QString pnrTextArgument(const rt::Args& a, size_t i)
{
    // The size test comes first, so a[i] is never read past the end.
    return a.size() <= i || a[i].isNull() ? QString() : a[i].toString();
}

}  // namespace

RT_REGISTER_FUNCTION(uf_pnr_trans, [](const rt::Args& a) {
    auto* records = a.size() > 2 ? qobject_cast<PnrRecords*>(a[2].toObject()) : nullptr;
    if (!records)
        return rt::Value(-1);
    return rt::Value(uf_pnr_trans(pnrTextArgument(a, 0), pnrTextArgument(a, 1), records->pnr, records->fn));
})
RT_REGISTER_FUNCTION(uf_del_mid_fgf, [](const rt::Args& a) {
    return rt::Value(uf_del_mid_fgf(pnrTextArgument(a, 0), pnrTextArgument(a, 1)));
})
RT_REGISTER_FUNCTION(uf_del_invisible_eng_char,
                     [](const rt::Args& a) { return rt::Value(uf_del_invisible_eng_char(pnrTextArgument(a, 0))); })
RT_REGISTER_FUNCTION(uf_del_fgf, [](const rt::Args& a) {
    return rt::Value(uf_del_fgf(pnrTextArgument(a, 0), pnrTextArgument(a, 1)));
})
RT_REGISTER_FUNCTION(uf_pnr_check_week,
                     [](const rt::Args& a) { return rt::Value(uf_pnr_check_week(pnrTextArgument(a, 0))); })
RT_REGISTER_FUNCTION(uf_pnr_check_month,
                     [](const rt::Args& a) { return rt::Value(uf_pnr_check_month(pnrTextArgument(a, 0))); })
RT_REGISTER_FUNCTION(uf_get_agent_rec_from_pnr_info, [](const rt::Args& a) {
    bool group = false;
    return rt::Value(uf_get_agent_rec_from_pnr_info(pnrTextArgument(a, 0), group));
})
RT_REGISTER_FUNCTION(uf_get_if_group_from_pnr_info, [](const rt::Args& a) {
    bool group = a.size() > 1 && !a[1].isNull() && a[1].toBool();
    // Called only for its write to group, which keeps the value seeded above when the display has
    // no "1.".
    uf_get_agent_rec_from_pnr_info(pnrTextArgument(a, 0), group);
    return rt::Value(group);
})
RT_REGISTER_CLASS(PnrRecords)
