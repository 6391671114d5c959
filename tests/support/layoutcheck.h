// The layout walker: what a clerk would see wrong on a window as it stands
// on screen, as one text per fault ("<control>: what"), empty when none.
// It walks the window's controls at every depth (tab pages, group boxes,
// user objects), only those shown, and finds:
// - a control that reaches outside the area of the control or window it is
//   placed into (one pixel of slack);
// - two controls of one parent that overlap (a group box frames others and
//   counts for none; a tab's pages share its area);
// - a caption (static text, button, check box, radio button, group box,
//   tab header) wider than its control, so it would be cut.
// Each area runs it on its windows after they open, at their opening size
// and after a resize when the window lays itself out:
//
//     EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
#pragma once

#include <QStringList>

namespace rt::ui {
class Visual;
}

namespace testsupport {

QStringList layoutFaults(const rt::ui::Visual* window);

// The documentation's picture of a window: when the environment names a
// folder in TICKETRY_SCREENSHOTS, the window as drawn (a sheet with its
// frame and title bar) is saved there as `fileName` (PNG); otherwise
// nothing happens. A test calls it once its window shows the fixture's data:
//     TICKETRY_SCREENSHOTS=$PWD/docs build/bin/<area>_tests --gtest_filter=...
void screenshot(const rt::ui::Visual* window, const QString& fileName);

}  // namespace testsupport
