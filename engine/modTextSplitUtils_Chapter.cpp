// Chapter headers: which lines open a new chapter.
#include "engine/JobSettingCodes.h"
#include "engine/modTextSplitUtils.h"
#include "platform/core/RegEx.h"
#include "platform/core/Text.h"

namespace modTextSplitUtils {

bool IsChapterHeader(std::string_view line, int64_t rule, RegEx* regex) {
    switch (rule) {
        case ChapterRules::RegexPattern:
            // The search sees the line as read, leading white space included.
            return regex != nullptr && regex->Search(line);
        case ChapterRules::MarkdownHeadings: {
            const std::string_view trimmed = Text::TrimLeft(line);
            // The "#" stands at 0, so any blank after it counts.
            return !trimmed.empty() && trimmed.front() == '#' && trimmed.find(' ') != std::string_view::npos;
        }
        case ChapterRules::ChapterLines: return Text::StartsWithIgnoreCase(Text::TrimLeft(line), "Chapter");
        default: return false;
    }
}

}  // namespace modTextSplitUtils
