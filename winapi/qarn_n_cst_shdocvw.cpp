/*
 * Publishes the one-row declaration table for the HTML Help call and gives that call a fixed
 * answer, so no argument is read and pszfile keeps its text.
 */
#include "winapi/qarn_n_cst_shdocvw.h"

using namespace winapi;

const DeclarationTable& qarn_n_cst_shdocvw::declarations()
{
    static const DeclarationTable table = {
        {"htmlhelp", "ulong", "ulong hwndcaller, ref string pszfile, uint ucommand, ulong dwdata", "Shdocvw.dll", "HtmlHelp", false},
    };
    return table;
}

// Declarations this platform does not carry out ------------------------------

quint32 qarn_n_cst_shdocvw::htmlhelp(quint32, QString&, quint16, quint32)
{
    return notImplemented<quint32>(0);
}
