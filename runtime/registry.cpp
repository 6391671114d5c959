/*
 * Stores typed values as tagged text in a profile-style file and answers the host's name from the
 * system instead. Every key path is first brought to one canonical form, which names its section;
 * value names are escaped so that they fit on the left of an "=". Reads load the whole file afresh
 * on each call. Writes and deletes go through one update routine that takes the process mutex,
 * then the lock file, then loads, edits and saves, so no writer works from an outdated copy.
 */
#include "runtime/registry.h"

#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/profile.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace rt {

namespace {

// The tag in front of the stored data is the only record of a value's type. Readers check it
// before they take the rest.
const QString kStringPrefix = QStringLiteral("str:");
const QString kULongPrefix = QStringLiteral("ulong:");

std::mutex fileMutex; // guards the override; also makes writers of this process take turns
QString& fileOverride()
{
    static QString path;
    return path;
}

// The key in its stored form: root in its long upper-case name, levels
// joined by one "\". Nothing for an unknown root, a line break or a lone
// surrogate (the UTF-8 file cannot hold it).
std::optional<QString> canonicalKey(const QString& key)
{
    if (key.contains(u'\n') || key.contains(u'\r') || !QStringView(key).isValidUtf16())
        return std::nullopt;
    // Empty levels drop out here, so "hklm\\Software\" ends as "HKEY_LOCAL_MACHINE\Software". Only
    // the root is trimmed and upper-cased; deeper levels keep their spelling.
    QStringList parts = key.split(u'\\', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    static const QStringList roots = {QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("HKEY_CURRENT_USER"),
                                      QStringLiteral("HKEY_CLASSES_ROOT"), QStringLiteral("HKEY_USERS"),
                                      QStringLiteral("HKEY_CURRENT_CONFIG")};
    static const QStringList shortRoots = {QStringLiteral("HKLM"), QStringLiteral("HKCU"), QStringLiteral("HKCR"),
                                           QStringLiteral("HKU"), QStringLiteral("HKCC")};
    const QString root = parts.first().trimmed().toUpper();
    // The two lists run in parallel: an index found in the short names picks the long name at the
    // same place, so a root must be added to both in the same position.
    qsizetype which = roots.indexOf(root);
    if (which < 0)
        which = shortRoots.indexOf(root);
    if (which < 0)
        return std::nullopt;
    parts.first() = roots.at(which);
    return parts.join(u'\\');
}

// Turns a value name into one that can stand before the "=" in the file. "a=b" becomes "a%3Db",
// and "%" itself becomes "%25" so that decoding is exact. The unnamed value is a bare "@", which
// cannot clash with a value really named "@", stored as "%40".
QString encodeName(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("@");
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Blanks are escaped only at the ends; one inside the name stays readable.
        const bool atEnd = i == 0 || i == name.size() - 1;
        const bool escape = c == u'%' || c == u'=' || c == u'@' || c == u';' || c == u'[' || c == u'\n'
                         || c == u'\r' || c == u'\t' || (atEnd && c == u' ');
        if (escape)
            out += QStringLiteral("%%1").arg(int(c.unicode()), 2, 16, QChar(u'0')).toUpper();
        else
            out += c;
    }
    return out;
}

// Reverses encodeName. A "%" not followed by two hexadecimal digits is kept as plain text, so a
// name typed into the file by hand still reads.
QString decodeName(const QString& stored)
{
    if (stored == QStringLiteral("@"))
        return QString();
    QString out;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored.at(i) == u'%' && i + 2 < stored.size()) {
            bool ok = false;
            const int code = stored.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += stored.at(i);
    }
    return out;
}

// Strictly below: a key is not under itself. The size test comes first because it makes the at()
// that follows valid, and the "\" test keeps "HKEY_USERS\Software" from counting as a child of
// "HKEY_USERS\Soft".
bool isUnder(const QString& section, const QString& key)
{
    return section.size() > key.size() && section.at(key.size()) == u'\\'
        && section.left(key.size()).compare(key, Qt::CaseInsensitive) == 0;
}

// A key may have no section of its own: a section for "HKEY_USERS\A\B" is enough for
// "HKEY_USERS\A" to exist.
bool keyExists(const IniDocument& doc, const QString& key)
{
    if (doc.hasSection(key))
        return true;
    for (const QString& section : doc.sections()) {
        if (isUnder(section, key))
            return true;
    }
    return false;
}

bool loadDocument(IniDocument& doc)
{
    return IniDocument::load(registryFile(), doc);
}

// System values the host answers, read-only: the machine's name under the
// keys the platform keeps it in.
const QStringList& hostNameKeys()
{
    static const QStringList keys = {
        QStringLiteral("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\ComputerName\\ComputerName"),
        QStringLiteral("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName"),
    };
    return keys;
}

const QString kHostNameValue = QStringLiteral("ComputerName");

bool isHostKey(const QString& canonical)
{
    for (const QString& k : hostNameKeys()) {
        if (k.compare(canonical, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isHostValue(const QString& canonical, const QString& valueName)
{
    return isHostKey(canonical) && valueName.compare(kHostNameValue, Qt::CaseInsensitive) == 0;
}

// Whether a write or delete names a host-answered value or its key (a
// delete of a key above them removes what is stored and leaves them).
bool touchesHost(const QString& key, const QString& valueName)
{
    const auto canonical = canonicalKey(key);
    if (!canonical)
        return false;
    return valueName.isEmpty() ? isHostKey(*canonical) : isHostValue(*canonical, valueName);
}

// Gives the value with its type tag, or nothing. The host's name is answered before the file is
// loaded, so it reads even when the file cannot, and it gets the string tag so callers treat it
// like any stored string.
std::optional<QString> readStored(const QString& key, const QString& valueName)
{
    const auto canonical = canonicalKey(key);
    if (canonical && isHostValue(*canonical, valueName)) {
        const QString host = QSysInfo::machineHostName();
        if (host.isEmpty())
            return std::nullopt;
        return kStringPrefix + host;
    }
    IniDocument doc;
    if (!canonical || !loadDocument(doc))
        return std::nullopt;
    return doc.value(*canonical, encodeName(valueName));
}

// Holds the cross-process writer lock while alive.
class WriterLock {
public:
    explicit WriterLock(const QString& registryPath)
    {
        const QByteArray lockPath = QFile::encodeName(besideName(registryPath, QStringLiteral(".lock")));
        // Close-on-exec keeps the descriptor out of programs this process starts, which would
        // otherwise go on holding the lock after the close here.
        fd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            return;
        // Zeroed because this kind of lock requires l_pid to be 0; l_start and l_len of 0 cover
        // the whole file.
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        int r;
        do {
            // Waits until the other writer is done, and starts again when a signal interrupts the
            // wait. The lock belongs to this open of the file, so closing the descriptor in the
            // destructor releases it.
            r = fcntl(fd_, F_OFD_SETLKW, &fl);
        } while (r != 0 && errno == EINTR);
        // Without lock support the write goes ahead unguarded.
    }
    ~WriterLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    bool ok() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Loads the file, lets `change` edit it, and writes it back when `change`
// returned 1. The result of `change`, or -1 when the file could not be
// read or written (`written` says why).
template <typename Change> int update(Change change, WriteResult* written)
{
    // Resolved before fileMutex is taken below: registryFile() locks the same mutex, which is not
    // recursive, so calling it later would deadlock.
    const QString path = registryFile();
    const QString folder = folderPart(path);
    // What stops the write is told as a failed write of the file.
    const auto failed = [&](int error) {
        if (written)
            *written = WriteResult::failed(path, error);
        return -1;
    };
    // Nothing, not even the lock beside it, under a name cut short or
    // broken by a control character.
    if (hasUnusableNameCharacter(path)) {
        if (written)
            *written = WriteResult::refused(path, FileRefusal::UnusableCharacter);
        return -1;
    }
    // The folder has to exist before the lock, since the lock file is created beside the registry
    // file.
    if (!folder.isEmpty() && !createPrivateFolder(folder))
        return failed(errno);
    // Taken before the file lock and, being declared first, released after it.
    std::lock_guard guard(fileMutex);
    WriterLock lock(path);
    if (!lock.ok())
        return failed(errno);
    IniDocument doc;
    // Asked under the locks, so no other writer that honours them can create the file between this
    // and the load.
    const bool existed = fileExists(path);
    WriteResult read;
    // Loading under the locks makes `change` work on what the previous writer saved. A file that
    // cannot be read ends the call here, before anything could overwrite it.
    if (!IniDocument::load(path, doc, &read)) {
        if (written)
            *written = read;
        return -1;
    }
    if (!existed)
        doc = IniDocument::parse("; Settings of this workstation: one section per registry key.\n");
    const int result = change(doc);
    // Any result but 1 skips the save, so the file stays untouched and `written` keeps the state
    // the caller gave it.
    if (result != 1)
        return result;
    const WriteResult saved = doc.save(path);
    if (written)
        *written = saved;
    return saved ? 1 : -1;
}

// Forgets an earlier answer in `written`: each call says how its own write went.
void resetWritten(WriteResult* written)
{
    if (written)
        *written = WriteResult();
}

// The common end of all the setters: `stored` already carries its type tag. An invalid key or a
// host value is refused before any folder or lock file is created.
int setStored(const QString& key, const QString& valueName, const QString& stored, WriteResult* written)
{
    resetWritten(written);
    const auto canonical = canonicalKey(key);
    if (!canonical || isHostValue(*canonical, valueName))
        return -1;
    return update([&](IniDocument& doc) { return doc.setValue(*canonical, encodeName(valueName), stored) ? 1 : -1; },
                  written);
}

} // namespace

QString registryFile()
{
    {
        // Held just long enough to copy the override. The block ends before the environment is
        // read.
        std::lock_guard guard(fileMutex);
        if (!fileOverride().isEmpty())
            return fileOverride();
    }
    const QString fromEnv = qEnvironmentVariable("TICKETRY_REGISTRY_FILE");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return configFolder() + QStringLiteral("registry.ini");
}

void setRegistryFile(const QString& path)
{
    std::lock_guard guard(fileMutex);
    fileOverride() = path;
}

WriteResult registryReadable()
{
    IniDocument doc;
    WriteResult why;
    IniDocument::load(registryFile(), doc, &why);
    return why;
}

int registryGet(const QString& key, const QString& valueName, QString& out)
{
    const auto stored = readStored(key, valueName);
    // A number is refused here rather than handed out as the text "ulong:5".
    if (!stored || !stored->startsWith(kStringPrefix))
        return -1;
    out = stored->mid(kStringPrefix.size());
    return 1;
}

int registryGet(const QString& key, const QString& valueName, quint32& out)
{
    const auto stored = readStored(key, valueName);
    if (!stored || !stored->startsWith(kULongPrefix))
        return -1;
    bool ok = false;
    // Parsed into a local so that `out` changes only on success; text above 4294967295 fails as
    // well.
    const quint32 number = stored->mid(kULongPrefix.size()).toUInt(&ok, 10);
    if (!ok)
        return -1;
    out = number;
    return 1;
}

std::optional<RegType> registryType(const QString& key, const QString& valueName)
{
    const auto stored = readStored(key, valueName);
    if (stored && stored->startsWith(kStringPrefix))
        return RegType::String;
    if (stored && stored->startsWith(kULongPrefix))
        return RegType::ULong;
    return std::nullopt;
}

int registrySet(const QString& key, const QString& valueName, const QString& value, WriteResult* written)
{
    return setStored(key, valueName, kStringPrefix + value, written);
}

int registrySet(const QString& key, const QString& valueName, quint32 value, WriteResult* written)
{
    return setStored(key, valueName, kULongPrefix + QString::number(value), written);
}

int registrySet(const QString& key, const QString& valueName, RegType type, const QString& value, WriteResult* written)
{
    // Needed here although the setters reset too, because a bad number returns without reaching
    // them.
    resetWritten(written);
    if (type == RegType::String)
        return registrySet(key, valueName, value, written);
    bool ok = false;
    // Blanks around the digits are accepted: " 42 " is stored as 42, while an empty text, "-1" or
    // "4294967296" gives -1.
    const quint32 number = value.trimmed().toUInt(&ok, 10);
    return ok ? registrySet(key, valueName, number, written) : -1;
}

int registryDelete(const QString& key, const QString& valueName, WriteResult* written)
{
    resetWritten(written);
    const auto canonical = canonicalKey(key);
    // Checked before the update, so refusing a host value takes no lock and leaves `written`
    // reset.
    if (!canonical || touchesHost(key, valueName))
        return -1;
    return update(
        [&](IniDocument& doc) {
            if (!valueName.isEmpty())
                return doc.removeKey(*canonical, encodeName(valueName)) ? 1 : -1;
            // Without this, deleting a missing key would count as a success and rewrite the file.
            if (!keyExists(doc, *canonical))
                return -1;
            for (const QString& section : doc.sections()) {
                if (isUnder(section, *canonical))
                    doc.removeSection(section);
            }
            // The result is not checked, since the key may have existed only through the deeper
            // sections removed above.
            doc.removeSection(*canonical);
            return 1;
        },
        written);
}

int registryKeys(const QString& key, QStringList& subKeys)
{
    const auto canonical = canonicalKey(key);
    IniDocument doc;
    if (!canonical || !loadDocument(doc) || !keyExists(doc, *canonical))
        return -1;
    // Cleared only after the checks, so a failed call leaves the caller's list alone.
    subKeys.clear();
    for (const QString& section : doc.sections()) {
        if (!isUnder(section, *canonical))
            continue;
        // For the key "HKEY_USERS\A", the section "HKEY_USERS\A\B\C" leaves "B\C" and gives the
        // child "B".
        const QString child = section.mid(canonical->size() + 1).section(u'\\', 0, 0);
        bool seen = false;
        // Several sections can share a child, perhaps in different case; the first spelling in the
        // file is the one listed.
        for (const QString& name : subKeys)
            seen = seen || name.compare(child, Qt::CaseInsensitive) == 0;
        if (!seen)
            subKeys << child;
    }
    return 1;
}

int registryValues(const QString& key, QStringList& valueNames)
{
    const auto canonical = canonicalKey(key);
    IniDocument doc;
    // A host key counts as existing even when the file holds no section for it, but the file must
    // still load.
    if (!canonical || !loadDocument(doc) || (!isHostKey(*canonical) && !keyExists(doc, *canonical)))
        return -1;
    valueNames.clear();
    if (isHostKey(*canonical))
        valueNames << kHostNameValue;
    for (const QString& stored : doc.keys(*canonical)) {
        const QString name = decodeName(stored);
        // The host's value is already in the list, so an entry of that name in the file is left
        // out. Names are decoded first because the comparison is with the plain name.
        if (!isHostValue(*canonical, name))
            valueNames << name;
    }
    return 1;
}

int registryGetOrDefault(const QString& key, const QString& valueName, const QString& defaultValue, QString& out,
                         WriteResult* written)
{
    resetWritten(written);
    if (registryGet(key, valueName, out) == 1)
        return 1;
    // Set before the write, so the caller has a usable value even when storing it fails. A number
    // stored under this name also ends up here and is replaced by the string default.
    out = defaultValue;
    return registrySet(key, valueName, defaultValue, written) == 1 ? 0 : -1;
}

} // namespace rt
