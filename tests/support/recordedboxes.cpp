/*
 * Routes the runtime's message boxes to a lambda that holds this, so the destructor must empty the
 * hook.
 */
#include "recordedboxes.h"

#include "runtime/ui/messagebox.h"

namespace testsupport {

RecordedBoxes::RecordedBoxes()
{
    rt::ui::setMessageBoxHook([this](const rt::ui::MessageBoxRequest& r) {
        boxes << r.title + QLatin1Char('|') + r.text;
        return 1;
    });
}

RecordedBoxes::~RecordedBoxes() { rt::ui::setMessageBoxHook({}); }

}  // namespace testsupport
