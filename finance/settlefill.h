// The batch fill of the settlement sheets (airline settlement w_settle_air,
// release settlement w_settle_fang): one sub-range of ticket numbers of the
// last retrieval receives the values of the sheet's fill inputs, in the grid
// only (no SQL, no history: the sheet's save writes them). The two sheets
// differ only in data: the texts, the amounts asked about when 0 and the
// columns written, given as a SettleFillSpec.
//
// fin_settle_fill(spec) runs one fill, in this order, and answers how it
// ended:
//  1. Checks, each failure one box "错误信息" (two-argument form of the
//     asker's message box) and Refused, nothing changed:
//       start or end shorter than 8 characters
//                                           "成批填入票号至少八位！！"
//       start or end holding anything but digits
//                                           "成批填入票号只能由数字组成！！"
//       start and end of different lengths  "成批填入开始票号与结束票号位数必须相符！！"
//       start above end as numbers          "成批填入开始票号必须小于等于结束票号！！"
//       start's length is not the retrieved start's
//                                           "成批填入票号位数不等于检索票号！！"
//       start before the retrieved start or end after the retrieved end, as
//       text                                "成批填入票号不在检索票号范围内！！"
//       the settle price field empty        spec.emptyPriceText
//     Before any retrieval the retrieved start is empty: every fill stops at
//     the fourth check.
//  2. The question "提示信息": spec.confirmFirstLine + "票号起止：\r\n" + code
//     + "-" + start + " -- " + end + "\r\n是否确定填入？" (确定/取消, 取消 the
//     default); 取消 gives Cancelled, nothing changed.
//  3. spec.readAmounts() reads the amounts only now, in the order of
//     spec.questions; each that is null or 0 becomes 0 and its question is
//     asked ("提示信息", 是/否, 否 the default); 否 turns off the writes gated
//     by it. No answer ends the fill.
//  4. The rows: every number from start to end, zero-filled to the start's
//     width, in ascending order. A number held by a shown row with the code
//     (the first such row) is written; one held only by a row the grid's
//     filter hides stops the fill with "票号" + code + "-" + number +
//     "\r\n被过滤掉，请先去掉过滤？" ("错误信息") and Filtered, the rows
//     written before it keeping their values; any other number is passed
//     over silently. The rows are found through one index of the grid's
//     shown and filtered rows by number, built once per fill; only the
//     numbers the grid holds are visited, so a wide range with few rows costs
//     no more than its rows.
//  5. Done: the sheet then disables its fill button and enables its save.
//
// fin_settle_fill_range(asker, grid, code, retrievedStart, retrievedEnd,
// startText, endText): a spec with its range part set as both sheets set it
// (start and end the texts trimmed); the rest as a new spec holds it.
// fin_settle_fill_button(spec, fill, save): a sheet's 填入: fin_settle_fill,
// then on Done the fill button disabled and the save button enabled.
//
// Writing a row: spec.plan(amounts) gives the writes in order; a write whose
// gate question was answered 否 is left out, one whose `when` answers false
// for the row too; `then` runs after the write (the release fill's price
// steps). Values go in as given: nothing is rounded or recomputed here.
#pragma once

#include "runtime/value.h"

#include <QString>
#include <functional>
#include <vector>

class qarn_base;
class u_cb;
class u_dw;

namespace finance {

struct SettleFillWrite {
    QString column;
    rt::Value value;
    int gate = -1;                       // index into questions; -1 always written
    std::function<bool(long row)> when;  // empty: every found row
    std::function<void(long row)> then;  // empty: nothing more
};

enum class SettleFillEnd { Refused, Cancelled, Filtered, Done };

struct SettleFillSpec {
    qarn_base* asker = nullptr;  // whose message box speaks (the fill button)
    u_dw* grid = nullptr;
    QString code;            // the last retrieval's stock code
    QString retrievedStart;  // and its first and last number
    QString retrievedEnd;
    QString start;  // the fill range, trimmed
    QString end;
    bool priceEmpty = false;  // the settle price field holds no value
    QString emptyPriceText;
    QString confirmFirstLine;                             // ends in "\r\n"
    std::vector<QString> questions;                       // asked when the amount is 0
    std::function<std::vector<rt::Value>()> readAmounts;  // one per question
    std::function<std::vector<SettleFillWrite>(const std::vector<rt::Value>&)> plan;
};

// The message of the first failing range check of step 1 (without the
// price check), empty when the range passes.
QString fin_settle_fill_range_fault(const QString& start, const QString& end, const QString& retrievedStart,
                                    const QString& retrievedEnd);

SettleFillEnd fin_settle_fill(const SettleFillSpec& spec);

SettleFillSpec fin_settle_fill_range(qarn_base* asker, u_dw* grid, const QString& code, const QString& retrievedStart,
                                     const QString& retrievedEnd, const QString& startText, const QString& endText);

SettleFillEnd fin_settle_fill_button(const SettleFillSpec& spec, u_cb* fill, u_cb* save);

}  // namespace finance
