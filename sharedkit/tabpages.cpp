/*
 * Fits a tab page's DataWindow to its page and tells whether a refused entry blocks leaving.
 */
#include "sharedkit/tabpages.h"

#include "framework-ext/u_dw.h"

void sk_fill_page(u_dw* dw, int width, int height)
{
    if (!dw)
        return;
    dw->move(0, 0);
    dw->setSize(width, height);
}

bool sk_refuses_leaving(u_dw* dw)
{
    return dw && dw->acceptText() != 1;
}
