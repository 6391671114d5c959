// Why a write failed, in the operator's words, and the room a disk has left.
//
// Promises: every writer of runtime/files.h that fails gives back a
// WriteResult naming the file as its caller named it and the cause (the
// system's error number of the step that failed, or one of the program's
// own refusals, which carry no error number), and
// cannotWriteText words any such cause the same way wherever it is shown
// ("无法写入文件 <file>，磁盘已满"). A file name is shown with each character
// no name is written with (hasUnusableNameCharacter) as "?", so that what
// the operator reads is one line of text, in the order it was written. The room
// functions measure a disk and the process's file-size limit, and word a
// shortage of either.
#pragma once

#include "runtime/export.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace rt {

// ---- Why a write failed -----------------------------------------------------
//
// The functions of runtime/files.h that write a file (fileOpen and ownFileOpen for
// writing, fileWrite, fileCopy and fileMove for their destination,
// writeFileAtomic, ownFileReplace, FileReplacement; the profile, registry
// and private-file writes built on them) give back why a write failed: a
// WriteResult they return, or one they fill in through the `written` the
// caller passes (set anew by each call: done when nothing failed). It names
// the file (as the caller named it) and the system's error number of the
// step that failed: EACCES for a read-only file, EISDIR for a folder in the
// way, EBUSY for a file another open holds, EEXIST for a destination not to
// be replaced; or a refusal of the program's own (a FileRefusal other than
// None and Failed), which no system call gave and which carries no error
// number (error() 0), so that a system error of any number keeps the
// system's sentence. Nothing is kept anywhere else: a caller that wants the
// cause takes it from the call that failed.

// The program's own refusals of a name or a file:
// - a name the program may not treat as one of its own files ("The
//   program's own files" in runtime/files.h; worded by ownFileRefusalText):
//   BadName, Link, NotRegular (from every writer too, for a name that holds
//   a device, a FIFO or a socket), NotOurs, TooLarge;
// - a write the writers refuse (worded by cannotWriteText):
//   UnusableCharacter, a name with a character no name is written with
//   (hasUnusableNameCharacter), refused before anything is written;
//   OtherLinks, a file with another hard link, which a replacement would
//   part from its other names; NoNewFile, a folder that is there yet takes
//   no new file (as the process folders of /proc).
// None: nothing refused. Failed, only from the own-file functions of
// runtime/files.h: no refusal, the system failed them (their WriteResult,
// where they give one, has its error number).
enum class FileRefusal {
    None,
    BadName,
    Link,
    NotRegular,
    NotOurs,
    TooLarge,
    UnusableCharacter,
    OtherLinks,
    NoNewFile,
    Failed
};

// The process's file-size limit in bytes; -1 without one ("Room to write").
RT_EXPORT qint64 fileSizeLimit();

// A failed write: an error number or a refusal, never both.
struct RT_EXPORT WriteFailure {
    QString file;
    int error = 0;          // the system's; 0 for a refusal
    qint64 sizeLimit = -1;  // the file-size limit then (fileSizeLimit)
    FileRefusal refusal = FileRefusal::None;  // None for a system error
    // The operator's sentence: ownFileRefusalText for a refusal of a name
    // as an own file, else cannotWriteText(file, *this).
    QString text() const;
};

class RT_EXPORT WriteResult;  // marked here: GCC takes no attribute of its own beside [[nodiscard]]
class [[nodiscard]] WriteResult {
public:
    WriteResult() = default;  // done
    WriteResult(WriteFailure failure) : failure_(std::move(failure)) {}
    // The failure of a write of `file` with the error number `error`, under
    // the file-size limit of now.
    static WriteResult failed(const QString& file, int error);
    // A name or a write the program refuses (`refusal` other than None and
    // Failed).
    static WriteResult refused(const QString& file, FileRefusal refusal);

    bool ok() const { return !failure_; }
    explicit operator bool() const { return ok(); }
    const std::optional<WriteFailure>& failure() const { return failure_; }
    // The error number of the step that failed; 0 when done or refused.
    int error() const { return failure_ ? failure_->error : 0; }
    // The program's own refusal; None when done or when the system failed.
    FileRefusal refusal() const { return failure_ ? failure_->refusal : FileRefusal::None; }
    // The operator's sentence; "" when done.
    QString text() const { return failure_ ? failure_->text() : QString(); }
    // `what` (the operator's words for what did not happen) and, on a line
    // of its own, text() when the write failed.
    QString withCause(const QString& what) const;

private:
    std::optional<WriteFailure> failure_;
};

// The operator's sentence for a file that could not be written:
// "无法写入文件 <file>" and the cause the error number gives:
// - EFBIG: "，超出文件大小的限制（<limit>）", the file-size limit (the
//   process's now unless given) read as "<n> MB", "<n> KB" or "<n> 字节"
//   (without one: "，文件超出了磁盘允许的大小");
// - ENOSPC: "，磁盘已满"; EDQUOT: "，超出了磁盘配额";
// - EACCES, EPERM: "，没有写入的权限"; EROFS: "，磁盘是只读的";
// - ENOENT, ENOTDIR: "，文件夹不存在"; EISDIR: "，那里是一个文件夹";
// - EEXIST: "，同名的文件已经存在";
// - EBUSY, ETXTBSY: "，文件正被使用"; ENAMETOOLONG: "，文件名过长";
//   EIO: "，磁盘读写出错";
// - ELOOP: "，符号链接太多（可能成环）";
// - any other number: "（系统错误 <n>：<the system's text>）"; 0: nothing.
// The file reads as shownFileName gives it. (sizeText: "Room to write" below.)
RT_EXPORT QString cannotWriteText(const QString& file, int error, qint64 sizeLimit = fileSizeLimit());
// The same for a write the program refuses, with its cause:
// - UnusableCharacter: "，文件名含有不可用的字符";
// - OtherLinks: "，该文件另有硬链接（别的名字），替换会把它们分开";
// - NoNewFile: "，那里的文件系统不支持这样写入";
// any other refusal (ownFileRefusalText words those of own files): nothing.
RT_EXPORT QString cannotWriteText(const QString& file, FileRefusal refusal);
// The same for `failure` under the name `file` (the name the operator knows
// for what was written): its refusal, else its error number and limit.
RT_EXPORT QString cannotWriteText(const QString& file, const WriteFailure& failure);

// A file name as the operator reads it: each character no name is written
// with (hasUnusableNameCharacter) shown as "?".
RT_EXPORT QString shownFileName(const QString& file);
// Whether a name holds a character no name is written with, so that no
// writer writes under it: the control characters C0 (below U+0020), DEL
// and C1 (U+007F..U+009F: the characters text cells drop,
// rt::isControlCharacter), the line and paragraph separators (U+2028,
// U+2029), and the direction overrides and isolates (U+202A..U+202E,
// U+2066..U+2069), which would show the name as another, and half a
// surrogate pair, which is no character (the name would be written as
// another, with U+FFFD in its place).
RT_EXPORT bool hasUnusableNameCharacter(const QString& file);

// ---- Room to write ----------------------------------------------------------
//
// fileSizeLimit() (declared above): the process's file-size limit
// (RLIMIT_FSIZE) in bytes; -1 without one. availableRoom(folder): what an
// ordinary user may still write on the disk of `folder` (statvfs); -1 when
// it cannot be measured.
// sizeText(bytes): a size as it stands, "<n> MB", "<n> KB" or "<n> 字节"
// (the largest unit that divides it). roomText(bytes): room left, rounded
// down to a whole "<n> MB" from 1 MB on, "<n> KB" from 1 KB on, else
// "<n> 字节".
// writeShortage(folder, error): why a write into `folder` failed for want of
// room, in the operator's words; nothing when it was something else.
// `error` is the system's error number of the failed write when known
// (EFBIG: the limit; ENOSPC, EDQUOT: the disk), else 0: then a disk with
// less than 64 KB left is full, and otherwise a file-size limit stopped it
// when the process has one.
//   the limit: "超出文件大小的限制（<sizeText(limit)>）" (sizeLimit true);
//   the disk:  "文件夹 <folder> 所在的磁盘已满（只有 <roomText(left)> 可用）".
RT_EXPORT qint64 availableRoom(const QString& folder);
RT_EXPORT QString sizeText(qint64 bytes);
RT_EXPORT QString roomText(qint64 bytes);
struct RT_EXPORT WriteShortage {
    bool sizeLimit = false;
    QString text;
};
RT_EXPORT std::optional<WriteShortage> writeShortage(const QString& folder, int error = 0);

} // namespace rt
