// run_job: runs one engine job without a window, for benchmarks and for
// checking a job from the command line.
//
//   run_job [--answer=overwrite|skip|cancel] [--cancel-after=MS] Name=value ...
//   run_job --help
//
// Names are the worker's settings (Mode, InputFile, OutputDirectory,
// BaseName, StartSequence, NamingMode, SplitMethod, SplitBoundaryMode,
// TargetSizeKB, TargetCharacterCount, ParagraphMode, ParagraphMaxKB,
// Keyword, KeywordMode, KeepKeywordDelimiter, ChapterRule,
// ChapterRegexPattern, ChapterKeepHeader, CombineInputDir,
// CombineOutputFile, CombineSortNumeric, CombineAddSeparator); numbers are
// the settings' codes, Booleans 0 or 1. Like the window, the tool trims the
// base name (taking it from the input file's name when none is given) and
// makes it safe, and trims the keyword; StartSequence defaults to 1.
//
// The job's log lines are printed as they come, then CurrentMessage,
// ErrorsCount and OutputFilesWritten as Name=value lines. Exit status: 0
// when the job ran (whatever its errors), 2 for bad arguments.
//
// --cancel-after=MS requests the stop MS milliseconds after the job
// started, as the window's Cancel button does, and then prints
// CancelLatencyMs=N: how long the job took to end after the request (or
// CancelLatencyMs=none when it had ended before).
#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/clsSplitJobState.h"
#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"

namespace {

// Thrown by every parser below and caught in main, which prints the message with the usage lines
// and exits with status 2.
struct UsageError {
    std::string message;
};

// from_chars must read the whole text. A leading minus is taken, but a plus sign or a blank is
// not, and a value too big for int64_t fails. Trailing text fails through the ptr check: "12k"
// stops with n at 12 and ptr on the k.
int64_t ParseInteger(const std::string& name, const std::string& value) {
    int64_t n = 0;
    const char* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, n);
    if (value.empty() || ec != std::errc() || ptr != end)
        throw UsageError{name + " must be a whole number, not \"" + value + "\"."};
    return n;
}

// Only the exact texts 0 and 1 count, so "true" or " 1" is a usage error.
bool ParseBoolean(const std::string& name, const std::string& value) {
    if (value == "0") return false;
    if (value == "1") return true;
    throw UsageError{name + " must be 0 or 1, not \"" + value + "\"."};
}

FolderItem ParsePath(const std::string& name, const std::string& value) {
    if (value.empty()) throw UsageError{name + " must name a file or folder."};
    return FolderItem(value);
}

// Applies one Name=value argument to the worker.
void ApplySetting(thdWorker& w, const std::string& name, const std::string& value, bool& baseNameGiven) {
    using Setter = std::function<void(const std::string&)>;
    // Each factory captures the field's address and the setting's name, so the setter it returns
    // writes the parsed value straight into the worker when its name is matched.
    auto integer = [&](int64_t& field) -> Setter {
        return [f = &field, name](const std::string& v) { *f = ParseInteger(name, v); };
    };
    auto boolean = [&](bool& field) -> Setter {
        return [f = &field, name](const std::string& v) { *f = ParseBoolean(name, v); };
    };
    auto path = [&](std::optional<FolderItem>& field) -> Setter {
        return [f = &field, name](const std::string& v) { *f = ParsePath(name, v); };
    };
    // The table is built on every call. Names match exactly, letter case included, so mode=1 is an
    // unknown setting.
    const std::map<std::string, Setter> setters = {
        {"Mode", [&](const std::string& v) { w.Mode = static_cast<JobModes>(ParseInteger("Mode", v)); }},
        {"InputFile", path(w.InputFile)},
        {"OutputDirectory", path(w.OutputDirectory)},
        {"BaseName",
         [&](const std::string& v) {
             // Kept as given. Trimming, the fallback to the input file's name and making it safe
             // all happen in main once every argument is read, and baseNameGiven lets an all-blank
             // value fall back too.
             w.BaseName = v;
             baseNameGiven = true;
         }},
        {"StartSequence", integer(w.StartSequence)},
        {"NamingMode", integer(w.NamingMode)},
        {"SplitMethod", integer(w.SplitMethod)},
        {"SplitBoundaryMode", integer(w.SplitBoundaryMode)},
        {"TargetSizeKB", integer(w.TargetSizeKB)},
        {"TargetCharacterCount", integer(w.TargetCharacterCount)},
        {"ParagraphMode", integer(w.ParagraphMode)},
        {"ParagraphMaxKB", integer(w.ParagraphMaxKB)},
        {"Keyword", [&](const std::string& v) { w.Keyword = std::string(Text::Trim(v)); }},
        {"KeywordMode", integer(w.KeywordMode)},
        {"KeepKeywordDelimiter", boolean(w.KeepKeywordDelimiter)},
        {"ChapterRule", integer(w.ChapterRule)},
        {"ChapterRegexPattern", [&](const std::string& v) { w.ChapterRegexPattern = v; }},
        {"ChapterKeepHeader", boolean(w.ChapterKeepHeader)},
        {"CombineInputDir", path(w.CombineInputDir)},
        {"CombineOutputFile", path(w.CombineOutputFile)},
        {"CombineSortNumeric", boolean(w.CombineSortNumeric)},
        {"CombineAddSeparator", boolean(w.CombineAddSeparator)},
    };
    auto it = setters.find(name);
    if (it == setters.end()) throw UsageError{"Unknown setting \"" + name + "\"."};
    it->second(value);
}

// Maps the word to the decision code given to every file-exists question. main starts from
// DecisionCancel when no --answer is given.
int64_t ParseAnswer(const std::string& value) {
    if (value == "overwrite") return DecisionChoices::DecisionOverwrite;
    if (value == "skip") return DecisionChoices::DecisionSkip;
    if (value == "cancel") return DecisionChoices::DecisionCancel;
    throw UsageError{"--answer must be overwrite, skip or cancel, not \"" + value + "\"."};
}

constexpr const char* kUsage = "usage: run_job [--answer=overwrite|skip|cancel] [--cancel-after=MS] Name=value ...\n";

constexpr const char* kHelp =
    "Runs one split or combine job without a window and prints its log.\n"
    "\n"
    "Options:\n"
    "  --answer=overwrite|skip|cancel  the answer to every \"file exists\" question (default cancel)\n"
    "  --cancel-after=MS               request a stop MS milliseconds after the start, as Cancel does,\n"
    "                                  and print CancelLatencyMs=N\n"
    "  --help                          print this text\n"
    "\n"
    "Settings, as Name=value (numbers are codes, Booleans 0 or 1; default in brackets):\n"
    "  Mode                  0 split, 1 combine [0]\n"
    "  InputFile             the file to split\n"
    "  OutputDirectory       the folder the chunk files go to\n"
    "  BaseName              chunk file base name [the input file's name without its extension]\n"
    "  StartSequence         first chunk number [1]\n"
    "  NamingMode            0 \"Base - 001.txt\", 1 \"001 - Base.txt\" [0]\n"
    "  SplitMethod           0 by size, 1 by paragraph, 2 by keyword, 3 by chapter,\n"
    "                        4 by character count [0]\n"
    "  SplitBoundaryMode     size and character count: 0 nearest sentence, 1 nearest line break,\n"
    "                        2 nearest blank line [0]\n"
    "  TargetSizeKB          by size: kilobytes per chunk, 0 or less means 1 [0]\n"
    "  TargetCharacterCount  by character count: characters per chunk, 0 or less means 1 [0]\n"
    "  ParagraphMode         0 one or more newlines, 1 two or more newlines [0]\n"
    "  ParagraphMaxKB        largest chunk of packed paragraphs in KB, 0 for one paragraph a chunk [0]\n"
    "  Keyword               the keyword that opens a chunk (trimmed) [none]\n"
    "  KeywordMode           0 exact, 1 case-insensitive [0]\n"
    "  KeepKeywordDelimiter  keep the keyword in the chunk it opens [0]\n"
    "  ChapterRule           0 lines starting with Chapter, 1 Markdown headings, 2 regular expression [0]\n"
    "  ChapterRegexPattern   the regular expression of rule 2 [none]\n"
    "  ChapterKeepHeader     keep the header line in its chunk [0]\n"
    "  CombineInputDir       the folder whose .txt files are joined\n"
    "  CombineOutputFile     the file they are joined into\n"
    "  CombineSortNumeric    order by the sequence number in the names [0]\n"
    "  CombineAddSeparator   an empty line between two files [0]\n"
    "\n"
    "Prints the log as it comes, then CurrentMessage, ErrorsCount and OutputFilesWritten.\n"
    "Exit status: 0 when the job ran (whatever its errors), 2 for bad arguments.\n";

// Flushed on each call, so the log shows as it comes even when stdout goes to a pipe or a file and
// is fully buffered.
void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    System::CatchFileSizeLimitSignal();
    // --help is looked for before any parsing, anywhere on the line, so it wins even over
    // arguments that would be usage errors.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help") {
            Print(std::string(kUsage) + kHelp);
            return 0;
        }
    }
    auto worker = std::make_unique<thdWorker>();
    int64_t answer = DecisionChoices::DecisionCancel;
    // -1 means no cancel. A given value must not be negative, so -1 cannot come from the command
    // line.
    int64_t cancelAfterMs = -1;
    try {
        bool baseNameGiven = false;
        // Set before the arguments are read, so a given StartSequence overrides it.
        worker->StartSequence = 1;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // rfind with position 0 tests for the prefix only. substr(9) drops the nine characters
            // of --answer=, just as substr(15) drops --cancel-after= below.
            if (arg.rfind("--answer=", 0) == 0) {
                answer = ParseAnswer(arg.substr(9));
                continue;
            }
            if (arg.rfind("--cancel-after=", 0) == 0) {
                cancelAfterMs = ParseInteger("--cancel-after", arg.substr(15));
                if (cancelAfterMs < 0) throw UsageError{"--cancel-after must not be negative."};
                continue;
            }
            const size_t eq = arg.find('=');
            // eq == 0 rejects =value with no name. An empty value, as in Keyword=, is passed on to
            // its setter.
            if (eq == std::string::npos || eq == 0) throw UsageError{"Expected Name=value, not \"" + arg + "\"."};
            ApplySetting(*worker, arg.substr(0, eq), arg.substr(eq + 1), baseNameGiven);
        }
        const std::string base(Text::Trim(worker->BaseName));
        // Example: a BaseName of only blanks trims to empty and, like a missing BaseName, takes
        // the input file's name instead. The result is sanitised either way.
        worker->BaseName = modTextSplitUtils::SanitizeBaseName(
            (!baseNameGiven || base.empty()) ? modTextSplitUtils::BaseNameFromFile(worker->InputFile) : base);
    } catch (const UsageError& e) {
        std::cerr << "run_job: " << e.message << "\n" << kUsage << "run_job --help lists the settings.\n";
        return 2;
    }

    // The job state is started, handed to the worker and only then run. The worker and this loop
    // share it through the shared pointer.
    auto job = std::make_shared<clsSplitJobState>();
    job->Start();
    // Stays none when the job ended before any cancel request was accepted.
    std::string latency = cancelAfterMs >= 0 ? "CancelLatencyMs=none\n" : "";
    worker->JobState = job;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    std::optional<Clock::time_point> cancelledAt;
    // The loop below polls the shared state while the job runs, and Join waits for the worker at
    // the end.
    worker->Run();
    for (;;) {
        // IsRunning is read before the log is taken. On the pass that sees the job ended, the log
        // taken next still holds every line written before it ended, so nothing is left behind at
        // the break.
        const bool running = job->IsRunning.load(std::memory_order_acquire);
        const Clock::time_point now = Clock::now();
        const std::string log = job->TakeLog();
        if (!log.empty()) Print(log);
        if (!running) {
            if (cancelledAt) {
                // Latency runs from the accepted request to the first poll that saw the job
                // stopped, so it may be up to about one poll late.
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - *cancelledAt).count();
                latency = "CancelLatencyMs=" + std::to_string(ms) + "\n";
            }
            break;
        }
        // Every pending question gets the same answer, on the poll that sees it.
        if (job->NeedsDecision) job->AnswerDecision(answer);
        // cancelledAt stays empty until RequestCancel returns true. A refused request is tried
        // again on the next poll, and an accepted one is never repeated.
        if (cancelAfterMs >= 0 && !cancelledAt && now - started >= std::chrono::milliseconds(cancelAfterMs)) {
            // What the window's Cancel button does.
            if (job->RequestCancel("Cancellation requested...")) cancelledAt = Clock::now();
        }
        // Watched every millisecond, so that a job's time is its own to
        // about a millisecond (and a cancel's latency too), not rounded up
        // to the next look.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop ended on IsRunning. Join then waits for the worker thread itself before its
    // counters are read.
    worker->Join();
    Print(latency);
    Print("CurrentMessage=" + job->CurrentMessage() + "\n" + "ErrorsCount=" + std::to_string(job->ErrorsCount.load()) +
          "\n" + "OutputFilesWritten=" + std::to_string(job->OutputFilesWritten.load()) + "\n");
    // Status 0 whatever the job's errors, which show in ErrorsCount.
    return 0;
}
