// The two records of a parsed display as text, every field in declaration
// order: a text quoted (<null> for a null one), an array as its size and
// then its elements one a line, a date-time in ISO form (<null> when not
// valid), an amount as its decimal text. For comparing whole results.
#pragma once

#include "sharedkit/pnrrecords.h"

#include <QDateTime>
#include <QString>

namespace testsupport {

namespace pnrtext {

inline QString item(const QString& s) { return s.isNull() ? QStringLiteral("<null>") : u'"' + s + u'"'; }
inline QString item(const QDateTime& d) { return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("<null>"); }
inline QString item(const rt::Decimal& d) { return d.toString(); }

template <class T> QString field(const char* name, const T& v)
{
    return QString::fromLatin1(name) + u' ' + item(v) + u'\n';
}

template <class T> QString field(const char* name, const PnrArray<T>& a)
{
    QString out = QString::fromLatin1(name) + u' ' + QString::number(a.size()) + u'\n';
    for (const T& v : a.list())
        out += QStringLiteral("  ") + item(v) + u'\n';
    return out;
}

}  // namespace pnrtext

inline QString pnrRecordsText(int result, const str_pnr& r, const str_pnr_fn& f)
{
    using pnrtext::field;
    QString out = QStringLiteral("result %1\n").arg(result);
#define PNR_FIELD(rec, name) out += field(#name, rec.name);
    PNR_FIELD(r, agent_rec) PNR_FIELD(r, airlines_rec) PNR_FIELD(r, if_group) PNR_FIELD(r, passenger)
    PNR_FIELD(r, baby_nm) PNR_FIELD(r, seg_type) PNR_FIELD(r, router) PNR_FIELD(r, flight) PNR_FIELD(r, carrier)
    PNR_FIELD(r, class_) PNR_FIELD(r, travel_d) PNR_FIELD(r, travel_t) PNR_FIELD(r, dt_travel) PNR_FIELD(r, arrtime)
    PNR_FIELD(r, dt_arrive) PNR_FIELD(r, fare_basis) PNR_FIELD(r, status) PNR_FIELD(r, not_valid_bef)
    PNR_FIELD(r, not_valid_af) PNR_FIELD(r, air_code3) PNR_FIELD(r, tkt_no) PNR_FIELD(r, tkt_in_chd)
    PNR_FIELD(r, restriction) PNR_FIELD(r, tour_code) PNR_FIELD(r, exchange_for) PNR_FIELD(r, payment)
    PNR_FIELD(r, payment_type) PNR_FIELD(r, agent_office) PNR_FIELD(r, agent_info) PNR_FIELD(r, tn)
    PNR_FIELD(r, cert_kind) PNR_FIELD(r, cert_no) PNR_FIELD(r, contact_info) PNR_FIELD(r, nationality)
    PNR_FIELD(r, birthday) PNR_FIELD(r, sex) PNR_FIELD(r, hold_flag)
    PNR_FIELD(f, kind_fare) PNR_FIELD(f, fare) PNR_FIELD(f, kind_total) PNR_FIELD(f, total) PNR_FIELD(f, kind_equiv)
    PNR_FIELD(f, equiv) PNR_FIELD(f, kind_tax) PNR_FIELD(f, tax) PNR_FIELD(f, tax1) PNR_FIELD(f, tax2)
    PNR_FIELD(f, tax3) PNR_FIELD(f, kind_cash_collection) PNR_FIELD(f, cash_collection) PNR_FIELD(f, comm_rate)
    PNR_FIELD(f, credit_balance) PNR_FIELD(f, fn_type)
#undef PNR_FIELD
    return out;
}

}  // namespace testsupport
