// The core of the sale entry's new-sale saves (ue_save: one ticket per
// passenger; ue_save_lc: conjunction sets). A save describes its tickets as
// plans and hands them to sales_store_sale, which writes them in one
// transaction on sqlca (rt::TransactionScope):
//   1. numbers: one block of flow numbers (counter 3) for all tickets, and
//      one block of set numbers (counter 4) when tickets belong to sets,
//      drawn at once (uf_get_sys_cs_block);
//   2. stock: each ticket's stock row marked sold ("S", its flow number) by
//      UPDATEs that compare the status as read ("N"; one per 100 tickets): a
//      row not updated (sold, voided or gone meanwhile, or one ticket twice
//      in the sale) fails the whole save, naming the ticket's code and number;
//   3. rows: one tick_saled row per ticket, a copy of row 1 of the face
//      control with flow_id, passenger, co_no, tkt_id, air_code3, tkt_no,
//      tkt_type from the ticket's passenger row (and conj_tkt_id, conj_id_sub
//      for a set; co_no as its check looked it up, sales_co_no_key in
//      sales/ticketcheck.h), through a datastore on the face's own DataWindow object;
//      the ticket's segments (copies of its dw_seg rows under its flow number,
//      seg_id kept or renumbered from 1) through one on dw_tkt_seg. The two
//      datastores are children of the face control and of dw_seg, made on
//      the first save and emptied after each;
//   4. the sale-state columns (sales/salestate.h);
//   5. history: per ticket pf_tkt_log "INS", then pf_tkt_status_log "SALE"
//      (the operator, a null fourth value);
//   6. one checked commit.
// Any failure rolls everything back (the numbers drawn included) before it is
// reported under "错误信息" (a datastore's database error by the framework's
// own handler, a draw by the counter's own message; a statement that another
// program's writing stopped as "数据库正忙（其他程序正在写入），本次销售未保存，
// 请稍后再保存！！", sharedkit/dbbusy.h) and gives -1; nothing on the sheet
// changes. After the commit: 0, the plans hold their flow numbers,
// and every dw_seg row holds the last ticket's flow number (unless told not
// to). The success
// message is the caller's.
// Only rows of the grids' primary buffers are read (a filter holds the rest
// back).
#pragma once

#include "runtime/value.h"

#include <QString>
#include <vector>

class u_dw;

struct SaleTicketPlan {
    long passRow = 0;               // dw_pass row: passenger, customer and ticket
    long segFirst = 1;              // the dw_seg rows the ticket carries
    long segLast = 0;               // (segLast < segFirst: none)
    bool renumberSegments = false;  // seg_id 1, 2 ... within the ticket
    int conjSet = -1;               // the ticket's set (0, 1 ... in drawing order); -1: none
    qint32 conjIdSub = 0;           // its place in the set (written only in a set)
    long coRow = 0;                 // dw_pass row of the customer number (0: passRow)
    // Filled by the save:
    qint32 flowId = 0;
    qint32 conjTktId = 0;
};

// dw_pass, dw_seg and the face control of the page; -1 or 0 as above.
// markSegmentGrid false leaves dw_seg's flow_id alone after the commit (the
// conjunction save never writes into the segment grid).
qint32 sales_store_sale(u_dw* face, u_dw* pass, u_dw* seg, std::vector<SaleTicketPlan>& plans,
                        bool markSegmentGrid = true);

// The operator's employee number (gnv_app), empty without one.
QString sales_operator();
