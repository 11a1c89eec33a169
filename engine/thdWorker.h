#pragma once
// The worker: runs one split or combine job on a thread of its own and
// reports everything through the job record. The window sets the public
// settings, then calls Run() once; a worker is never reused.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/JobSettingCodes.h"
#include "engine/clsSplitJobState.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Thread.h"

class BinaryInputStream;

class thdWorker : public Thread {
public:
    thdWorker() = default;
    ~thdWorker() override;

    // ---- settings (set by the window before Run) ----
    std::string BaseName;
    bool ChapterKeepHeader = false;
    std::string ChapterRegexPattern;
    int64_t ChapterRule = 0;
    bool CombineAddSeparator = false;
    std::optional<FolderItem> CombineInputDir;
    std::optional<FolderItem> CombineOutputFile;
    bool CombineSortNumeric = false;
    std::optional<FolderItem> InputFile;
    std::shared_ptr<clsSplitJobState> JobState;
    bool KeepKeywordDelimiter = false;
    std::string Keyword;
    int64_t KeywordMode = 0;
    JobModes Mode = JobModes::Split;
    int64_t NamingMode = 0;
    std::optional<FolderItem> OutputDirectory;
    int64_t ParagraphMaxKB = 0;
    int64_t ParagraphMode = 0;
    int64_t SplitBoundaryMode = 0;
    int64_t SplitMethod = 0;
    int64_t StartSequence = 0;
    int64_t TargetCharacterCount = 0;
    int64_t TargetSizeKB = 0;

    // Runs the job on the calling thread (Run() runs it on the worker's own
    // thread). Exposed for tools and tests that drive a job directly.
    void RunJobHere() { Event_Run(); }

protected:
    void Event_Run() override;

private:
    friend class thdWorkerTestAccess;

    // ---- shared services ----
    bool ShouldStop() const;
    void UpdateProgress(int64_t doneBytes, int64_t totalBytes);
    void Log(std::string_view line);

    // ---- the frame ----
    void RunSplitJob();

    // ---- input preparation ----
    bool PrepareSplitInputFile();
    FolderItem GetSplitInputFile() const;
    void CleanupPreparedInputFile();

    // ---- chunk writing ----
    bool WriteChunkText(std::string_view text, int64_t& number);
    bool EnsureOutputFile(const FolderItem& file, bool& skip);
    void AdvanceChunkNumber(int64_t& number);

    // ---- split methods and the combine job ----
    void RunSplitBySize();
    void RunSplitByCharacterCount();
    void RunSplitByParagraph();
    void RunSplitByChapter();
    void RunSplitByKeyword();
    void RunCombineJob();

    // ---- steps of the size, character-count, paragraph and keyword splits ----
    // Text the splits read the input into: `size` bytes at the front of
    // `storage`, then room. Blocks are read straight into the room, and the
    // storage keeps the size it once reached, so memory is never cleared
    // before a read and a byte is copied into the text only by the read.
    struct InputText {
        std::string storage;
        size_t size = 0;

        const char* data() const { return storage.data(); }
        std::string_view View() const { return {storage.data(), size}; }
        // Room for `bytes` more behind the text.
        char* Room(size_t bytes);
        // Drops the first `bytes` of the text (what is kept moves to the front).
        void DropFront(size_t bytes);
    };
    struct BlockCarry;    // text read but not yet cut off, for the size and character splits
    struct KeywordCarry;  // the same for the keyword split, with its search state
    // Streams the prepared input in blocks of whole characters appended to
    // `text`: `beforeRead` runs before each read, `onBlock` gets the bytes
    // appended and returns False to end the method; progress follows each
    // block. Stops at the end of the input or a stop request; returns False
    // when `onBlock` ended it.
    bool StreamInputBlocks(InputText& text, const std::function<void()>& beforeRead,
                           const std::function<bool(size_t appended)>& onBlock);
    // Reads the next block of `in` behind `text`, its line endings made
    // native as it comes (CR LF and a lone CR become LF, as the line reader
    // has them; `pendingCR` carries a CR that ended the last block). False
    // when nothing was left to read; `atEnd` turns True with the last block.
    bool ReadBlockOfLines(BinaryInputStream& in, InputText& text, bool& pendingCR, bool& atEnd) const;
    // The line splitting of the chapter split. Reads `in` in blocks through
    // ReadBlockOfLines and hands each line ended by LF, text[lineStart,
    // lineEnd), to `takeLine(lineEnd, next)`, which moves lineStart on to
    // `next`. `doneBytes` counts the bytes of the lines handed over (with
    // their native line endings). Once per block, the text before `keepFrom`
    // is dropped (keepFrom and lineStart move with it), a stop is looked for
    // and progress is set from doneBytes of `totalBytes`. Returns False when
    // the method must end (a stop, or takeLine returned False); True at the
    // end of the input, with text[lineStart, end) not yet taken.
    bool SplitInputLines(BinaryInputStream& in, InputText& text, size_t& keepFrom, size_t& lineStart,
                         int64_t totalBytes, int64_t& doneBytes,
                         const std::function<bool(size_t lineEnd, size_t next)>& takeLine);
    // Gives a buffer that may come to hold the whole input room for all of
    // it at once (see the definition).
    static void ReserveForInput(InputText& text, int64_t inputBytes, size_t blockBytes);
    // The drains and the two packers return False when their method must end:
    // a stop was requested, or a chunk could not be written (an existing
    // file that could not be removed).
    bool DrainSizeBuffer(BlockCarry& carry, int64_t target, int64_t& number);
    bool DrainCharacterBuffer(BlockCarry& carry, int64_t target, bool atEnd, int64_t& number);
    static int64_t ExtendBoundaryForTrailingQuote(std::string_view text, int64_t cut);
    bool ProcessParagraph(std::string_view paragraph, std::string& pendingChunk, int64_t maxBytes, int64_t& number);
    bool ProcessKeywordBuffer(KeywordCarry& carry, int64_t& number);
    // Bytes asked of each block read by the block-reading splits; the cuts
    // never depend on it (tests make it tiny to show that).
    size_t mSplitReadBlockBytes = size_t{1} << 20;

    // A chunk was written or skipped under the largest number there is.
    bool mChunkNumbersUsedUp = false;

    std::optional<FolderItem> mPreparedInputFile;
    bool mPreparedInputIsTemp = false;
    // Where the text of the prepared input begins: after the byte-order mark
    // that opens the input, which is its signature and not its text. The
    // split methods read from here on; a temporary copy never holds the mark.
    int64_t mPreparedInputTextStart = 0;
    // The temporary copy this job created, complete or not: removed at the end.
    std::optional<FolderItem> mTempCopyOnDisk;
    // The prepared input holds none of the characters the chunk writer
    // normalises, so chunks cut from it need no second look.
    bool mPreparedInputIsNormalized = false;
    // A larger input is examined on several threads, one per this many bytes
    // (tests make it tiny to exercise the seams between the stretches).
    int64_t mExamineBytesPerThread = int64_t{16} << 20;
    // Bytes read at a time while the input is examined (the conversion
    // reads four times as many): few enough that a block is still in the
    // processor's cache when it is looked at. Tests make it tiny.
    size_t mPrepareBlockBytes = size_t{128} << 10;
};
