// The runtime's combo box: the drop-down list control's and a DataWindow
// cell's code list. Its list opens at least as wide as its widest entry
// (and the scroll bar, when the entries pass the lines it shows), up to the
// available width of the screen it opens on, and on that screen; a list
// that takes typing opens so too (Qt's own opens only as wide as its box
// and cuts a longer entry).
// Private to the runtime (rt::ui::internal, hidden: exported by no library).
#pragma once

#include <QComboBox>

#pragma GCC visibility push(hidden)

namespace rt::ui::internal {

class ListComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override;
};

}  // namespace rt::ui::internal

#pragma GCC visibility pop
