/*
 * Finds the program's folders, and creates folders and files that only their owner can read. A
 * folder lookup tries a configured value first and falls back to a computed place; what it returns
 * has passed through withTrailingSlash(), so a file name can be appended directly. The override of
 * the application folder is the one piece of shared state and is reached under overrideMutex.
 * writePrivateFile() makes the folder first and then replaces the file, handing any failure back
 * as a WriteResult.
 */
#include "runtime/paths.h"

#include "runtime/files.h"
#include "runtime/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <mutex>
#include <sys/stat.h>

namespace rt {

namespace {

std::mutex overrideMutex;
// Built on first use, so a call made while other statics are still being set up finds it ready. It
// hands out a reference: hold overrideMutex for as long as that is used.
QString& appFolderOverride()
{
    static QString folder;
    return folder;
}

QString fromEnvironment(const char* name)
{
    return qEnvironmentVariable(name);
}

QString homeBased(const char* xdgVariable, const QString& fallback)
{
    QString base = fromEnvironment(xdgVariable);
    // A relative value would make the folder move with the current directory, so it counts as
    // unset: "conf" leads to ~/.config/ticketry/, while "/srv/c" leads to /srv/c/ticketry/.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + u'/' + fallback;
    return withTrailingSlash(base) + QStringLiteral("ticketry/");
}

QString programFolder()
{
    // applicationDirPath() needs the application object; before there is one, the /proc link to
    // the running executable is resolved instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::decodeName(QByteArrayLiteral("/proc/self/exe"))).canonicalPath();
}

} // namespace

bool createPrivateFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (directoryExists(folder))
        return true;
    // The last slash goes first, so that /a/b/ yields its parent /a/ and not itself. Each call
    // thus gets a shorter path, until one exists or has no folder part.
    const QString parent = folderPart(folder.endsWith(u'/') ? folder.chopped(1) : folder);
    if (!parent.isEmpty() && parent != folder && !createPrivateFolder(parent))
        return false;
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
        return true;
    // Saved at once, since the check below may change errno. That check accepts a folder another
    // process made in the meantime.
    const int error = errno;
    if (directoryExists(folder))
        return true;
    errno = error == EEXIST ? ENOTDIR : error;  // a file in the way
    return false;
}

QString appFolder()
{
    {
        std::lock_guard guard(overrideMutex);
        if (!appFolderOverride().isEmpty())
            return appFolderOverride();
    }
    const QString fromEnv = fromEnvironment("TICKETRY_APP_DIR");
    if (!fromEnv.isEmpty())
        return withTrailingSlash(fromEnv);
    return withTrailingSlash(programFolder());
}

void setAppFolder(const QString& folder)
{
    std::lock_guard guard(overrideMutex);
    // An empty string stays empty here, which appFolder() reads as no override.
    appFolderOverride() = withTrailingSlash(folder);
}

QString installFolder()
{
    QString value;
    if (registryGet(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\orvex"), QStringLiteral("install directory"), value)
        == 1) {
        const QString folder = nativeSeparators(value);
        if (QDir::isAbsolutePath(folder) && directoryExists(folder))
            return withTrailingSlash(folder);
    }
    return withTrailingSlash(programFolder());
}

QString configFolder()
{
    const QString fromEnv = fromEnvironment("TICKETRY_CONFIG_DIR");
    if (!fromEnv.isEmpty())
        return withTrailingSlash(fromEnv);
    return homeBased("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString dataFolderPath()
{
    const QString folder = fromEnvironment("TICKETRY_DATA_DIR");
    return folder.isEmpty() ? homeBased("XDG_DATA_HOME", QStringLiteral(".local/share")) : withTrailingSlash(folder);
}

QString dataFolder()
{
    const QString folder = dataFolderPath();
    // Callers must test for the empty string before appending a name, or they would get a path in
    // the current folder.
    return createPrivateFolder(folder) ? folder : QString();
}

QString nativeSeparators(const QString& path)
{
    QString result = path;
    result.replace(u'\\', u'/');
    return result;
}

QString folderPart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString fileNamePart(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString withTrailingSlash(const QString& folder)
{
    if (folder.isEmpty())
        return folder;
    QString result = folder;
    // Turns /a// into /a/; a lone / is left as it is.
    while (result.size() > 1 && result.endsWith(u'/') && result.at(result.size() - 2) == u'/')
        result.chop(1);
    if (!result.endsWith(u'/'))
        result += u'/';
    return result;
}

WriteResult writePrivateFile(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return WriteResult::failed(path, ENOENT);
    // No folder made under a name cut short or broken by a control character.
    if (hasUnusableNameCharacter(path))
        return WriteResult::refused(path, FileRefusal::UnusableCharacter);
    const QString folder = folderPart(path);
    // A bare file name has no folder part, and createPrivateFolder() would refuse the empty
    // string.
    if (!folder.isEmpty() && !createPrivateFolder(folder))
        return WriteResult::failed(path, errno);
    // The file is replaced, not rewritten, so a read-only or group-readable
    // old file does not stop or leak the new content.
    FileReplacement::Options options;
    options.exactMode = 0600;
    options.replaceReadOnly = true;
    FileReplacement file(path, options);
    if (const WriteResult written = file.write(bytes); !written)
        return written;
    return file.commit();
}

} // namespace rt
