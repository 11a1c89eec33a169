/*
 * Opens files through POSIX descriptors and wraps them in BinaryInputStream for raw reading and
 * TextOutputStream for buffered writing. Each open, read, write, permission change and close first
 * asks FaultInjection::Check, and a nonzero errno from it is handled exactly like a real failure.
 * Errors become RuntimeException through ThrowSystemError, and EINTR is retried. Output gathers in
 * mBuf and goes out through WriteAll when Flush runs, so only Close both writes the rest and
 * reports failure; the destructors just close the descriptor.
 */
#include "platform/core/TextStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/FaultInjection.h"
#include "platform/core/RuntimeException.h"

namespace {

// Capacity of the output buffer (1 MiB). Write flushes before an append would take mBuf past it,
// so the capacity reserved in the constructor is never outgrown.
constexpr size_t kWriteBuffer = 1 << 20;

// Returns a blocking descriptor positioned at `from`. On every failure after the open, the
// descriptor is closed before raising.
int OpenForReading(const FolderItem& file, int64_t from) {
    const std::string path = file.NativePath();
    // An injected error is raised as though open itself had failed with that errno.
    if (int err = FaultInjection::Check(FaultInjection::Op::Open, path)) ThrowSystemError("Cannot open", path, err);
    // Without blocking: opening a FIFO that has no writer would wait for
    // one. Only a regular file is read; anything else could block a read
    // or never end, so it is refused before a byte is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) ThrowSystemError("Cannot open", path, errno);
    // fstat on the descriptor rather than stat on the path, so the type check applies to the very
    // file that was opened.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        ThrowSystemError("Cannot open", path, err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        // The message names the kind of entry found, such as a directory, through
        // FolderItem::KindName.
        throw RuntimeException("Cannot open \"" + path + "\": it is " + FolderItem(path).KindName() +
                               ", not a regular file.");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // A `from` of zero or below skips the seek, so reading starts at the beginning of the file.
    if (from > 0 && ::lseek(fd, static_cast<off_t>(from), SEEK_SET) < 0) {
        const int err = errno;
        ::close(fd);
        ThrowSystemError("Cannot read", path, err);
    }
    return fd;
}

// Reads up to `max` bytes; retries on interruption; raises on failure.
size_t ReadSome(int fd, const std::string& path, char* dst, size_t max) {
    // The injected check happens once per call, before the retry loop rather than on each retry.
    if (int err = FaultInjection::Check(FaultInjection::Op::Read, path)) ThrowSystemError("Cannot read", path, err);
    for (;;) {
        ssize_t n = ::read(fd, dst, max);
        // Zero is passed back as is; callers take it to mean the end of the file.
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) ThrowSystemError("Cannot read", path, errno);
    }
}

}  // namespace

// ---------------------------------------------------------------- binary input

std::unique_ptr<BinaryInputStream> BinaryInputStream::Open(const FolderItem& file, int64_t from) {
    // OpenForReading raises on failure, so Open never returns nullptr.
    int fd = OpenForReading(file, from);
    return std::unique_ptr<BinaryInputStream>(new BinaryInputStream(fd, file.NativePath()));
}

// Close sets mFd to -1, so destroying a stream that was already closed does nothing more.
BinaryInputStream::~BinaryInputStream() { Close(); }

void BinaryInputStream::Read(std::string& out, size_t max) {
    // Sized to `max` first so the bytes land in the string's own storage, then cut to what
    // arrived; for example, max 4096 with 100 bytes left leaves a size of 100.
    out.resize(max);
    out.resize(ReadInto(out.data(), max));
}

// A single read may return fewer bytes than asked, so this loops until `max` bytes or the end of
// the file.
size_t BinaryInputStream::ReadInto(char* dst, size_t max) {
    size_t got = 0;
    while (got < max) {
        size_t n = ReadSome(mFd, mPath, dst + got, max - got);
        if (n == 0) break;
        got += n;
    }
    return got;
}

// pread at offset + got never moves the descriptor's own file position, unlike ReadInto.
size_t BinaryInputStream::ReadAt(char* dst, size_t max, int64_t offset) {
    size_t got = 0;
    while (got < max) {
        // The injected check runs on every pass of the loop, so a fault can strike partway through
        // a long read.
        if (int err = FaultInjection::Check(FaultInjection::Op::Read, mPath))
            ThrowSystemError("Cannot read", mPath, err);
        ssize_t n = ::pread(mFd, dst + got, max - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowSystemError("Cannot read", mPath, errno);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

void BinaryInputStream::Close() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
}

// ---------------------------------------------------------------- text output

TextOutputStream::TextOutputStream(int fd, std::string path) : mFd(fd), mPath(std::move(path)) {
    mBuf.reserve(kWriteBuffer);
}

namespace {
// Returns -1 with errno set, like open, so callers test EEXIST the same way for injected and real
// failures. O_EXCL with O_NOFOLLOW fails on any existing entry, a symbolic link included.
int OpenNew(const std::string& path, unsigned mode) {
    if (int err = FaultInjection::Check(FaultInjection::Op::Create, path)) {
        errno = err;
        return -1;
    }
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}
}  // namespace

std::unique_ptr<TextOutputStream> TextOutputStream::CreateExclusive(const FolderItem& file, unsigned mode,
                                                                    const std::string& reportedPath) {
    const std::string path = file.NativePath();
    // `shown` also becomes mPath, so later write and close errors name the reported path too.
    const std::string& shown = reportedPath.empty() ? path : reportedPath;
    int fd = OpenNew(path, mode);
    // An existing entry is the only failure that returns nullptr instead of raising.
    if (fd < 0 && errno == EEXIST) return nullptr;
    if (fd < 0) ThrowSystemError("Cannot create", shown, errno);
    return std::unique_ptr<TextOutputStream>(new TextOutputStream(fd, shown));
}

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& file) {
    const std::string path = file.NativePath();
    int fd = OpenNew(path, 0666);
    // When the second OpenNew fails, even with EEXIST again, the error is raised below.
    if (fd < 0 && errno == EEXIST) {
        // Replace the entry itself (a link, never its target), then create anew.
        if (::unlink(path.c_str()) != 0) ThrowSystemError("Cannot replace", path, errno);
        fd = OpenNew(path, 0666);
    }
    if (fd < 0) ThrowSystemError("Cannot create", path, errno);
    return std::unique_ptr<TextOutputStream>(new TextOutputStream(fd, path));
}

// Anything still in mBuf is dropped here; Close must be called to write it.
TextOutputStream::~TextOutputStream() {
    if (mFd >= 0) ::close(mFd);
}

int TextOutputStream::SetPermissionBits(unsigned mode) {
    if (mFd < 0) throw RuntimeException("Cannot write \"" + mPath + "\": the stream is closed.");
    struct stat st;
    // When the file already has exactly these bits (setuid, setgid and sticky included), nothing
    // is changed and no fault is injected. If fstat fails, fchmod is tried anyway.
    if (::fstat(mFd, &st) == 0 && (st.st_mode & 07777) == mode) return 0;
    if (int err = FaultInjection::Check(FaultInjection::Op::SetPermissions, mPath)) return err;
    return ::fchmod(mFd, static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

// write may take fewer bytes than offered, so the loop continues from where the last write
// stopped.
void TextOutputStream::WriteAll(const char* data, size_t size) {
    if (mFd < 0) throw RuntimeException("Cannot write \"" + mPath + "\": the stream is closed.");
    if (int err = FaultInjection::Check(FaultInjection::Op::Write, mPath)) ThrowSystemError("Cannot write", mPath, err);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(mFd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowSystemError("Cannot write", mPath, errno);
        }
        done += static_cast<size_t>(n);
    }
}

void TextOutputStream::Flush() {
    if (mBuf.empty()) return;
    try {
        WriteAll(mBuf.data(), mBuf.size());
    } catch (...) {
        mBuf.clear();  // what failed to go out is not tried again at Close
        throw;
    }
    mBuf.clear();
}

// With 1 MiB minus 10 bytes buffered, a 100-byte piece flushes first and is then buffered. A 70
// KiB piece is written directly only when the buffer is empty or had to be flushed; beside 10
// buffered bytes it is appended.
void TextOutputStream::Write(std::string_view text) {
    // Large pieces go straight out, without a copy into the buffer.
    constexpr size_t kDirect = 64 << 10;
    if (mBuf.size() + text.size() > kWriteBuffer || (text.size() >= kDirect && mBuf.empty())) {
        Flush();
        if (text.size() >= kDirect) {
            WriteAll(text.data(), text.size());
            return;
        }
    }
    mBuf.append(text);
}

// The line feed goes through Write like any text, so it usually just joins the buffer.
void TextOutputStream::WriteLine(std::string_view text) {
    Write(text);
    Write("\n");
}

// mFd is set to -1 before every close path, so a second Close or the destructor never closes the
// descriptor again.
void TextOutputStream::Close() {
    if (mFd < 0) return;
    try {
        Flush();
    } catch (...) {
        ::close(mFd);
        mFd = -1;
        throw;
    }
    int fd = mFd;
    mFd = -1;
    // An injected close failure still closes the real descriptor before raising.
    if (int err = FaultInjection::Check(FaultInjection::Op::Close, mPath)) {
        ::close(fd);
        ThrowSystemError("Cannot close", mPath, err);
    }
    if (::close(fd) != 0) ThrowSystemError("Cannot close", mPath, errno);
}
