// The framework's rich-text edit: the framework's constants and message-box
// family on the runtime's rich-text edit, with a lowered border.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/edits.h"

class qarn_u_rte : public rt::ui::RichTextEdit, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_rte(QObject* parent = nullptr) : rt::ui::RichTextEdit(parent)
    {
        setSize(1006, 600);
        setTabOrder(10);
        setBorder(true);
        setBorderStyle(int(rt::ui::BorderStyle::Lowered));
        setVScrollBar(true);
    }
};
