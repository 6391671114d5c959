// The pages of the business sheets' tabs.
//
// sk_fill_page(dw, width, height): the DataWindow at 0, 0 over the whole of
// its page (sizes in layout units, as the page's resize gives them); a null
// DataWindow is passed over.
//
// sk_refuses_leaving(dw): true when the page whose DataWindow is `dw` may not
// be left because its pending entry is refused (AcceptText fails); false for
// a null DataWindow. A tab's selectionchanging answers 1 (stay) then.
#pragma once

class u_dw;

void sk_fill_page(u_dw* dw, int width, int height);
bool sk_refuses_leaving(u_dw* dw);
