#pragma once
// The codes of a job's settings: which job to run, which split method, and
// the modes and rules the methods read, with the answers to an overwrite
// question. The worker's settings stay integers as the window sets them
// (the rows of its popups), so each set of codes is a namespace of integer
// constants; a value outside a set is handled as each method describes.
// The job mode is an enumeration of its own.
#include <cstdint>

enum class JobModes : int64_t { Split = 0, Combine = 1 };

namespace SplitMethods {
inline constexpr int64_t SplitBySize = 0;
inline constexpr int64_t SplitByParagraph = 1;
inline constexpr int64_t SplitByKeyword = 2;
inline constexpr int64_t SplitByChapter = 3;
inline constexpr int64_t SplitByCharacterCount = 4;
}  // namespace SplitMethods

// Chunk file names: "Book - 007.txt" or "007 - Book.txt".
namespace NamingModes {
inline constexpr int64_t NumberAfterName = 0;
inline constexpr int64_t NumberBeforeName = 1;
}  // namespace NamingModes

// Where a size or character-count cut may fall.
namespace SplitBoundaryModes {
inline constexpr int64_t NearestSentence = 0;
inline constexpr int64_t NearestParagraph1 = 1;
inline constexpr int64_t NearestParagraph2 = 2;
}  // namespace SplitBoundaryModes

namespace ParagraphModes {
inline constexpr int64_t OneOrMoreNewlines = 0;
inline constexpr int64_t TwoOrMoreNewlines = 1;
}  // namespace ParagraphModes

namespace KeywordModes {
inline constexpr int64_t Exact = 0;
inline constexpr int64_t CaseInsensitive = 1;
}  // namespace KeywordModes

// Which lines open a chapter.
namespace ChapterRules {
inline constexpr int64_t ChapterLines = 0;
inline constexpr int64_t MarkdownHeadings = 1;
inline constexpr int64_t RegexPattern = 2;
}  // namespace ChapterRules

// The window's answer to an overwrite question; None while it is open.
namespace DecisionChoices {
inline constexpr int64_t DecisionNone = 0;
inline constexpr int64_t DecisionOverwrite = 1;
inline constexpr int64_t DecisionSkip = 2;
inline constexpr int64_t DecisionCancel = 3;
}  // namespace DecisionChoices
