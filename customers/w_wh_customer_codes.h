// The customers' code-table sheets, each the one-grid sheet (w_wh_grid_1dw)
// over its table, read through sqlca when it opens, saved through the grid's
// right-click menu or, after the question, when it closes:
//   w_wh_co_type     "公司类型维护"  dw_co_type     (company types)
//   w_wh_card_type   "卡号类型维护"  dw_card_type   (card types)
//   w_wh_payment     "支付方式维护"  dw_payment     (payment methods)
//   w_wh_settlement  "结算周期维护"  dw_settlement  (settlement modes)
//
// The payment-method and settlement-mode grids do not let the operator type
// the key: each row inserted or appended through the grid gets payment_id or
// settle_mode_id itself, the lowest whole number from 1 that no row of the
// grid holds, shown or hidden by a filter (rows deleted and not yet saved do
// not count). Only the grid is consulted: when another operator saved the
// same number meanwhile, the later save fails on the key, is rolled back
// whole and reported, and every row stays in the grid.
#pragma once

#include "sharedkit/w_wh_grid_1dw.h"

// The base of the two sheets whose rows carry a description the drop-down
// lists show in place of the code (`commentColumn`): a save is refused,
// nothing written, while a row shown holds none (null, or blanks only):
// "“类型说明不能为空！！”" under "提示信息". An empty grid saves as it is;
// rows hidden by a filter are not examined. Each reads its table when it
// opens and ends the read transaction at once.
class w_wh_described_codes : public w_wh_grid_1dw {
    Q_OBJECT
public:
    Q_INVOKABLE qint32 open() override;
    qint16 dw_1_qarn_before_update();

protected:
    w_wh_described_codes(QObject* parent, const QString& title, const QString& dataObject,
                         const QString& commentColumn);

private:
    QString dataObject_;
    QString commentColumn_;
};

class w_wh_co_type : public w_wh_described_codes {
    Q_OBJECT
public:
    explicit w_wh_co_type(QObject* parent = nullptr);
};

class w_wh_card_type : public w_wh_described_codes {
    Q_OBJECT
public:
    explicit w_wh_card_type(QObject* parent = nullptr);
};

// The base of the two sheets that number their new rows in `keyColumn`.
class w_wh_numbered_codes : public w_wh_grid_1dw {
    Q_OBJECT
public:
    Q_INVOKABLE qint32 open() override;
    void dw_1_qarn_after_insert(qint32 row);
    void dw_1_qarn_after_add(qint32 row);

protected:
    w_wh_numbered_codes(QObject* parent, const QString& title, const QString& dataObject, const QString& keyColumn);

private:
    QString dataObject_;
    QString keyColumn_;
};

class w_wh_payment : public w_wh_numbered_codes {
    Q_OBJECT
public:
    explicit w_wh_payment(QObject* parent = nullptr);
};

class w_wh_settlement : public w_wh_numbered_codes {
    Q_OBJECT
public:
    explicit w_wh_settlement(QObject* parent = nullptr);
};
