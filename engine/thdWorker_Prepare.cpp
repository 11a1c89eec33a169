// Input preparation: the split methods read UTF-8 text in which curly double
// quotes, em dashes, backticks and acute accents have been made plain. A
// file that already is such text is read as it is; any other is converted
// into a temporary copy. The file is streamed twice at most (examine, then
// convert), so memory stays bounded whatever its size.
#include <array>
#include <string>

#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/Encodings.h"
#include "platform/core/RuntimeException.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/core/TextStreams.h"

namespace {

constexpr size_t kBlock = 4 << 20;

struct InputFacts {
    bool validUTF8 = true;
    bool needsNormalization = false;
    bool allDefinedIn1252 = true;
};

constexpr std::array<bool, 256> MakeUndefined1252() {
    std::array<bool, 256> t{};
    t[0x81] = t[0x8D] = t[0x8F] = t[0x90] = t[0x9D] = true;
    return t;
}
constexpr std::array<bool, 256> kUndefined1252 = MakeUndefined1252();

bool HasHighByte(const char* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        __builtin_memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ULL) return true;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) & 0x80) return true;
    return false;
}

// One pass over the raw bytes: UTF-8 validity, whether normalisation would
// change anything, and whether every byte is defined in Windows-1252.
InputFacts ExamineInput(const FolderItem& file) {
    InputFacts facts;
    Encodings::UTF8Validator validator;
    auto in = BinaryInputStream::Open(file);
    std::string block;
    std::string tail;  // the last bytes of the previous block
    for (;;) {
        in->Read(block, kBlock);
        if (block.empty()) break;
        if (facts.validUTF8) facts.validUTF8 = validator.Feed(block);
        if (facts.validUTF8 && !facts.needsNormalization) {
            // A character replaced by the normalisation is at most three bytes
            // long, so one straddling two blocks lies within these four.
            std::string seam = tail + block.substr(0, 2);
            facts.needsNormalization = modTextSplitUtils::NeedsSmartQuoteNormalization(seam) ||
                                       modTextSplitUtils::NeedsSmartQuoteNormalization(block);
            tail = block.substr(block.size() >= 2 ? block.size() - 2 : 0);
        }
        if (facts.allDefinedIn1252) {
            const char* p = block.data();
            for (size_t i = 0; i < block.size(); i += 4096) {
                size_t n = std::min<size_t>(4096, block.size() - i);
                if (!HasHighByte(p + i, n)) continue;
                for (size_t j = i; j < i + n; ++j)
                    if (kUndefined1252[static_cast<unsigned char>(p[j])]) facts.allDefinedIn1252 = false;
            }
        }
    }
    if (facts.validUTF8) facts.validUTF8 = validator.Finish();
    in->Close();
    return facts;
}

// The UTF-8 bytes each input byte becomes: converted from Windows-1252 or
// ISO-8859-1 and then normalised, in one table.
std::array<std::string, 256> MakeSingleByteTable(bool windows1252) {
    std::array<std::string, 256> table;
    for (int b = 0; b < 256; ++b) {
        char32_t cp = windows1252 ? Encodings::Windows1252CodePoint(static_cast<unsigned char>(b)) : b;
        std::string utf8;
        Encodings::AppendUTF8(utf8, cp);
        table[b] = modTextSplitUtils::NormalizeSmartQuotes(utf8);
    }
    return table;
}

void WriteSingleByteConversion(const FolderItem& input, TextOutputStream& out, bool windows1252) {
    const auto table = MakeSingleByteTable(windows1252);
    auto in = BinaryInputStream::Open(input);
    std::string block;
    std::string converted;
    for (;;) {
        in->Read(block, kBlock);
        if (block.empty()) break;
        converted.clear();
        converted.reserve(block.size() + block.size() / 2);
        size_t start = 0;
        for (size_t i = 0; i < block.size(); ++i) {
            const auto b = static_cast<unsigned char>(block[i]);
            if (b < 0x80 && b != '`') continue;
            converted.append(block, start, i - start);
            converted.append(table[b]);
            start = i + 1;
        }
        converted.append(block, start, std::string::npos);
        out.Write(converted);
    }
    in->Close();
}

void WriteNormalizedUTF8(const FolderItem& input, TextOutputStream& out) {
    auto in = BinaryInputStream::Open(input);
    std::string block;
    std::string pending;  // bytes of a character cut off at the end of the last block
    for (;;) {
        in->Read(block, kBlock);
        if (block.empty()) break;
        pending.append(block);
        // Keep back a character whose bytes are not all here yet.
        size_t whole = pending.size();
        size_t lead = whole;
        while (lead > 0 && whole - lead < 4 && Text::IsContinuationByte(static_cast<unsigned char>(pending[lead - 1])))
            --lead;
        if (lead > 0) {
            size_t start = lead - 1;
            if (start + Text::Utf8SequenceLength(static_cast<unsigned char>(pending[start])) > whole) whole = start;
        }
        out.Write(modTextSplitUtils::NormalizeSmartQuotes(std::string_view(pending).substr(0, whole)));
        pending.erase(0, whole);
    }
    out.Write(modTextSplitUtils::NormalizeSmartQuotes(pending));
    in->Close();
}

}  // namespace

bool thdWorker::PrepareSplitInputFile() {
    mPreparedInputFile = InputFile;
    mPreparedInputIsTemp = false;
    try {
        if (!InputFile) throw RuntimeException("No input file was chosen.");
        const InputFacts facts = ExamineInput(*InputFile);
        if (facts.validUTF8 && !facts.needsNormalization) {
            Log("Input file encoding detected as UTF-8.");
            return true;
        }

        // The copy is a new file of our own: created exclusively, owner-only,
        // never following a link and never replacing an existing file (the
        // input itself included); a taken name moves on to the next number.
        const FolderItem temporary = SpecialFolder::Temporary();
        if (!temporary.IsFolder())
            throw RuntimeException("The temporary folder \"" + temporary.NativePath() + "\" does not exist.");
        const int64_t ticks = System::Ticks();
        std::unique_ptr<TextOutputStream> out;
        for (int64_t attempt = 0; !out; ++attempt) {
            FolderItem candidate = temporary.Child("parcelor_utf8_" + std::to_string(ticks + attempt) + ".txt");
            if (candidate.Exists()) {
                if (attempt >= 10000)
                    throw RuntimeException("No free name for a temporary file in \"" + temporary.NativePath() + "\".");
                continue;
            }
            out = TextOutputStream::CreateExclusive(candidate, 0600);
            mTempCopyOnDisk = candidate;
        }

        if (facts.validUTF8) {
            WriteNormalizedUTF8(*InputFile, *out);
        } else {
            WriteSingleByteConversion(*InputFile, *out, facts.allDefinedIn1252);
        }
        out->Close();

        mPreparedInputFile = mTempCopyOnDisk;
        mPreparedInputIsTemp = true;
        Log("Input file was normalized to a temporary UTF-8 file.");
        return true;
    } catch (const std::exception& e) {
        mPreparedInputFile = InputFile;
        mPreparedInputIsTemp = false;
        ++JobState->ErrorsCount;
        Log(std::string("Could not prepare UTF-8 input file: ") + e.what());
        return false;
    }
}

FolderItem thdWorker::GetSplitInputFile() const {
    if (mPreparedInputFile) return *mPreparedInputFile;
    if (InputFile) return *InputFile;
    throw RuntimeException("No input file was chosen.");
}

void thdWorker::CleanupPreparedInputFile() {
    // The copy made by this job goes, whether or not its writing succeeded.
    if (mTempCopyOnDisk && mTempCopyOnDisk->Exists()) {
        try {
            mTempCopyOnDisk->Remove();
        } catch (const std::exception& e) {
            Log(std::string("Could not remove temporary UTF-8 input file: ") + e.what());
        }
    }
    mTempCopyOnDisk.reset();
    mPreparedInputFile.reset();
    mPreparedInputIsTemp = false;
}
