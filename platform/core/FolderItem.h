#pragma once
// A file or folder by its path. Holding one opens nothing; each call asks
// the file system. Failures raise RuntimeException.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FolderItem {
public:
    FolderItem() = default;
    explicit FolderItem(std::filesystem::path path) : mPath(std::move(path)) {}
    // The item for a native path exactly as given. Raises RuntimeException
    // for a text that cannot name a file: an empty one, or one holding a
    // NUL character (the system would read only the part before it).
    static FolderItem FromNativePath(std::string_view path);

    const std::filesystem::path& Path() const { return mPath; }
    std::string NativePath() const { return mPath.string(); }
    // The item's own name, without its folder.
    std::string Name() const;

    // True when a directory entry of this name exists (a link counts as
    // existing even when its target is gone).
    bool Exists() const;
    // True when this is a folder (links to folders are followed).
    bool IsFolder() const;
    // True when this is a regular file (links followed): not a folder, FIFO,
    // device or socket.
    bool IsRegularFile() const;
    // What the item is, links followed: "a regular file", "a folder", "a
    // FIFO", "a character device", "a block device", "a socket" or "a
    // special file"; empty when it cannot be examined (missing, say).
    std::string KindName() const;
    // Size in bytes; raises when the item cannot be examined.
    int64_t Length() const;
    // The permission bits (read, write and execute for owner, group and
    // others) of a regular file, links followed; nothing for anything else
    // or when the item cannot be examined.
    std::optional<unsigned> PermissionBits() const;

    // The item's file: URL (an absolute path, every byte but letters,
    // digits, "-._~" and "/" percent-encoded).
    std::string URLPath() const;

    FolderItem Parent() const;
    FolderItem Child(const std::string& name) const;
    // The entries directly inside this folder; raises when it cannot be read.
    std::vector<FolderItem> Children() const;

    // Removes the directory entry itself (a link, never its target; an
    // empty folder). Raises when that fails.
    void Remove() const;

    // Gives this entry the path of `target`, in one step, replacing the
    // entry there (a link, never its target). Both must be on one file
    // system (beside each other, say). Raises when that fails.
    void RenameTo(const FolderItem& target) const;

    // True when both name the same file on disk (links followed); False
    // when either does not exist.
    bool IsSameFileAs(const FolderItem& other) const;

private:
    std::filesystem::path mPath;
};
