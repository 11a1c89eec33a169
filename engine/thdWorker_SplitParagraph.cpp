// The paragraph split: lines are gathered into paragraphs at blank lines,
// and each paragraph is written alone or packed with its neighbours into
// chunks up to a maximum size. A paragraph is never cut.
//
// The input is read in large blocks into one buffer that holds the current
// paragraph and the text not yet split; a paragraph is never copied out of
// it, so memory holds the current paragraph once, the pending chunk and a
// block. Only the blank lines decide anything, so only they are looked
// at: a blank line begins right after a line feed with a blank or another
// line feed, which is found many bytes at a time, and the lines between
// are passed over whole. A stop is seen once per block.
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "engine/thdWorker.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/core/TextStreams.h"

namespace {

// Kilobytes to bytes; 0 or less means one chunk per paragraph, and a
// setting too large to count in bytes means a maximum that is never reached.
int64_t ParagraphMaxBytes(int64_t kilobytes) {
    if (kilobytes <= 0) return 0;
    if (kilobytes > (std::numeric_limits<int64_t>::max() >> 10)) return std::numeric_limits<int64_t>::max();
    return kilobytes << 10;
}

// A byte a blank line may hold besides its line feed: the program's trim
// set, less the line endings (none but LF is left once they are native).
inline bool IsBlankLineByte(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

#if defined(__x86_64__)
// Non-zero where a line feed of the 32 bytes at `at` has a blank byte or
// another line feed after it.
__attribute__((target("avx2"))) inline __m256i BlankLineCandidatesAvx2(const char* at) {
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    // Tab, line feed, vertical tab and form feed are 9 to 12.
    const __m256i three = _mm256_set1_epi8(3);
    const __m256i blank =
        _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(_mm256_sub_epi8(next, _mm256_set1_epi8('\t')), three), three),
                        _mm256_cmpeq_epi8(next, _mm256_set1_epi8(' ')));
    return _mm256_and_si256(_mm256_cmpeq_epi8(here, _mm256_set1_epi8('\n')), blank);
}

// The place of the first line feed at or after `i` in text[i, end - 1)
// with a blank byte or a line feed after it, to within 64 bytes: whole
// 64-byte stretches without one are passed over. AVX2 is asked of the
// processor at run time; the baseline instruction set lacks it.
__attribute__((target("avx2"))) size_t SkipToBlankLineCandidateAvx2(const char* text, size_t i, size_t end) {
    for (; i + 65 <= end; i += 64) {
        const __m256i any = _mm256_or_si256(BlankLineCandidatesAvx2(text + i), BlankLineCandidatesAvx2(text + i + 32));
        if (!_mm256_testz_si256(any, any)) break;
    }
    return i;
}
#endif

// The first place p in [from, end) right after a line feed where a blank
// byte or another line feed stands: the start of a line that may be blank.
// A line that begins anywhere else is not blank. `from` is at least 1.
size_t NextBlankLineCandidate(const char* text, size_t from, size_t end) {
    size_t i = from - 1;  // the line feed's place
#if defined(__x86_64__)
    if (System::ProcessorHasAvx2()) i = SkipToBlankLineCandidateAvx2(text, i, end);
#endif
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i three = _mm_set1_epi8(3);
    const __m128i space = _mm_set1_epi8(' ');
    for (; i + 17 <= end; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 1));
        // Tab, line feed, vertical tab and form feed are 9 to 12.
        const __m128i fromTab = _mm_sub_epi8(next, tab);
        const __m128i blank =
            _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(fromTab, three), three), _mm_cmpeq_epi8(next, space));
        const int hits = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, lf), blank));
        if (hits != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hits))) + 1;
    }
#endif
    for (; i + 1 < end; ++i)
        if (text[i] == '\n' && (text[i + 1] == '\n' || IsBlankLineByte(text[i + 1]))) return i + 1;
    return end;
}

// The end of the blank line that begins at p (the place of its line feed),
// or std::string::npos when the line holds anything else, or does not end
// before `end`.
size_t BlankLineEnd(const char* text, size_t p, size_t end) {
    while (p < end && IsBlankLineByte(text[p])) ++p;
    return p < end && text[p] == '\n' ? p : std::string::npos;
}

}  // namespace

bool thdWorker::ProcessParagraph(std::string_view paragraph, std::string& pendingChunk, int64_t maxBytes,
                                 int64_t& number) {
    if (Text::IsBlank(paragraph)) return true;
    if (maxBytes <= 0) return WriteChunkText(paragraph, number);

    const auto size = static_cast<int64_t>(paragraph.size());
    const auto pending = static_cast<int64_t>(pendingChunk.size());
    if (pending > 0 && size > maxBytes - pending) {
        if (!WriteChunkText(pendingChunk, number)) return false;
        pendingChunk.clear();
    }
    if (pendingChunk.empty() && size >= maxBytes) {
        // A paragraph that fills a chunk by itself goes out as it is,
        // without being copied into the pending chunk first.
        return WriteChunkText(paragraph, number);
    }
    pendingChunk.append(paragraph);
    if (static_cast<int64_t>(pendingChunk.size()) >= maxBytes) {
        if (!WriteChunkText(pendingChunk, number)) return false;
        pendingChunk.clear();
    }
    return true;
}

void thdWorker::RunSplitByParagraph() {
    const FolderItem file = GetSplitInputFile();
    auto in = BinaryInputStream::Open(file, mPreparedInputTextStart);
    int64_t number = StartSequence;
    std::string pendingChunk;
    const int64_t total = file.Length() - mPreparedInputTextStart;
    const int64_t maxBytes = ParagraphMaxBytes(ParagraphMaxKB);
    const bool twoOrMore = ParagraphMode == ParagraphModes::TwoOrMoreNewlines;

    // [paragraphStart, lineStart): the paragraph gathered so far, its lines
    // ended by LF; then the text not yet looked at. Line endings are made
    // native as text enters (CR LF and a lone CR end a line, as the line
    // reader has it), and the line that ends the input gets no line ending,
    // as a line read last would not have one.
    InputText text;
    ReserveForInput(text, total, mSplitReadBlockBytes);
    size_t paragraphStart = 0;
    size_t lineStart = 0;
    size_t scanFrom = 0;  // no line feed lies in [lineStart, scanFrom): a long line is searched once
    // The blank lines in a row that end at lastBlankEnd (the start of the
    // line after them); a paragraph break starts the count again.
    int64_t blankRun = 0;
    size_t lastBlankEnd = std::string::npos;
    int64_t dropped = 0;  // bytes of text dropped from the front, all of them dealt with

    // Deals with the blank line that begins at p and whose rebuilt form runs
    // to `next`. False: the split ends (a chunk that could not be written,
    // also because a stop was requested).
    auto takeBlankLine = [&](size_t p, size_t next) {
        blankRun = p == lastBlankEnd ? blankRun + 1 : 1;
        lastBlankEnd = next;
        if (twoOrMore && blankRun < 2) return true;
        const std::string_view paragraph = text.View().substr(paragraphStart, next - paragraphStart);
        paragraphStart = next;
        blankRun = 0;
        return ProcessParagraph(paragraph, pendingChunk, maxBytes, number);
    };

    bool pendingCR = false;
    bool atEnd = false;
    for (;;) {
        // Only what is written goes: the paragraph gathered so far and the
        // text not looked at move to the front, once per block.
        text.DropFront(paragraphStart);
        lineStart -= paragraphStart;
        scanFrom -= paragraphStart;
        lastBlankEnd = lastBlankEnd >= paragraphStart ? lastBlankEnd - paragraphStart : std::string::npos;
        dropped += static_cast<int64_t>(paragraphStart);
        paragraphStart = 0;

        if (atEnd) break;
        if (ShouldStop()) return;
        if (!ReadBlockOfLines(*in, text, pendingCR, atEnd)) break;
        if (text.size == 0) continue;  // a block that was only the LF of a CR LF

        // The lines ended by a line feed may be dealt with, but for a line
        // feed that is the last byte read so far: it may end the input.
        const char* t = text.data();
        size_t limit = text.size;
        if (t[limit - 1] == '\n') --limit;
        const void* last = limit > scanFrom ? ::memrchr(t + scanFrom, '\n', limit - scanFrom) : nullptr;
        if (last == nullptr) {
            scanFrom = std::max(scanFrom, limit);
            continue;
        }
        const size_t linesEnd = static_cast<size_t>(static_cast<const char*>(last) - t) + 1;
        for (size_t p = lineStart; p < linesEnd;) {
            // The line at lineStart, and every line after it that may be blank.
            const bool mayBeBlank = p == lineStart ? (t[p] == '\n' || IsBlankLineByte(t[p])) : true;
            if (mayBeBlank) {
                const size_t lineEnd = BlankLineEnd(t, p, linesEnd);
                if (lineEnd != std::string::npos && !takeBlankLine(p, lineEnd + 1)) return;
            }
            p = NextBlankLineCandidate(t, p + 1, linesEnd);
        }
        lineStart = linesEnd;
        scanFrom = limit;  // the line feed found was the last before it
        UpdateProgress(dropped + static_cast<int64_t>(lineStart), total);
    }

    // The line that ends the input, without its line ending.
    const std::string_view all = text.View();
    const size_t end = (!all.empty() && all.back() == '\n') ? all.size() - 1 : all.size();
    if (lineStart < end || end < all.size()) {
        if (Text::IsBlank(all.substr(lineStart, end - lineStart)) && !takeBlankLine(lineStart, end)) return;
        UpdateProgress(dropped + static_cast<int64_t>(end), total);
    }
    // After a stop, or a chunk that could not be written, nothing more is
    // written: text is never dropped from the middle of the output.
    if (ShouldStop()) return;
    const std::string_view paragraph = all.substr(paragraphStart, end - paragraphStart);
    if (ProcessParagraph(paragraph, pendingChunk, maxBytes, number) && !pendingChunk.empty())
        WriteChunkText(pendingChunk, number);
    in->Close();
}
