/*
 * Creates a uniquely named folder under the system temporary directory and removes it, with all
 * its contents, on destruction. Files are written and read as raw bytes, and entry names come back
 * sorted.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "parcelor-test-XXXXXX").string();
    // mkdtemp replaces the trailing X characters in place, which is why it needs a writable
    // string; on failure the constructor throws.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(mPath, ec);
}

FolderItem TempDir::Write(const std::string& name, std::string_view bytes) const {
    // Binary mode with truncate replaces any existing file byte for byte.
    std::ofstream out(mPath / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream is checked after the write, so either an open or a write failure throws.
    if (!out) throw std::runtime_error("cannot write test fixture " + name);
    return Child(name);
}

std::string TempDir::ReadPath(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TempDir::Read(const std::string& name) const { return ReadPath(mPath / name); }

std::vector<std::string> TempDir::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mPath))
        names.push_back(entry.path().filename().string());
    // Sorted because directory iteration order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}
