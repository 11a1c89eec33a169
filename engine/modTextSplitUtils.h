#pragma once
// Stateless text helpers of the splitting engine: boundaries, counting,
// normalisation, chunk names, the self-test, chapter headers and the
// ordering of files to combine.
//
// The functions named after the engine's design take and return character
// positions (code points counted from 0). The split methods work on byte
// offsets instead; the "...Bytes" forms give the same cut as a byte offset
// on a character boundary (the marks searched for are ASCII).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/JobSettingCodes.h"
#include "platform/core/FolderItem.h"

namespace modTextSplitUtils {

// ---- the marks the boundary rules look for ----
// A sentence ends at one of these marks (all ASCII, so a byte scan finds
// the same places as a character scan).
inline constexpr std::string_view SentenceMarks = ".!?";
inline constexpr bool IsSentenceMark(char c) { return SentenceMarks.find(c) != std::string_view::npos; }

// ---- line endings ----
// Makes every line ending of the block data[0, size) native, in place: CR
// LF and a lone CR become LF, as the line reader reads them. Returns the
// block's new size (never larger). `pendingCR` carries a CR that ended the
// previous block (an LF opening this one belongs to it); start a stream
// with it False.
size_t MakeLineEndingsNative(char* data, size_t size, bool& pendingCR);

// ---- boundaries and counting (character positions) ----
int64_t LastIndexOf(std::string_view text, std::string_view find);
int64_t FindSentenceBoundary(std::string_view text);
int64_t AdjustSentenceBoundaryForTrailingQuoteAndWhitespace(std::string_view text, int64_t cut);
int64_t FindParagraphBoundary(std::string_view text, bool blankLine);
int64_t FindSizeBoundary(std::string_view text, int64_t boundaryMode);
int64_t ByteLength(std::string_view text);
int64_t CharacterIndexForByteCount(std::string_view text, int64_t budget);

// ---- the same cuts as byte offsets (-1: no boundary) ----
int64_t FindSentenceBoundaryBytes(std::string_view text);
int64_t AdjustSentenceBoundaryBytes(std::string_view text, int64_t cut);
int64_t FindParagraphBoundaryBytes(std::string_view text, bool blankLine);
int64_t FindSizeBoundaryBytes(std::string_view text, int64_t boundaryMode);
// Byte offset after the fewest leading characters whose UTF-8 size reaches
// the budget (the whole text when it stays below; 0 for the empty text).
int64_t ByteOffsetForByteCount(std::string_view text, int64_t budget);

// ---- progress ----
int64_t PercentFromBytes(int64_t done, int64_t total);

// ---- normalisation ----
// Curly double quotes become straight ones, the em dash "-", the backtick
// and the acute accent "'".
std::string NormalizeSmartQuotes(std::string_view text);
// True when the text holds any of the five characters NormalizeSmartQuotes replaces.
bool NeedsSmartQuoteNormalization(std::string_view text);
// False when the text holds no carriage return and no byte that can end one
// of the five characters: such text needs neither its line endings made
// native nor NormalizeSmartQuotes. (True says only that it may.)
bool HoldsLineEndingOrSmartQuoteToChange(std::string_view text);

// ---- chunk names ----
std::string FormatOutputFileName(std::string_view baseName, int64_t number, int64_t namingMode);
FolderItem BuildOutputFolderItem(std::string_view baseName, int64_t number, int64_t namingMode,
                                 const FolderItem& folder);
std::string SanitizeBaseName(std::string_view baseName);
std::string BaseNameFromFile(const std::optional<FolderItem>& file);

// ---- self-test ----
bool RunSentenceBoundaryRegressionTests(std::string& report);

}  // namespace modTextSplitUtils

#include <functional>

class RegEx;
class TextOutputStream;

namespace modTextSplitUtils {

// ---- chapter headers ----
// True when `line` (without its line ending) opens a chapter under `rule`
// (a ChapterRules code): ChapterLines, a line beginning with "Chapter"
// after leading white space, letter case ignored; MarkdownHeadings, a line
// beginning with "#" after leading white space and holding a blank after
// that; RegexPattern, `regex` (when given) matches somewhere in the line as
// read. Any other rule: never. A failing search raises RuntimeException.
bool IsChapterHeader(std::string_view line, int64_t rule, RegEx* regex);

// ---- combining files ----
// The files directly in `folder` (links resolved) that are regular files
// whose names end with ".txt", letter case ignored, in listing order.
// Empty when the folder is absent, missing or not a folder.
std::vector<FolderItem> ListTextFiles(const std::optional<FolderItem>& folder);

// The sequence number in a file name: the whole run of ASCII digits that
// begins at the first place where three digits stand in a row ("Book -
// 1234.txt" gives 1234, "Chunk - 001.txt" 1), saturating at the largest
// integer; -1 when no three digits stand in a row.
int64_t ExtractNumericSequence(std::string_view name);

// Orders two files for combining: negative when `a` comes first, 0 when
// neither does, positive when `b` does. With `numberedFirst`, names with a
// sequence number come first, by number; names decide otherwise (letter
// case ignored, by character code).
int CompareCombineFiles(const FolderItem& a, const FolderItem& b, bool numberedFirst);

// Orders the files in place exactly as an exchange sort with
// CompareCombineFiles would (ties included), in O(n log n) for files whose
// names differ in more than letter case. Sort keys are computed once.
void SortCombineFiles(std::vector<FolderItem>& files, bool numberedFirst);

// Appends the lines of `file` to `out`, each ended by the native line ending
// (CR LF and a lone CR read as line endings, the last line ended like the
// others, the five typographic characters made plain). Streams the file in
// large blocks through `buffer`, which a combine keeps from one file to the
// next. `shouldStop` is asked before each block; once it says True nothing
// further is read or written and the result is False (True: the whole file
// was copied).
bool AppendCombineFileLines(const FolderItem& file, TextOutputStream& out, const std::function<bool()>& shouldStop,
                            std::string& buffer);

}  // namespace modTextSplitUtils
