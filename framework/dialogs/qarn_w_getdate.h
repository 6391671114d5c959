// The date-range dialog (business code opens it as w_getdate): asks for a
// period given by two dates.
//
// Opened with a text parameter "<start>\r\n<end>", each part a date the
// runtime's date conversion reads, as it stands: a part with blanks or line
// breaks around it (a second CR LF) is not a date here. Answer
// (rt::message()->stringParm()):
// - "确定": "yyyy/mm/dd\r\nyyyy/mm/dd" (four-digit year, "/" separators,
//   whatever mask a descendant gives the fields), once the start does not
//   lie after the end; otherwise an error box and the dialog stays open;
// - "取消" or Esc, a parameter that is not two dates (after the box
//   "打开参数错误！！"), or any other way the dialog closes: "cancel". The
//   answer is set to "cancel" as the dialog opens, so a caller never reads
//   back its own proposal or an earlier answer.
// A field that holds no valid date on "确定" refuses like a start after the
// end.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_em.h"
#include "framework-ext/u_gb.h"
#include "framework-ext/u_st.h"
#include "framework-ext/w_response.h"

class qarn_w_getdate : public w_response {
    Q_OBJECT
public:
    explicit qarn_w_getdate(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    void cb_ok_clicked();
    void cb_cancel_clicked();

    u_em* em_start = nullptr;
    u_em* em_end = nullptr;
    u_st* st_1 = nullptr;
    u_st* st_2 = nullptr;
    u_gb* gb_1 = nullptr;
    u_cb* cb_ok = nullptr;
    u_cb* cb_cancel = nullptr;

protected:
    // A descendant with a layout of its own (the same controls, placed and
    // captioned its way), built in place of qarn_w_getdate.yaml.
    qarn_w_getdate(const QString& layout, QObject* parent);
};
