#pragma once
// System services: tick count, debug log, command line, temporary folder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FolderItem.h"

namespace System {

// A whole number that grows with time (milliseconds of a monotonic clock).
int64_t Ticks();
// Writes the text to standard error in one write.
void DebugLog(std::string_view text);
// True when the processor has the AVX2 instructions, which the loops that
// look at every byte of a large input use where they can; the baseline
// x86-64 instruction set lacks them. Tests turn their use off
// (UseAvx2(false)) to run the baseline loops on a processor that has them.
bool ProcessorHasAvx2();
void UseAvx2(bool use);
// The program's command line as given to main (the program name first).
void SetCommandLine(int argc, char** argv);
const std::vector<std::string>& CommandLine();
// Makes a write past the file-size limit (ulimit -f) fail with EFBIG, so it
// is reported like any other write error, instead of ending the process
// with SIGXFSZ and leaving a cut-off file behind. The signal is caught by a
// handler that does nothing rather than ignored: a caught signal goes back
// to its default action across exec, an ignored one would stay ignored in
// every program Parcelor starts (the browser). Called once by main.
void CatchFileSizeLimitSignal();

}  // namespace System

namespace SpecialFolder {
// The temporary folder: $TMPDIR when set, else /tmp.
FolderItem Temporary();
// The user's home folder: $HOME when it is an absolute path, else the home
// of the user's account. Raises RuntimeException when neither is known.
FolderItem UserHome();
}  // namespace SpecialFolder

// The native line ending.
inline constexpr std::string_view EndOfLine = "\n";
