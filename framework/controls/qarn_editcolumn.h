// An edit whose text a window stores in a DataWindow column (a remark, a
// code typed above a grid and set into its rows) takes at most what that
// column holds, counted as the column's own cells count it
// (runtime/dw/datastore.h, "Texts that fit"):
//   - its character limit is the column's width (DataStore::textWidth():
//     characters, a multi-line edit's line break two, as stored);
//   - its byte limit (GBK) becomes the column's edit limit when the column
//     gives one narrower than the edit's own (the cell takes no more);
// so what the clerk types or pastes past it keeps what fits
// (runtime/ui/edits.h), and a paste, a drop or the selection that was cut
// is told naming the edit by its label as it reads, else by the column's
// caption (the edit's fieldCaption). A refusal of the column's value that
// still comes (a text set by code, measured by the update's fit check or
// refused by the database: qarn_n_cst_dberrorlog::unfitText) names the
// field as the clerk sees it: a column without a caption of its own (no
// tag, no header or label "<column>_t"; a hidden list's) takes `caption`,
// the edit's label as it reads (line breaks, blanks and a trailing colon
// dropped), as its tag (DataStore::columnCaption()). A column with a
// caption keeps it: the clerk sees it over the column's cells.
// An editable drop-down list whose edit field takes a code of the column
// (a ticket code typed to pick its airline) takes the same limits, as its
// edit field counts them (runtime/ui/lists.h); the items it offers and the
// text of an item chosen stand whole.
// Call it once the store holds its object, again after the object is set
// anew. Answers 1; -1, nothing changed, when `column` is no text column of
// the store's object with a width.
#pragma once

#include <QString>
#include <QtGlobal>

namespace rt::dw {
class DataStore;
}
namespace rt::ui {
class DropDownListBox;
class SingleLineEdit;
class MultiLineEdit;
}  // namespace rt::ui

qint32 qarn_fit_edit_to_column(rt::ui::SingleLineEdit& edit, rt::dw::DataStore& ds, const QString& column,
                               const QString& caption);
qint32 qarn_fit_edit_to_column(rt::ui::MultiLineEdit& edit, rt::dw::DataStore& ds, const QString& column,
                               const QString& caption);
qint32 qarn_fit_edit_to_column(rt::ui::DropDownListBox& list, rt::dw::DataStore& ds, const QString& column,
                               const QString& caption);
