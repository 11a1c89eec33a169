#pragma once
// A private temporary folder for one test, removed with everything in it.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FolderItem.h"

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    FolderItem Item() const { return FolderItem(mPath); }
    FolderItem Child(const std::string& name) const { return FolderItem(mPath / name); }

    // Writes a file (bytes as given) and returns its item.
    FolderItem Write(const std::string& name, std::string_view bytes) const;
    // The bytes of a file in this folder (or of any path).
    std::string Read(const std::string& name) const;
    static std::string ReadPath(const std::filesystem::path& path);
    // Names of the entries in this folder, sorted.
    std::vector<std::string> Names() const;

private:
    std::filesystem::path mPath;
};
