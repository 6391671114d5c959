// What the booking-import tests share: the paste dialog driven when it
// shows, a click into a text field, a booking display of an adult, a child
// and an infant with their tickets, and the face fill of a sale entry
// replaced by a record of its calls.
#pragma once

#include "support/mouse.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include "runtime/ui/windows.h"
#include "sales/w_pnr_trans.h"
#include "sales/w_tkt_input.h"
#include "sharedkit/pnrrecords.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

namespace pnrtest {

inline w_pnr_trans* openPasteDialog()
{
    auto* d = qobject_cast<w_pnr_trans*>(rt::ui::findOpenWindow(QStringLiteral("w_pnr_trans")));
    return d && d->widget() && d->widget()->isVisible() ? d : nullptr;
}

// Runs `drive` once on the paste dialog when it next shows, once it is the
// active window so that keys reach it. Keep `ui` alive over the call that
// opens it.
inline void whenPasteDialogShows(testsupport::UiDriver& ui, std::function<void(w_pnr_trans*)> drive)
{
    ui.onWindow(QStringLiteral("w_pnr_trans"), [drive](rt::ui::Window* d) { drive(qobject_cast<w_pnr_trans*>(d)); });
}

// A click into a field, as the operator puts the cursor there.
inline void clickInto(u_sle* field) { testsupport::mouseClick(field->lineEdit()); }
inline void clickInto(u_mle* box) { testsupport::mouseClick(box->textEdit()->viewport()); }

// An adult, a child and the adult's infant on MU from Shanghai to Beijing
// and back, each holding a conjunction pair of tickets, locator KQ8N2.
inline QString familyDisplay()
{
    return QStringLiteral(" 1.WANG/DA 2.WANG/XIAOMING CHD KQ8N2\r\n"
                          " 3.  MU5101 Y   TU13JAN  SHAPEK HK2   0900 1120          E\r\n"
                          " 4.  MU5102 F   FR16JAN  PEKSHA HK2   1900 2120          E\r\n"
                          " 5.SHA/T SHA/T 021-55556666/EAST TRAVEL/ZHAO LEI ABCDEFG\r\n"
                          " 6.TL/1700/12JAN/SHA888\r\n"
                          " 7.XN/IN/WANG/XIAOBAO INF(MAR25)/P1\r\n"
                          " 8.FN/FCNY1360.00/SCNY1360.00/C3.00/XCNY110.00/TCNY50.00CN/TCNY60.00YQ/ACNY1470.00\r\n"
                          " 9.FN/FCNY680.00/SCNY680.00/C3.00/XCNY30.00/TEXEMPTCN/TCNY30.00YQ/ACNY710.00/P2\r\n"
                          "10.FN/IN/FCNY140.00/SCNY140.00/C0.00/TEXEMPTCN/TEXEMPTYQ/ACNY140.00\r\n"
                          "11.TN/781-2345678901-02/P1\r\n"
                          "12.TN/781-2345678903-04/P2\r\n"
                          "13.TN/IN/781-2345678905-06/P1\r\n"
                          "14.FP/CASH,CNY\r\n"
                          "15.SHA888\r\n");
}

inline PnrArray<QString> texts(const QStringList& values)
{
    PnrArray<QString> a;
    for (const QString& v : values)
        a.set(a.size() + 1, v);
    return a;
}

// Replaces the sheet's face fill by a record of its calls ("route|type"),
// so that the hand-over of the passenger and segment fill is seen alone.
inline void recordFaceFill(w_tkt_input* w, QStringList& calls)
{
    w->on(QStringLiteral("ue_fill_tick_abc"), [&calls](rt::Object*, const rt::Args& args) {
        calls << args.at(0).toString() + QLatin1Char('|') + args.at(1).toString();
        return rt::Value();
    });
}

}  // namespace pnrtest
