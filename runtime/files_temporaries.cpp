// Names beside a file (runtime/files_p.h): the temporary names a
// FileReplacement writes under (".<name>.tmp<pid>-<random>", the name cut
// short with a digest where the folder's file system takes no name that
// long), the temporary file made under one, the sweep of the stale ones a
// killed writer left behind, and besideName, cut by the same rule.
#include "runtime/files_p.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rt {

using namespace internal;

namespace {

// `path` as its folder (with its "/", "" for the current folder) and name.
std::pair<QByteArray, QByteArray> splitPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return {path.left(slash + 1), path.mid(slash + 1)};
}

// The longest name, in bytes, the folder takes: what its file system says,
// else NAME_MAX.
qsizetype nameLimit(const QByteArray& folder)
{
    const long limit = ::pathconf(folder.isEmpty() ? "." : folder.constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX);
}

// A name of `room` bytes at most that stands for `name`: its first bytes
// (whole characters) then "~" and 16 hex digits of a digest of the whole
// name, so that two names cut alike stay apart. The same for the same name
// and room.
QByteArray cutName(const QByteArray& name, qsizetype room)
{
    constexpr qsizetype digits = 16;
    const QByteArray digest = QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(digits);
    qsizetype keep = qBound<qsizetype>(0, room - 1 - digits, name.size());
    while (keep > 0 && keep < name.size() && (uchar(name.at(keep)) & 0xC0) == 0x80)
        --keep;  // not in the middle of a UTF-8 character
    return name.left(keep) + '~' + digest;
}

// What follows the stem of a temporary name: ".tmp", the writer's pid (at
// most 10 digits), "-" and a random number in base 36 (at most 7 digits).
constexpr qsizetype TempTailRoom = 4 + 10 + 1 + 7;

// The room for the stem of a temporary name beside a file in a folder that
// takes names of `limit` bytes: the name less its "." and the longest tail.
// The same for every writer, whatever its pid and random number.
constexpr qsizetype tempStemRoom(qsizetype limit) { return limit - 1 - TempTailRoom; }

// The stem of the short temporary names of the file `name` in a folder
// that takes names of `limit` bytes.
QByteArray shortTempStem(const QByteArray& name, qsizetype limit) { return cutName(name, tempStemRoom(limit)); }

// Temporary name beside `target` for a file to be renamed into place:
// ".<name>.tmp<writer's pid>-<random>", or, where a name that long would
// leave too little room for the longest tail, the same with a short stem
// of the name (shortTempStem).
QByteArray tempBeside(const QByteArray& target)
{
    const auto [folder, name] = splitPath(target);
    const QByteArray tail = ".tmp" + QByteArray::number(::getpid()) + '-';
    const QByteArray random = QByteArray::number(QRandomGenerator::system()->generate(), 36);
    const qsizetype limit = nameLimit(folder);
    const bool fits = name.size() <= tempStemRoom(limit);
    return folder + '.' + (fits ? name : shortTempStem(name, limit)) + tail + random;
}

// A temporary file is stale when nothing wrote it for a minute and its
// writer (the pid in its name; names of older versions carry none) is no
// running process here.
constexpr time_t StaleTempSeconds = 60;

bool writerRunning(const QByteArray& suffix)
{
    const int dash = suffix.indexOf('-');
    if (dash <= 0)
        return false;
    bool ok = false;
    const pid_t pid = pid_t(suffix.left(dash).toLong(&ok));
    return ok && pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

}  // namespace

int internal::createTemp(const QByteArray& target, uint mode, QByteArray& tempPath)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = tempBeside(target);
        const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Removes stale temporary files of writes to `target` that were cut short
// (a killed writer); only names tempBeside() makes for this very target, of
// either form, and those of older versions (".<name>.tmp<random>").
void internal::removeStaleTemps(const QByteArray& target)
{
    const auto [folder, name] = splitPath(target);
    const QByteArray prefixes[] = {'.' + name + ".tmp", '.' + shortTempStem(name, nameLimit(folder)) + ".tmp"};
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray entry(e->d_name);
        const auto prefix = std::find_if(std::begin(prefixes), std::end(prefixes), [&entry](const QByteArray& p) {
            return entry.size() > p.size() && entry.startsWith(p);
        });
        if (prefix == std::end(prefixes))
            continue;
        const QByteArray suffix = entry.mid(prefix->size());
        if (!std::all_of(suffix.begin(), suffix.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-';
            }))
            continue;
        const QByteArray path = folder + entry;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (now - st.st_mtime < StaleTempSeconds || writerRunning(suffix))
            continue;
        ::unlink(path.constData());
    }
    ::closedir(dir);
}

QString besideName(const QString& path, const QString& suffix)
{
    const QByteArray native = nativePath(path);
    const auto [folder, name] = splitPath(native);
    const QByteArray tail = QFile::encodeName(suffix);
    const qsizetype limit = nameLimit(folder);
    if (name.size() + tail.size() <= limit || name.size() > limit)
        return path + suffix;
    return QFile::decodeName(folder + cutName(name, limit - tail.size()) + tail);
}

}  // namespace rt
