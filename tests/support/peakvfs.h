// The most room SQLite's files take on the disk at any moment, measured
// exactly: while a PeakVfs lives, a layer over the default file system layer
// (VFS) is the default for every connection opened, and adds up the sizes of
// the files it sees: a file opened counts its size, a write past its end
// grows it, a truncation cuts it, a deletion drops it, and the log's index
// (-shm) counts the regions mapped of it until it is unmapped for deletion.
// peak() is the highest sum since the start or the last reset(), as bytes
// the files hold (a disk rounds each up to its blocks). Only one lives at a
// time; the connections must be opened after it and closed before it goes.
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <string>

namespace testsupport {

// A layer registered as SQLite's default VFS that passes each call on to the former default and
// keeps a running sum of file sizes by name. Opening wraps the base's file in a File whose method
// table points back into this class; the calls that can change a size do the base's work first,
// then record the result through setSize, which moves the total and the peak together. Reads,
// locks and syncs pass straight through. The file methods find the living PeakVfs through
// current(), so it must outlive every connection opened under it.
class PeakVfs {
public:
    PeakVfs()
    {
        base_ = sqlite3_vfs_find(nullptr);
        current() = this;
        // Starting from a copy keeps the base's own functions for everything but opening and
        // deleting.
        vfs_ = *base_;
        vfs_.zName = "peak";
        // SQLite allocates this many bytes for each file it opens: our File first, then the room
        // the base asks for its own.
        vfs_.szOsFile = int(sizeof(File)) + base_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &PeakVfs::open;
        vfs_.xDelete = &PeakVfs::remove;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~PeakVfs()
    {
        // Registering the base again, though SQLite already knows it, makes it the default once
        // more.
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
        current() = nullptr;
    }
    // SQLite holds the address of vfs_, and current() that of the object, so neither may move.
    PeakVfs(const PeakVfs&) = delete;
    PeakVfs& operator=(const PeakVfs&) = delete;

    qint64 peak() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return peak_;
    }
    qint64 now() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return total_;
    }
    // The new peak starts from what the files hold now, not from zero: with 8192 bytes still on
    // the disk, peak() gives 8192 straight after.
    void reset()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        peak_ = total_;
    }

private:
    // Our file: the base's file follows it in the same block.
    struct File {
        // Must stay the first member: SQLite sees only a sqlite3_file, and file() casts that
        // pointer back to File.
        sqlite3_file head;
        std::string name;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    // The file methods are handed a sqlite3_file and no VFS, so they reach the sums through this
    // one static pointer.
    static PeakVfs*& current()
    {
        static PeakVfs* vfs = nullptr;
        return vfs;
    }

    // Applies only the difference from the last known size; a new name starts at 0. A file going
    // from 4096 to 12288 adds 8192 to the total; a size of 0 takes its whole share out and leaves
    // the peak standing.
    void setSize(const std::string& name, qint64 size)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        qint64& known = sizes_[name];
        total_ += size - known;
        known = size;
        peak_ = std::max(peak_, total_);
    }
    qint64 sizeOf(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return sizes_[name];
    }

    static File* file(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return file(f)->real(); }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        auto* self = static_cast<PeakVfs*>(vfs->pAppData);
        // SQLite hands over raw memory, so the File and its string are constructed in place;
        // close() or the failure path below destroys them.
        File* ours = new (f) File{};
        const int rc = self->base_->xOpen(self->base_, name, ours->real(), flags, outFlags);
        if (rc != SQLITE_OK) {
            ours->~File();
            // With null methods SQLite does not call close() on a file that failed to open, whose
            // File is already destroyed.
            f->pMethods = nullptr;
            return rc;
        }
        // SQLite passes a null name for a temporary file, which a std::string cannot be built
        // from.
        ours->name = name ? name : "";
        sqlite3_int64 size = 0;
        ours->real()->pMethods->xFileSize(ours->real(), &size);
        // sizeOf takes and releases the mutex before setSize locks it; the mutex is not recursive,
        // so neither may be called while it is held.
        if (!ours->name.empty())
            self->setSize(ours->name, std::max(size, self->sizeOf(ours->name)));
        f->pMethods = &methods();
        return SQLITE_OK;
    }
    static int remove(sqlite3_vfs* vfs, const char* name, int syncDir)
    {
        auto* self = static_cast<PeakVfs*>(vfs->pAppData);
        const int rc = self->base_->xDelete(self->base_, name, syncDir);
        if (rc == SQLITE_OK)
            self->setSize(name, 0);
        return rc;
    }

    static int close(sqlite3_file* f)
    {
        const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
        // SQLite frees the block without running destructors. The recorded size stays, as closing
        // a file leaves it on the disk.
        file(f)->~File();
        return rc;
    }
    static int read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset)
    {
        return real(f)->pMethods->xRead(real(f), out, amount, offset);
    }
    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
    {
        const int rc = real(f)->pMethods->xWrite(real(f), data, amount, offset);
        sqlite3_int64 size = 0;
        // Asking the base for the size, rather than adding up amounts, leaves the sum alone when a
        // write falls inside the file: 4096 bytes at offset 0 of an 8192-byte file still give
        // 8192.
        if (rc == SQLITE_OK && real(f)->pMethods->xFileSize(real(f), &size) == SQLITE_OK)
            current()->setSize(file(f)->name, size);
        return rc;
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size)
    {
        const int rc = real(f)->pMethods->xTruncate(real(f), size);
        sqlite3_int64 now = 0;
        // Measured whatever the truncation returned, so the sum follows the file's real size even
        // after a failure.
        if (real(f)->pMethods->xFileSize(real(f), &now) == SQLITE_OK)
            current()->setSize(file(f)->name, now);
        return rc;
    }
    static int sync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
    static int checkReservedLock(sqlite3_file* f, int* out)
    {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg)
    {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int deviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
    static int shmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** out)
    {
        const int rc = real(f)->pMethods->xShmMap(real(f), region, regionSize, extend, out);
        // A region that does not exist and was not to be created comes back as SQLITE_OK with a
        // null pointer, and counts nothing.
        if (rc == SQLITE_OK && *out) {
            const std::string shm = file(f)->name + "-shm";
            // Regions count from 0, so mapping region 1 of 32768 bytes means 65536 in all. The
            // larger value is kept because another connection may map region 0 later.
            current()->setSize(shm, std::max(current()->sizeOf(shm), qint64(region + 1) * regionSize));
        }
        return rc;
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags)
    {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag)
    {
        const int rc = real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
        if (deleteFlag)
            current()->setSize(file(f)->name + "-shm", 0);
        return rc;
    }
    static int fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
    {
        return real(f)->pMethods->xFetch(real(f), offset, amount, out);
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
    {
        return real(f)->pMethods->xUnfetch(real(f), offset, page);
    }

    static const sqlite3_io_methods& methods()
    {
        // Filled by position, so the order must follow sqlite3_io_methods. Version 3 tells SQLite
        // that the shared-memory and fetch calls exist; they are forwarded unchecked, so the
        // base's files must have them too.
        static const sqlite3_io_methods m = {3,
                                             &close,
                                             &read,
                                             &write,
                                             &truncate,
                                             &sync,
                                             &fileSize,
                                             &lock,
                                             &unlock,
                                             &checkReservedLock,
                                             &fileControl,
                                             &sectorSize,
                                             &deviceCharacteristics,
                                             &shmMap,
                                             &shmLock,
                                             &shmBarrier,
                                             &shmUnmap,
                                             &fetch,
                                             &unfetch};
        return m;
    }

    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
    mutable std::mutex mutex_;
    std::map<std::string, qint64> sizes_;
    // total_ equals the sum of sizes_, and peak_ is never below it; both change only under mutex_.
    qint64 total_ = 0, peak_ = 0;
};

}  // namespace testsupport
