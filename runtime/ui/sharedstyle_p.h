// One style object of a kind for all the widgets that draw with it: made at
// first use over the application's style, kept until the application goes.
// Private to the runtime (rt::ui::internal, hidden: exported by no library).
#pragma once

#include <QApplication>
#include <QPointer>
#include <QStyle>

#pragma GCC visibility push(hidden)

namespace rt::ui::internal {

template <class Style> QStyle* sharedStyle()
{
    static QPointer<Style> style;
    if (!style) {
        style = new Style;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace rt::ui::internal

#pragma GCC visibility pop
