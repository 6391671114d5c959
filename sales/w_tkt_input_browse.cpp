// The sale entry's browse-and-modify, "&B 浏览修改" (cb_bws): a period asked
// through w_get_date (proposed: the week up to the server's date), the sold
// tickets of that period listed in w_tkt_input_bws, and the chosen ticket
// loaded for change: its face on the page of its kind, its segments and one
// passenger row; then the sheet is in browse-and-modify mode, the sale as
// loaded being the clean one closing compares with.
//
// The list only picks a flow number: the sale row is read again as it is
// stored now, and everything the sheet shows of it comes from that row (the
// page by its kind, read again on another page when the kind changed since
// the list was read; the passenger row's name, customer, ticket, kind and
// place in its conjunction set; il_tkt_id_old, its stock key, and
// is_tkt_status_old, that stock row's status as read now), so a sale
// changed by another clerk meanwhile is neither shown nor written back as
// the list had it. The place (联程序号, "第2张" for a set's second ticket, a
// ticket of no set "第1张") is shown and cannot be changed here: the save
// keeps the ticket's place and set as stored.
//
// What the sheet keeps when the load does not happen:
// - the period cancelled or not two dates yyyy/mm/dd (read strictly), or the
//   list cancelled: nothing changes, il_tkt_id_old included (it is set only
//   when a ticket is chosen and loaded);
// - a chosen ticket whose kind fits no face page, or whose face row is gone:
//   refused with a message naming its flow number, and nothing changes. The
//   face row is read into a datastore of its own first and put on the page
//   only when it is there, so the sheet never enters the mode over a face
//   that is not the ticket's.
#include "sales/u_tkt_face.h"
#include "sales/w_tkt_input.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_ds.h"
#include "framework/app/qarn_globals.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "sharedkit/queryperiod.h"
#include "shell/orvex_globals.h"
#include "shell/serverclock.h"

#include <memory>

namespace {

constexpr auto kBwsTitle = "提示信息";
constexpr auto kBwsDateForm = "yyyy/MM/dd";

struct BwsStoreDeleter {
    void operator()(n_ds* store) const { rt::destroy(store); }
};
using BwsStore = std::unique_ptr<n_ds, BwsStoreDeleter>;

BwsStore bwsStore(const QString& dataObject)
{
    BwsStore store(rt::create<n_ds>());
    if (store) {
        store->setDataObject(dataObject);
        store->of_settransobject(sqlca.data());
    }
    return store;
}

// A date written exactly yyyy/mm/dd; an invalid date otherwise.
QDate bwsDate(const QString& text)
{
    const QDate date = QDate::fromString(text, QLatin1String(kBwsDateForm));
    return date.isValid() && date.toString(QLatin1String(kBwsDateForm)) == text ? date : QDate();
}

// The face page of a ticket kind (upper-cased): 0 when no page fits.
int bwsPage(const QString& type, const QString& id)
{
    if (type == QLatin1String("A"))
        return 5;
    if (type == QLatin1String("B"))
        return id == QLatin1String("D") ? 2 : id == QLatin1String("I") ? 4 : 0;
    if (type == QLatin1String("P"))
        return id == QLatin1String("D") ? 1 : id == QLatin1String("I") ? 3 : 0;
    return 0;
}

QString bwsText(n_ds* store, long row, const char* column)
{
    const rt::Value value = store->getItem(row, QString::fromLatin1(column));
    return value.isNull() ? QString() : value.toString();
}

}  // namespace

void w_tkt_input::cb_bws_clicked()
{
    BwsStore list = bwsStore(QStringLiteral("dw_tkt_input_bws"));
    if (!list || !rt::message())
        return;

    // The period: the week up to the server's date, as the operator changes it.
    const QDate today = of_get_dt().date();
    QDate from = today.addDays(-7);
    if (rt::isValid(gnv_app.data()) && gnv_app->inv_appbase)
        from = gnv_app->inv_appbase->of_get_date(today, QStringLiteral("w"), -1);
    rt::message()->setStringParm(QStringLiteral("cancel"));  // no stale answer if the prompt cannot open
    rt::ui::openWithParm(QStringLiteral("w_get_date"),
                         rt::Value(from.toString(QLatin1String(kBwsDateForm)) + QStringLiteral("\r\n")
                                   + today.toString(QLatin1String(kBwsDateForm))));
    const QString period = rt::trim(rt::message()->stringParm());
    if (period == QLatin1String("cancel"))
        return;
    const qsizetype cut = period.indexOf(QLatin1String("\r\n"));
    if (cut < 0)
        return;
    const QDate start = bwsDate(period.left(cut));
    const QDate end = bwsDate(period.mid(cut + 2));
    if (!start.isValid() || !end.isValid())
        return;

    list->of_retrieve(rt::Value(sk_day_start(start)), rt::Value(sk_day_end(end)));
    rt::message()->setStringParm(QStringLiteral("cancel"));
    rt::ui::openWithParm(QStringLiteral("w_tkt_input_bws"), rt::Value(static_cast<rt::Object*>(list.get())));
    if (rt::trim(rt::message()->stringParm()) != QLatin1String("ok"))
        return;
    const long chosen = list->getSelectedRow(0);
    if (chosen < 1)
        return;

    // Only the flow number is taken from the list, which shows the period as
    // it was read: what the sheet shows and the save compares and writes back
    // is the sale row as it is stored now, read on the page of its kind.
    const rt::Value flowValue = list->getItem(chosen, QStringLiteral("flow_id"));
    const qint32 flowId = flowValue.isNull() ? 0 : flowValue.toLong();
    QString tktType = rt::upper(bwsText(list.get(), chosen, "tkt_type"));
    QString tktId = rt::upper(bwsText(list.get(), chosen, "tkt_i_d"));
    int page = bwsPage(rt::trim(tktType), rt::trim(tktId));
    BwsStore faceRow;
    for (int read = 0; read < 2 && !faceRow; ++read) {
        u_dw* face = tab_face ? tab_face->uf_face(page) : nullptr;
        if (!face) {
            of_messagebox(QString::fromUtf8(kBwsTitle),
                          QStringLiteral("流水号 %1 的机票种类（%2/%3）没有对应的票面，不能浏览修改！")
                              .arg(flowId)
                              .arg(tktType, tktId));
            return;
        }
        faceRow = bwsStore(face->dataObject());
        if (!faceRow || faceRow->of_retrieve(flowId) != 1) {
            of_messagebox(QString::fromUtf8(kBwsTitle),
                          QStringLiteral("流水号 %1 的票面没有找到，不能浏览修改！").arg(flowId));
            return;
        }
        // A kind changed since the list was read: read again on its page.
        tktType = rt::upper(bwsText(faceRow.get(), 1, "tkt_type"));
        tktId = rt::upper(bwsText(faceRow.get(), 1, "tkt_i_d"));
        if (const int stored = bwsPage(rt::trim(tktType), rt::trim(tktId)); stored != page) {
            page = stored;
            faceRow.reset();
        }
    }
    if (!faceRow) {
        of_messagebox(
            QString::fromUtf8(kBwsTitle),
            QStringLiteral("流水号 %1 的机票种类（%2/%3）已被改动，请重新浏览修改！").arg(flowId).arg(tktType, tktId));
        return;
    }

    // The face as read: the page's rows replaced by the one read, unchanged.
    u_dw* face = tab_face->uf_face(page);
    tab_face->selectTab(page);
    face->reset();
    faceRow->rowsCopy(1, 1, rt::dw::Buffer::Primary, face->dataStore(), 1, rt::dw::Buffer::Primary);
    face->resetUpdate();

    // One passenger row from the stored row: the name, customer, ticket and
    // kind, and the ticket's place in its conjunction set (a ticket of no
    // set: 0, "第1张"), which browse-and-modify shows but never changes.
    dw_seg->of_retrieve(flowId);
    dw_pass->reset();
    dw_pass->modify(QStringLiteral("conj_id_sub.Protect=1"));
    dw_pass->triggerEvent(QStringLiteral("qarn_add"));
    const long row = dw_pass->getRow();
    if (row >= 1) {
        static const char* const names[][2] = {{"passenger", "pass"},      {"co_no", "co_no"},
                                               {"air_code3", "air_code3"}, {"tkt_no", "tkt_no"},
                                               {"tkt_type", "tkt_type"},   {"tkt_i_d", "tkt_i_d"}};
        for (const auto& n : names)
            dw_pass->setItem(row, QString::fromLatin1(n[1]), faceRow->getItem(1, QString::fromLatin1(n[0])));
        const rt::Value place = faceRow->getItem(1, QStringLiteral("conj_id_sub"));
        dw_pass->setItem(row, QStringLiteral("conj_id_sub"), rt::Value(qint32(place.isNull() ? 0 : place.toLong())));
    }
    const rt::Value stockKey = faceRow->getItem(1, QStringLiteral("tkt_id"));
    il_tkt_id_old = stockKey.isNull() ? 0 : stockKey.toLong();
    triggerEvent(QStringLiteral("ue_fill_tkt_prop"));
    // The ticket's stock status as loaded: the check tells a sale taken back
    // before this look-up from one changed since.
    is_tkt_status_old.clear();
    if (row >= 1 && il_tkt_id_old != 0) {
        const rt::Value id = dw_pass->getItem(row, QStringLiteral("tkt_id"));
        const rt::Value status = dw_pass->getItem(row, QStringLiteral("tkt_status"));
        if (!id.isNull() && id.toLong() == il_tkt_id_old && !status.isNull())
            is_tkt_status_old = rt::upper(rt::trim(status.toString()));
    }
    ib_bro_save = true;
    tab_face->uf_show_button(true);
    cb_save->setEnabled(true);
    of_mark_clean();
}
