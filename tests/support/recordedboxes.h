// The platform's message boxes recorded while one of these lives: each box
// the program would show is kept as "title|text" in `boxes` and answered 1
// (its first button), in place of a window; the real box again once it
// goes. For tests of bare controls, and beside a sheet fixture, which
// records the framework's boxes, not these (a cut paste's box is one).
// Its header names no runtime type, so a test file that opens the runtime's
// namespace may use it beside the framework's headers.
#pragma once

#include <QStringList>

namespace testsupport {

class RecordedBoxes {
public:
    RecordedBoxes();
    ~RecordedBoxes();
    RecordedBoxes(const RecordedBoxes&) = delete;
    RecordedBoxes& operator=(const RecordedBoxes&) = delete;

    QStringList boxes;
};

}  // namespace testsupport
