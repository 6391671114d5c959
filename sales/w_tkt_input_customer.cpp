// The sale entry's customer number: the entry sle_co_no, the finder cb_co_no
// ("&G 公司查找") and the fill cb_co_no_fill ("&F 填充所有票"), which writes
// the number into every passenger row and the customer's salesman into row
// 1 of the face in front. The number is used trimmed and upper-cased (the
// entry keeps its text as typed) and reaches SQL only as a bound value;
// values are set with SetItem, so no grid's item check runs and nothing is
// saved here.
#include "sales/u_tkt_face.h"
#include "sales/w_tkt_input.h"

#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"

void w_tkt_input::cb_co_no_constructor() {}

void w_tkt_input::cb_co_no_fill_constructor() { cb_co_no_fill->setEnabled(false); }

qint32 w_tkt_input::sle_co_no_qarn_editchanged()
{
    cb_co_no_fill->setEnabled(true);
    return 0;
}

qint32 w_tkt_input::sle_co_no_modified()
{
    cb_co_no_fill->setFocus();
    return 0;
}

void w_tkt_input::cb_co_no_clicked()
{
    const QString current = rt::upper(rt::trim(sle_co_no->text()));
    if (rt::message())
        rt::message()->setStringParm(QStringLiteral("cancel"));  // no stale answer if the finder cannot open
    rt::ui::openWithParm(QStringLiteral("w_find_co_no"), rt::Value(current));
    const QString answer = rt::message() ? rt::message()->stringParm() : QString();
    if (answer.isNull() || answer == QLatin1String("cancel"))
        return;
    sle_co_no->setText(answer);
    cb_co_no_fill->setEnabled(true);
}

void w_tkt_input::cb_co_no_fill_clicked()
{
    if (dw_pass->rowCount() < 1) {
        of_messagebox(QStringLiteral("提示信息"), QStringLiteral("乘客票号中没有行？"));
        return;
    }
    const QString number = rt::upper(rt::trim(sle_co_no->text()));
    if (!number.isEmpty()) {
        const rt::Value salesman = u_tkt_face::uf_salesman(number);
        for (long row = 1; row <= dw_pass->rowCount(); ++row)
            dw_pass->setItem(row, QStringLiteral("co_no"), rt::Value(number));
        u_dw* face = tab_face ? tab_face->uf_face(tab_face->uf_get_index()) : nullptr;
        if (face && face->rowCount() >= 1)
            face->setItem(1, QStringLiteral("emp_no_sales"), salesman);
    }
    cb_co_no_fill->setEnabled(false);
}
