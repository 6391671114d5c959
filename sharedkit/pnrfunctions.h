// The parser and the display clean-up routines by name.
//
//   uf_pnr_trans(text, locator, records)  records: a PnrRecords object whose
//       two records receive the display; -1 as the parser refuses, also when
//       the third argument is not a PnrRecords object.
//   uf_del_mid_fgf(text, separator), uf_del_invisible_eng_char(text),
//       uf_del_fgf(text, separator): as in sharedkit/pnrtext.h; a null text
//       gives a null text.
//   uf_pnr_check_week(text), uf_pnr_check_month(text) -> boolean.
//   uf_get_agent_rec_from_pnr_info(text) -> the record locator or "" (as in
//       sharedkit/pnrlinereaders.h). A call by name has no reference
//       argument, so the group flag comes from a second function:
//   uf_get_if_group_from_pnr_info(text [, flag]) -> boolean: the group flag
//       as uf_get_agent_rec_from_pnr_info sets it for the same text; the
//       flag given (false when none) where it leaves the flag unchanged.
//   The code lookups by name are in sharedkit/pnrlookups.h.
#pragma once

#include "runtime/object.h"
#include "sharedkit/pnrrecords.h"

// The two records of one display, handed to uf_pnr_trans by name.
class PnrRecords : public rt::Object {
    Q_OBJECT
public:
    using rt::Object::Object;
    str_pnr pnr;
    str_pnr_fn fn;
};
