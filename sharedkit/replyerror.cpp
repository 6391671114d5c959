/*
 * Tells whether a reply contains one of the error texts listed in the rows of dw_rtn_error,
 * ignoring case. Each call builds, retrieves and destroys its own datastore, so changed rows take
 * effect at the next call.
 */
#include "sharedkit/replyerror.h"

#include "framework-ext/n_ds.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "shell/orvex_globals.h"

bool uf_check_rtn_error(const QString& as_buf)
{
    if (as_buf.isNull())
        return false;
    n_ds* lds_rtn_error = rt::create<n_ds>();
    if (!lds_rtn_error)
        return false;
    lds_rtn_error->setDataObject(QStringLiteral("dw_rtn_error"));
    lds_rtn_error->of_settransobject(sqlca.data());
    lds_rtn_error->of_retrieve();
    const QString reply = rt::upper(as_buf);
    bool found = false;
    for (long row = 1; row <= lds_rtn_error->rowCount() && !found; ++row) {
        const rt::Value value = lds_rtn_error->getItem(row, QStringLiteral("rtn_value"));
        if (value.isNull())
            continue;
        const QString text = rt::upper(rt::trim(value.toString()));
        // An empty text is contained in every string, so a blank row would mark every reply as an
        // error.
        found = !text.isEmpty() && reply.contains(text);
    }
    rt::destroy(lds_rtn_error);
    return found;
}

RT_REGISTER_FUNCTION(uf_check_rtn_error, [](const rt::Args& a) {
    return rt::Value(!a.empty() && !a[0].isNull() && uf_check_rtn_error(a[0].toString()));
})
