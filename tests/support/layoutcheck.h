// The layout walker: what a clerk would see wrong on a window as it stands
// on screen, as one text per fault ("<control>: what"), empty when none.
// It walks the window's controls at every depth (tab pages, group boxes,
// user objects), only those shown, and finds:
// - a control that reaches outside the area of the control or window it is
//   placed into (one pixel of slack);
// - two controls of one parent that overlap (a group box frames others and
//   counts for none; a tab's pages share its area);
// - a group box's title drawn over a control (its characters' ink, where
//   the style puts the title);
// - a caption (static text, button, check box, radio button, group box,
//   tab header) wider than its control, or a static text whose lines are
//   taller than it, so it would be cut;
// - an input (single- and multi-line edit, edit mask, drop-down list) whose
//   layout gives it a border, drawn without a visible frame: on each side
//   the pixels along its edge stand out from what lies around it;
// - an input too narrow for the longest value it accepts, typed into it:
//   an edit mask (a ticket number, a date, an amount) filled in every place
//   with the widest character the place takes (its own text put back
//   after), so the line edit would scroll and cut the value's start; a
//   drop-down list too narrow for one of its entries. Values of free length
//   (codes, routes, names, remarks) scroll as they are typed and are not;
// - a text to read (a display-only multi-line edit, as a message box's)
//   whose lines do not all show in its area (cut, or below the fold);
// - in a DataWindow control shown, on its object as laid out (the first
//   row, or the bands alone when it has none): a text object cut (its lines
//   wider or taller than its box), two texts whose characters overlap, a
//   text drawn over a column (a column with a border counts with its box,
//   one without with what it draws), a column with a border drawn without
//   a visible frame, a date or time, a code table's entry or the longest
//   value of an edit-mask column (typed as above) that does not fit its
//   column as the column formats it, and the current cell's editor (the
//   DataWindow's own) without the column's frame around it, too narrow for
//   that longest value or, for a drop-down list, for one of its entries;
//   and, for a drop-down DataWindow column, its list as the drop-down draws
//   it: a text, column or computed field whose characters reach outside its
//   row or its heading.
// Each area runs it on its windows after they open, at their opening size
// and after a resize when the window lays itself out:
//
//     EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
//
// dataWindowEditorFaults puts the editor on every column of the first row
// that takes one, in turn, and checks it there (the current cell is put
// back); layoutFaults checks the editor only where it stands.
#pragma once

#include <QStringList>

namespace rt::ui {
class DataWindow;
class Visual;
}

namespace testsupport {

QStringList layoutFaults(const rt::ui::Visual* window);
QStringList dataWindowEditorFaults(rt::ui::DataWindow* dw);

// The fonts the layouts name, each installed (a layout measured in a stand-in
// font proves nothing): "" when they are, else the first missing, named.
QString missingLayoutFont();

// The documentation's picture of a window: when the environment names a
// folder in TICKETRY_SCREENSHOTS, the window as drawn (a sheet with its
// frame and title bar) is saved there as `fileName` (PNG); otherwise
// nothing happens. A test calls it once its window shows the fixture's data:
//     TICKETRY_SCREENSHOTS=$PWD/docs build/bin/<area>_tests --gtest_filter=...
void screenshot(const rt::ui::Visual* window, const QString& fileName);

}  // namespace testsupport
