// The allocation dialog's answers: "&O 确定" (cb_ok) and "&C 取消" (cb_cancel).
#include "sales/w_tkt_mulit_hd.h"

// Still to be built: the allocation written back into the caller's
// datastore, the sale entry's Tag, the closing with the answer.
void w_tkt_mulit_hd::cb_ok_clicked() {}

void w_tkt_mulit_hd::cb_cancel_clicked() {}
