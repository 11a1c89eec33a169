#pragma once
// Streams over files: raw bytes in, buffered UTF-8 text out. A read error
// raises RuntimeException and is never taken for the end of the file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/FolderItem.h"

// Raw bytes of a file, read in pieces (used to examine a file's encoding).
class BinaryInputStream {
public:
    // Reading begins `from` bytes into the file.
    static std::unique_ptr<BinaryInputStream> Open(const FolderItem& file, int64_t from = 0);
    ~BinaryInputStream();
    BinaryInputStream(const BinaryInputStream&) = delete;
    BinaryInputStream& operator=(const BinaryInputStream&) = delete;

    // Reads up to `max` bytes into `out` (replacing its content); an empty
    // result means the end of the file.
    void Read(std::string& out, size_t max);
    // Reads up to `max` bytes into `dst`; returns how many (0 at the end).
    size_t ReadInto(char* dst, size_t max);
    // The same from `offset` on, leaving the stream's own position alone
    // (several threads may read one file through streams of their own).
    size_t ReadAt(char* dst, size_t max, int64_t offset);
    void Close();

private:
    BinaryInputStream(int fd, std::string path) : mFd(fd), mPath(std::move(path)) {}
    int mFd;
    std::string mPath;
};

class TextOutputStream {
public:
    // Creates a new file in place of any existing directory entry of that
    // name: the old entry (a link, never its target) is removed first and
    // the new file is created exclusively, so nothing is truncated in place.
    static std::unique_ptr<TextOutputStream> Create(const FolderItem& file);
    // Creates a new file that must not exist yet; links are not followed.
    // Returns nullptr when an entry of that name exists; raises on any other
    // failure. A file written under a name of its own that stands for
    // another one (which it will replace) gives that one's path as
    // `reportedPath`: every failure then names it instead.
    static std::unique_ptr<TextOutputStream> CreateExclusive(const FolderItem& file, unsigned mode,
                                                             const std::string& reportedPath = {});
    // Closes the file without writing the bytes still buffered and without
    // reporting anything: only Close() writes everything and tells whether
    // the file was written.
    ~TextOutputStream();
    TextOutputStream(const TextOutputStream&) = delete;
    TextOutputStream& operator=(const TextOutputStream&) = delete;

    std::string Encoding = "UTF-8";

    // Gives the file exactly these permission bits (the umask does not
    // apply), unless it has them already. Returns 0, or the errno with which
    // the file system refused (some network shares and shared folders of
    // virtual machines refuse every change of mode); the file is then left
    // as it was.
    [[nodiscard]] int SetPermissionBits(unsigned mode);

    void Write(std::string_view text);
    // Writes the text and a line feed.
    void WriteLine(std::string_view text);
    // Flushes and closes; raises when any write or the close failed.
    void Close();

private:
    TextOutputStream(int fd, std::string path);
    void Flush();
    void WriteAll(const char* data, size_t size);
    int mFd;
    std::string mPath;
    std::string mBuf;
};
