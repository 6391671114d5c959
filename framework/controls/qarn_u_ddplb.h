// The framework's drop-down picture list box: the framework's constants and
// message-box family on the runtime's drop-down picture list box, 247 x 228
// (the dropped list included), tab order 10, a vertical
// scroll bar, 9-point "宋体" in the window-text colour, and one stock
// picture, "Custom039!", for its items.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/lists.h"

class qarn_u_ddplb : public rt::ui::DropDownPictureListBox, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_ddplb(QObject* parent = nullptr) : rt::ui::DropDownPictureListBox(parent)
    {
        setSize(247, 228);
        setTabOrder(10);
        setVScrollBar(true);
        setTextColor(rt::ui::colors::WindowText);
        setFont(QString::fromUtf8(rt::ui::kDefaultFaceName), -9, 400);
        addPicture(QStringLiteral("Custom039!"));
        setPictureMaskColor(rt::ui::colors::Transparent);
    }
};
