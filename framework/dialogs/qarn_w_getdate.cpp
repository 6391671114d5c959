#include "framework/dialogs/qarn_w_getdate.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/datetime.h"
#include "runtime/events.h"
#include "runtime/format.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"

namespace {

const QString kSeparator = QStringLiteral("\r\n");

QString answerForm(const QDate& d) { return rt::formatValue(rt::Value(d), QStringLiteral("yyyy/mm/dd")); }

// A part of the proposal is a date as it stands: the conversion skips blanks
// and line breaks around a date, so a part with any (a second CR LF at the
// end of the proposal) is refused here before it reaches the conversion.
bool isDatePart(const QString& part) { return part == part.trimmed() && rt::isDate(part); }

}  // namespace

qarn_w_getdate::qarn_w_getdate(QObject* parent) : qarn_w_getdate(QStringLiteral("qarn_w_getdate"), parent) {}

qarn_w_getdate::qarn_w_getdate(const QString& layout, QObject* parent) : w_response(parent)
{
    // The controls and their places: qarn_w_getdate.yaml, or a descendant's.
    if (createControls(layout) != 1)
        return;   // reported as a system error; open() then closes the dialog
    em_start = control<u_em>(QStringLiteral("em_start"));
    em_end = control<u_em>(QStringLiteral("em_end"));
    st_1 = control<u_st>(QStringLiteral("st_1"));
    st_2 = control<u_st>(QStringLiteral("st_2"));
    gb_1 = control<u_gb>(QStringLiteral("gb_1"));
    cb_ok = control<u_cb>(QStringLiteral("cb_ok"));
    cb_cancel = control<u_cb>(QStringLiteral("cb_cancel"));
    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(cb_ok, clicked, this, &qarn_w_getdate::cb_ok_clicked);
    rt::bindEvent(cb_cancel, clicked, this, &qarn_w_getdate::cb_cancel_clicked);
}

qint32 qarn_w_getdate::open()
{
    w_response::open();
    rt::Message* message = rt::message();
    const QString parameter = message ? message->stringParm() : QString();
    if (message)
        message->setStringParm(qarn_cancel);  // the answer of every close but "确定"
    if (!em_start || !cb_ok) {
        rt::ui::closeWithReturn(this, qarn_cancel);
        return 0;
    }
    const qsizetype p = parameter.indexOf(kSeparator);
    const QString startText = p < 0 ? QString() : parameter.left(p);
    const QString endText = p < 0 ? QString() : parameter.mid(p + kSeparator.size());
    if (p < 0 || !isDatePart(startText) || !isDatePart(endText)) {
        of_messagebox(QStringLiteral("错误信息"), QStringLiteral("打开参数错误！！"));
        rt::ui::closeWithReturn(this, qarn_cancel);
        return 0;
    }
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    em_start->setText(answerForm(rt::date(startText)));
    em_end->setText(answerForm(rt::date(endText)));
    cb_ok->setFocus();
    return 0;
}

void qarn_w_getdate::cb_ok_clicked()
{
    const rt::Value start = rt::date(rt::Value(em_start->text()));
    const rt::Value end = rt::date(rt::Value(em_end->text()));
    if (start.isNull() || end.isNull() || start.toDate() > end.toDate()) {
        of_messagebox(QStringLiteral("错误信息"), QStringLiteral("开始日期不能晚于结束日期！！"));
        return;
    }
    rt::ui::closeWithReturn(this, answerForm(start.toDate()) + kSeparator + answerForm(end.toDate()));
}

void qarn_w_getdate::cb_cancel_clicked() { rt::ui::closeWithReturn(this, qarn_cancel); }
