/*
 * Turns a registry value into a folder prefix and tests for or creates a file, registering both
 * functions by name for callers that pass rt::Args.
 */
#include "sharedkit/installdir.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"
#include "runtime/files.h"
#include "runtime/object.h"
#include "runtime/paths.h"
#include "runtime/registry.h"
#include "runtime/strings.h"

namespace {

const QString kInstallKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\orvex");
const QString kInstallValue = QStringLiteral("install directory");

}  // namespace

QString uf_get_install_dir()
{
    QString ls_get;
    if (rt::registryGet(kInstallKey, kInstallValue, ls_get) != 1) {
        ls_get.clear();
        rt::WriteResult written;
        // On success the cleared ls_get runs on through the steps below and comes back empty;
        // without a valid gnv_app a failure shows no message.
        if (rt::registrySet(kInstallKey, kInstallValue, QString(), &written) != 1) {
            if (rt::isValid(gnv_app))
                gnv_app->of_messagebox(QStringLiteral("错误信息"),
                                       written.withCause(QStringLiteral("设置系统注册表信息失败！！！")));
            return QString();
        }
    }
    ls_get = rt::nativeSeparators(ls_get);
    // "D:\app" ends as "D:/app/"; empty text must stay empty, as a lone "/" would mean the root.
    if (!rt::trim(ls_get).isEmpty() && !ls_get.endsWith(u'/'))
        ls_get += u'/';
    return ls_get;
}

bool uf_file_exist_create(const QString& as_filename, bool ab_create)
{
    const bool lb_exist = rt::fileExists(as_filename);
    if (lb_exist)
        return true;
    if (!ab_create)
        return false;
    const int li_rtn = rt::fileOpen(as_filename, rt::FileMode::Stream, rt::FileAccess::Write);
    if (li_rtn < 0)
        return false;
    // A failed close gives false even though the open succeeded.
    return rt::fileClose(li_rtn) == 1;
}

RT_REGISTER_FUNCTION(uf_get_install_dir, [](const rt::Args&) { return rt::Value(uf_get_install_dir()); })
RT_REGISTER_FUNCTION(uf_file_exist_create, [](const rt::Args& a) {
    // An absent or null flag counts as false, so a name alone creates nothing.
    const QString name = a.empty() || a[0].isNull() ? QString() : a[0].toString();
    return rt::Value(uf_file_exist_create(name, a.size() > 1 && !a[1].isNull() && a[1].toBool()));
})
