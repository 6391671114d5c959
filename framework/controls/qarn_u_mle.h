// The framework's multi-line edit: the framework's constants and
// message-box family on the runtime's multi-line edit, in 9-point "宋体"
// with a lowered border. Every change of the text by the operator raises
// qarn_editchanged, which has no handling here: the window that places the
// edit puts its own there.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/edits.h"

class qarn_u_mle : public rt::ui::MultiLineEdit, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_mle(QObject* parent = nullptr) : rt::ui::MultiLineEdit(parent)
    {
        setSize(494, 360);
        setTabOrder(10);
        setBorder(true);
        setBorderStyle(int(rt::ui::BorderStyle::Lowered));
        setFont(QString::fromUtf8(rt::ui::kDefaultFaceName), -9, 400);
        setTextColor(rt::ui::colors::WindowText);
    }

    Q_INVOKABLE virtual qint32 qarn_editchanged() { return 0; }

    // The runtime's edit-change notification, handed on as qarn_editchanged.
    Q_INVOKABLE qint32 editchanged()
    {
        return raiseAs(this, QStringLiteral("qarn_editchanged"));
    }
};
