/*
 * Lets the operator edit a text together with a record number and one of four type letters,
 * exchanging all three with the caller as one packed string. In that string character 1 is the
 * type, characters 2 to 6 are the record number, and the text starts at character 7. open() takes
 * the string apart and cb_ok_clicked puts it together again, while is_pnr keeps the text that
 * wf_add_string extends. A null mle_1 marks a window whose controls could not be set up.
 */
#include "sales/w_pnr_trans.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/events.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "runtime/units.h"

#include <algorithm>

RT_REGISTER_CLASS(w_pnr_trans)

namespace {

const QString kPnrCancel = QStringLiteral("cancel");
const QString kPnrNoRecord = QStringLiteral("#####");

}  // namespace

w_pnr_trans::w_pnr_trans(QObject* parent) : w_response(parent)
{
    if (createControls(QStringLiteral("w_pnr_trans")) != 1)
        return;  // reported as a system error; open() then answers "cancel"
#define PNR_CONTROL(name) name = control<std::remove_pointer_t<decltype(name)>>(QStringLiteral(#name))
    PNR_CONTROL(gb_1);
    PNR_CONTROL(sle_1);
    PNR_CONTROL(mle_1);
    PNR_CONTROL(rb_a);
    PNR_CONTROL(rb_b);
    PNR_CONTROL(rb_c);
    PNR_CONTROL(rb_d);
    PNR_CONTROL(cb_ok);
    PNR_CONTROL(cb_erase);
    PNR_CONTROL(cb_cancel);
#undef PNR_CONTROL
    // One missing control makes the whole window unusable. Clearing mle_1 records that, since
    // open(), ue_resize() and wf_add_string() test only this field.
    if (!gb_1 || !sle_1 || !mle_1 || !rb_a || !rb_b || !rb_c || !rb_d || !cb_ok || !cb_erase || !cb_cancel) {
        mle_1 = nullptr;
        return;
    }
    rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &w_pnr_trans::cb_ok_clicked);
    rt::bindEvent(cb_cancel, QStringLiteral("clicked"), this, &w_pnr_trans::cb_cancel_clicked);
    rt::bindEvent(cb_erase, QStringLiteral("clicked"), this, &w_pnr_trans::cb_erase_clicked);
}

qint32 w_pnr_trans::open()
{
    w_response::open();
    rt::Message* message = rt::message();
    is_pnr = message ? message->stringParm() : QString();
    if (!mle_1) {
        rt::ui::closeWithReturn(this, kPnrCancel);
        return 0;
    }
    // Any first character other than A, B or C, and an empty parameter too, selects rb_d.
    const QString type = rt::upper(rt::left(is_pnr, 1));
    u_rb* chosen = type == QLatin1String("A")   ? rb_a
                   : type == QLatin1String("B") ? rb_b
                   : type == QLatin1String("C") ? rb_c
                                                : rb_d;
    chosen->setChecked(true);
    // Takes characters 2 to 6: from bab123hk1 the left six are bab123 and the right five of those
    // ab123, shown as AB123.
    const QString record = rt::upper(rt::right(rt::left(is_pnr, 6), 5));
    sle_1->setText(record == kPnrNoRecord ? QString() : record);
    // From here on is_pnr holds only the text; positions count from 1, so 7 skips the letter and
    // the record number.
    is_pnr = rt::mid(is_pnr, 7);
    mle_1->setText(is_pnr);
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    return 0;
}

qint32 w_pnr_trans::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_response::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

void w_pnr_trans::ue_resize()
{
    if (!mle_1)
        return;
    const int height = workSpaceHeight();
    mle_1->move(10, 90);
    // The 210 units are the 90 above the box and the 120 of the strip below: a workspace 1000 high
    // gives a box of 790 that ends at 880.
    mle_1->setSize(std::max(0, workSpaceWidth() - 20), std::max(0, height - 210));
    // The strip under the box: the frame, the radio buttons 44 units and the
    // buttons 36 units below its top, which is 120 units above the foot of
    // the workspace, or the first pixel under the box when the box's
    // position and height, each rounded to pixels on its own, reach lower.
    const int below = rt::pixelsToUnitsY(rt::unitsToPixelsY(90) + rt::unitsToPixelsY(mle_1->height()));
    const int strip = std::max({0, height - 120, below});
    gb_1->setY(strip);
    for (u_rb* rb : {rb_a, rb_b, rb_c, rb_d})
        rb->setY(strip + 44);
    for (u_cb* cb : {cb_ok, cb_erase, cb_cancel})
        cb->setY(strip + 36);
}

void w_pnr_trans::wf_add_string(const QString& as_pnr)
{
    // Blank text is replaced and not extended, so its blanks don't end up in front of the
    // addition.
    if (is_pnr.isNull() || rt::trim(is_pnr).isEmpty())
        is_pnr = as_pnr;
    else
        is_pnr += as_pnr;
    if (mle_1)
        mle_1->setText(is_pnr);
}

void w_pnr_trans::cb_ok_clicked()
{
    QString record = sle_1->text();
    if (record.isNull() || rt::trim(record).isEmpty()) {
        // The filler is five characters long, so the text still starts at character 7 when no
        // record number is given.
        record = kPnrNoRecord;
    } else if (rt::len(rt::trim(record)) != 5) {
        cb_ok->of_messagebox(QStringLiteral("提示信息"),
                             QStringLiteral("记录编号非为五位字符，请修改！\r\n或将其设为空！"), rt::Icon::Question);
        // The window stays open with the focus on the record number, so that it can be corrected.
        sle_1->setFocus();
        return;
    }
    QString type;
    if (rb_a->isChecked())
        type = QStringLiteral("A");
    else if (rb_b->isChecked())
        type = QStringLiteral("B");
    else if (rb_c->isChecked())
        type = QStringLiteral("C");
    else if (rb_d->isChecked())
        type = QStringLiteral("D");
    // With rb_a checked, record AB123 and text hk1, the answer is AAB123HK1.
    const QString answer = type.isEmpty() ? QString("") : type + record + rt::upper(mle_1->text());
    rt::ui::closeWithReturn(this, answer);
}

void w_pnr_trans::cb_cancel_clicked() { rt::ui::closeWithReturn(this, kPnrCancel); }

void w_pnr_trans::cb_erase_clicked()
{
    mle_1->setText(QString(""));
    // Cleared along with the box, or the next wf_add_string would bring the erased text back. The
    // chosen type stays.
    is_pnr = QString("");
    sle_1->setText(QString(""));
    mle_1->setFocus();
}
