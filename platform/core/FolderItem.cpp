/*
 * Wraps a path and answers each query with a fresh stat, lstat, readdir, unlink or rename call;
 * nothing is cached. Errors become RuntimeException through ThrowSystemError with the errno.
 * Remove and RenameTo first ask FaultInjection, so tests can force an errno without touching the
 * disk.
 */
#include "platform/core/FolderItem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/core/FaultInjection.h"
#include "platform/core/RuntimeException.h"

FolderItem FolderItem::FromNativePath(std::string_view path) {
    if (path.empty()) throw RuntimeException("An empty text names no file.");
    // A NUL would cut short the C string that the system calls receive, so they would act on a
    // different name.
    if (path.find('\0') != std::string_view::npos) throw RuntimeException("A path cannot hold a NUL character.");
    return FolderItem(std::filesystem::path(std::string(path)));
}

std::string FolderItem::Name() const {
    auto name = mPath.filename();
    // For a trailing slash such as "/a/b/", filename() is empty, and parent_path() gives "/a/b",
    // whose name is "b".
    if (name.empty()) name = mPath.parent_path().filename();
    return name.string();
}

bool FolderItem::Exists() const {
    // A default-constructed item reports false without making a system call.
    if (mPath.empty()) return false;
    struct stat st;
    // lstat does not follow links, so a dangling link still counts as existing.
    return ::lstat(mPath.c_str(), &st) == 0;
}

bool FolderItem::IsFolder() const {
    if (mPath.empty()) return false;
    struct stat st;
    return ::stat(mPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FolderItem::IsRegularFile() const {
    if (mPath.empty()) return false;
    struct stat st;
    return ::stat(mPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
const char* KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}
}  // namespace

std::string FolderItem::KindName() const {
    struct stat st;
    // An empty string is the answer when the item is missing or cannot be examined.
    if (mPath.empty() || ::stat(mPath.c_str(), &st) != 0) return "";
    return KindOfMode(st.st_mode);
}

int64_t FolderItem::Length() const {
    struct stat st;
    // stat follows links, so this is the size of the link's target.
    if (::stat(mPath.c_str(), &st) != 0) ThrowSystemError("Cannot examine", NativePath(), errno);
    return static_cast<int64_t>(st.st_size);
}

std::string FolderItem::URLPath() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::error_code ec;
    // A relative path is resolved against the current directory. If that fails, the relative path
    // is kept.
    std::filesystem::path absolute = mPath.is_absolute() ? mPath : std::filesystem::absolute(mPath, ec);
    if (ec) absolute = mPath;
    std::string url = "file://";
    // Encoding works byte by byte, so a multi-byte character gives several escapes. For example, é
    // becomes %C3%A9 and a space becomes %20.
    for (unsigned char c : absolute.string()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0xF];
        }
    }
    return url;
}

FolderItem FolderItem::Parent() const {
    // With a trailing slash, "/a/b/" has parent_path "/a/b", so one more step is needed to reach
    // "/a".
    return FolderItem(mPath.has_filename() ? mPath.parent_path() : mPath.parent_path().parent_path());
}

FolderItem FolderItem::Child(const std::string& name) const { return FolderItem(mPath / name); }

std::vector<FolderItem> FolderItem::Children() const {
    DIR* dir = ::opendir(mPath.c_str());
    if (!dir) ThrowSystemError("Cannot read the folder", NativePath(), errno);
    std::vector<FolderItem> items;
    // readdir returns null both at the end and on error, so errno is cleared before each call to
    // tell the two apart afterwards.
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        items.emplace_back(mPath / entry->d_name);
        errno = 0;
    }
    // Saved before closedir, which may change errno.
    int err = errno;
    ::closedir(dir);
    if (err != 0) ThrowSystemError("Cannot read the folder", NativePath(), err);
    return items;
}

void FolderItem::Remove() const {
    // An injected error is thrown before the disk is touched.
    if (int err = FaultInjection::Check(FaultInjection::Op::Remove, NativePath()))
        ThrowSystemError("Cannot remove", NativePath(), err);
    if (::unlink(mPath.c_str()) == 0) return;
    int err = errno;
    // When unlink reports EISDIR the entry is a folder, so rmdir is tried. rmdir succeeds only for
    // an empty folder.
    if (err == EISDIR) {
        if (::rmdir(mPath.c_str()) == 0) return;
        err = errno;
    }
    ThrowSystemError("Cannot remove", NativePath(), err);
}

std::optional<unsigned> FolderItem::PermissionBits() const {
    struct stat st;
    if (::stat(mPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // The mask drops the file type and the setuid, setgid and sticky bits. For example, mode
    // 0100644 gives 0644.
    return static_cast<unsigned>(st.st_mode & 0777);
}

void FolderItem::RenameTo(const FolderItem& target) const {
    // The fault is matched against the target path, the same path the error message names.
    if (int err = FaultInjection::Check(FaultInjection::Op::Rename, target.NativePath()))
        ThrowSystemError("Cannot replace", target.NativePath(), err);
    if (::rename(mPath.c_str(), target.mPath.c_str()) != 0)
        ThrowSystemError("Cannot replace", target.NativePath(), errno);
}

bool FolderItem::IsSameFileAs(const FolderItem& other) const {
    struct stat a, b;
    if (::stat(mPath.c_str(), &a) != 0 || ::stat(other.mPath.c_str(), &b) != 0) return false;
    // The device and inode pair identifies the file, so two paths through links or hard links
    // compare equal.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
