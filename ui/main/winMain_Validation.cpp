// The start of a split job: every setting is checked in a fixed order and
// the first one that fails is reported with its own message, with nothing
// started; when all pass, a new worker gets the settings and starts.
#include <algorithm>
#include <exception>
#include <optional>
#include <string>

#include "engine/modTextSplitUtils.h"
#include "platform/core/RegEx.h"
#include "platform/core/RuntimeException.h"
#include "platform/core/Text.h"
#include "ui/main/winMain.h"

namespace {

// The whole number in a field, blanks around it allowed; nothing when the
// text is anything else.
std::optional<int64_t> FieldInteger(const std::string& text) {
    try {
        return Text::ToInteger(Text::Trim(text));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

void winMain::StartSplitJob() {
    // 1. The input file: an existing regular file. A FIFO, a device or a
    // socket is refused here, before anything could block opening it.
    const std::optional<FolderItem> input = PathToFolderItem(txtInputFilePath().Text());
    if (!input || !input->Exists() || input->IsFolder() || !input->IsRegularFile()) {
        ShowValidationError("Please choose a valid input text file.");
        return;
    }

    // 2. The output folder.
    const std::optional<FolderItem> outputDir = PathToFolderItem(txtOutputDir().Text());
    if (!outputDir || !outputDir->Exists() || !outputDir->IsFolder()) {
        ShowValidationError("Please choose an existing output folder.");
        return;
    }

    // 3. The base name, shown as it will be used.
    std::string baseName(Text::Trim(txtBaseName().Text()));
    if (baseName.empty()) baseName = modTextSplitUtils::BaseNameFromFile(input);
    baseName = modTextSplitUtils::SanitizeBaseName(baseName);
    txtBaseName().SetText(baseName);

    // 4. The start sequence.
    const std::optional<int64_t> startSequence = FieldInteger(txtStartSeq().Text());
    if (!startSequence) {
        ShowValidationError("Start sequence must be an integer >= 1.");
        return;
    }
    if (*startSequence <= 0) {
        ShowValidationError("Start sequence must be at least 1.");
        return;
    }

    // 5. The split method.
    const int64_t method = popSplitMethod().SelectedRowIndex();
    if (method < 0) {
        ShowValidationError("Select a split method to continue.");
        return;
    }

    // 6. The options of the chosen method; the other methods' values stay
    // 0 or empty.
    int64_t targetSizeKB = 0;
    int64_t paragraphMaxKB = 0;
    std::string keyword;
    std::string chapterPattern;
    int64_t characterCount = 0;
    switch (method) {
        case SplitMethods::SplitBySize: {
            const std::optional<int64_t> size = FieldInteger(txtTargetSizeKB().Text());
            if (!size) {
                ShowValidationError("Enter a numeric target size in KB.");
                return;
            }
            if (*size <= 0) {
                ShowValidationError("Target split size must be greater than zero.");
                return;
            }
            targetSizeKB = *size;
            break;
        }
        case SplitMethods::SplitByParagraph: {
            const std::string text = txtParaMaxSizeKB().Text();
            if (Text::Trim(text).empty()) break;
            const std::optional<int64_t> size = FieldInteger(text);
            if (!size) {
                ShowValidationError("Paragraph max size must be numeric.");
                return;
            }
            if (*size <= 0) {
                ShowValidationError("Paragraph max size must be positive if provided.");
                return;
            }
            paragraphMaxKB = *size;
            break;
        }
        case SplitMethods::SplitByKeyword: {
            keyword = std::string(Text::Trim(txtKeyword().Text()));
            if (keyword.empty()) {
                ShowValidationError("Keyword is required for keyword splitting.");
                return;
            }
            break;
        }
        case SplitMethods::SplitByChapter: {
            if (popChapterRule().SelectedRowIndex() != ChapterRules::RegexPattern) break;
            chapterPattern = std::string(Text::Trim(txtChapterRegex().Text()));
            if (chapterPattern.empty()) {
                ShowValidationError("Enter a regex pattern for chapter detection.");
                return;
            }
            try {
                RegEx regex = RegEx::Compile(chapterPattern);
                regex.Search("");
            } catch (const RuntimeException& e) {
                ShowValidationError("Invalid chapter regex: " + std::string(e.what()));
                return;
            }
            break;
        }
        case SplitMethods::SplitByCharacterCount: {
            const std::optional<int64_t> count = FieldInteger(txtTargetSizeKB().Text());
            if (!count) {
                ShowValidationError("Enter a numeric character count.");
                return;
            }
            if (*count <= 0) {
                ShowValidationError("Character count must be greater than zero.");
                return;
            }
            characterCount = *count;
            break;
        }
        default: break;
    }

    // 7. The launch: each control is read just before its setting is given.
    LaunchJob(
        [&](thdWorker& w) {
            w.JobState = mJobState;
            w.Mode = JobModes::Split;
            w.InputFile = input;
            w.OutputDirectory = outputDir;
            w.BaseName = baseName;
            w.StartSequence = *startSequence;
            w.NamingMode = std::max<int64_t>(popOutputNaming().SelectedRowIndex(), 0);
            w.SplitMethod = method;
            w.SplitBoundaryMode = SplitBoundarySelection();
            w.TargetSizeKB = targetSizeKB;
            w.TargetCharacterCount = characterCount;
            w.ParagraphMode = popParaMode().SelectedRowIndex();
            w.ParagraphMaxKB = paragraphMaxKB;
            w.Keyword = keyword;
            w.KeywordMode = popKeywordMode().SelectedRowIndex();
            w.KeepKeywordDelimiter = chkKeywordKeepDelimiter().Value();
            w.ChapterRule = popChapterRule().SelectedRowIndex();
            w.ChapterRegexPattern = chapterPattern;
            w.ChapterKeepHeader = chkChapterKeepHeader().Value();
        },
        "Splitting...");
}
