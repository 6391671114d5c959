// The segment sales query's choices: which statuses it lists and which of
// the six list objects (dw_sale_seg1 .. dw_sale_seg6) it retrieves with
// which patterns.
//
// sale_seg_statuses(refunds, voids): "S", then "R" with refunds, then "W"
// and "K" with voids.
//
// sale_seg_choose(airline, from, to, withReturn): a value counts as empty
// when it is null or holds nothing but blanks, and is used as read
// otherwise. The airline decides first, then the cities, then withReturn
// (which counts only when both cities are chosen):
//   no airline:  no city            dw_sale_seg1 ()
//                both, return       dw_sale_seg5 (%from-to%, %to-from%)
//                both               dw_sale_seg2 (%from-to%)
//                from only          dw_sale_seg2 (%from-%)
//                to only            dw_sale_seg2 (%-to%)
//   an airline:  the same with dw_sale_seg3, 6, 4, 4, 4 and the carrier
//                pattern %airline% first.
// The patterns are bound as values of LIKE ("%" any run of characters).
#pragma once

#include <QString>
#include <QStringList>

struct sale_seg_query {
    QString object;
    QStringList args;  // the object's own arguments after period and statuses
};

QStringList sale_seg_statuses(bool refunds, bool voids);
sale_seg_query sale_seg_choose(const QString& airline, const QString& from, const QString& to, bool withReturn);
