/*
 * Both copies work the same way: a describe function bound to the source is run over one shared
 * table of settings, the answers become a single Modify text, and the target takes that text in
 * one call. Only the direction differs, and the copy out of the control appends the column
 * geometry. Nothing is remembered between calls but the bound control.
 */
#include "framework/dwservices/qarn_n_cst_dwsvr_printpreview.h"

#include "framework/dwservices/qarn_dwlayout.h"
#include "framework/dw/qarn_u_dw.h"

namespace {

// Each row gives the text before a value, the property to ask for and the text after the value.
// The blanks between settings come from these texts: a zoom of 120 gives DataWindow.zoom='120' and
// a blank. A row with an empty closing text needs the next row to begin with a blank.
const qarn_dwlayout_piece kPrintAttributes[] = {
    {"DataWindow.zoom='", "DataWindow.zoom", "' "},
    {" DataWindow.Print.Quality='", "DataWindow.Print.Quality", "' "},
    {" DataWindow.Print.Prompt=", "DataWindow.Print.Prompt", ""},
    {" DataWindow.Print.Preview.Zoom='", "DataWindow.Print.Preview.Zoom", "'"},
    {" DataWindow.Print.Preview.Rulers=", "DataWindow.Print.Preview.Rulers", ""},
    {" DataWindow.Print.Preview.Buttons=", "DataWindow.Print.Preview.Buttons", ""},
    {" DataWindow.Print.Preview=", "DataWindow.Print.Preview", ""},
    {" DataWindow.Print.Paper.Source='", "DataWindow.Print.Paper.Source", "' "},
    {" DataWindow.Print.Paper.Size='", "DataWindow.Print.Paper.Size", "' "},
    {" DataWindow.Print.Page.RangeInclude='", "DataWindow.Print.Page.RangeInclude", "' "},
    {" DataWindow.Print.Page.Range='", "DataWindow.Print.Page.Range", "' "},
    {" DataWindow.Print.Orientation= '", "DataWindow.Print.Orientation", "'"},
    {" DataWindow.Print.Margin.Top='", "DataWindow.Print.Margin.Top", "'"},
    {" DataWindow.Print.Margin.Right='", "DataWindow.Print.Margin.Right", "'"},
    {" DataWindow.Print.Margin.Left='", "DataWindow.Print.Margin.Left", "'"},
    {" DataWindow.Print.Margin.Bottom='", "DataWindow.Print.Margin.Bottom", "'"},
    {" DataWindow.Print.FileName='", "DataWindow.Print.FileName", "'"},
    {" DataWindow.Print.Duplex='", "DataWindow.Print.Duplex", "' "},
    {" DataWindow.Print.DocumentName='", "DataWindow.Print.DocumentName", "'"},
    {" DataWindow.Print.Copies='", "DataWindow.Print.Copies", "'"},
    {" DataWindow.Print.Columns.Width='", "DataWindow.Print.Columns.Width", "'"},
    {" DataWindow.Print.Columns='", "DataWindow.Print.Columns", "'"},
    {" DataWindow.Print.Color='", "DataWindow.Print.Color", "' "},
    {" DataWindow.Print.Collate=", "DataWindow.Print.Collate", ""},
    {" DataWindow.Print.Buttons=", "DataWindow.Print.Buttons", ""},
};

// The returned function holds the bare pointer, so it must not outlive dw; both copies use it only
// within their own call.
qarn_dwlayout_describe describer(const rt::ui::DataWindow* dw)
{
    return [dw](const QString& property) { return dw->describe(property); };
}

}  // namespace

void qarn_n_cst_dwsvr_printpreview::of_read_printpreview_att(rt::ui::DataWindow* adw)
{
    if (!idw_parent || !adw)
        return;
    const qarn_dwlayout_describe describe = describer(idw_parent);
    QString command = qarn_dwlayout_pieces(describe, kPrintAttributes);
    // Columns are counted on the control's object, not on adw's.
    command += qarn_dwlayout_columnpieces(describe, qarn_dwlayout_columncount(idw_parent->dataObject()));
    adw->modify(command, rt::dw::DataStore::layoutFilter());
}

void qarn_n_cst_dwsvr_printpreview::of_write_printpreview_att(rt::ui::DataWindow* adw)
{
    if (!idw_parent || !adw)
        return;
    idw_parent->modify(qarn_dwlayout_pieces(describer(adw), kPrintAttributes), rt::dw::DataStore::layoutFilter());
}
