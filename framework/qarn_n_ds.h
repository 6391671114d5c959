// The framework's datastore: a runtime datastore with the framework's
// constants and message-box family, which reports its database errors and
// run-time errors to the application manager gnv_app.
#pragma once

#include "framework/qarn_base.h"
#include "runtime/dw/datastore.h"

class qarn_n_ds : public rt::dw::DataStore, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_n_ds(QObject* parent = nullptr) : rt::dw::DataStore(parent) {}

    // The database refused a statement: rolls back the bound transaction,
    // then hands the error to gnv_app->qarn_dberror and answers its result
    // (1: reported, the engine shows nothing). Without a valid gnv_app the
    // answer is the message object's ReturnValue (0 when there is none).
    Q_INVOKABLE qint32 dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer,
                               qint32 row);
    // A run-time error on the datastore: its six values go to
    // gnv_app->qarn_error as received; action and return value are left
    // as the runtime set them.
    Q_INVOKABLE void error(const rt::Value& errornumber, const rt::Value& errortext,
                           const rt::Value& errorwindowmenu, const rt::Value& errorobject,
                           const rt::Value& errorscript, const rt::Value& errorline, const rt::Value& action,
                           const rt::Value& returnvalue);
};
