/*
 * Reports an exception that escaped an event handler: one line to the debug log, then a message
 * box, with any failure while reporting swallowed so noexcept holds.
 */
#include "platform/desktop/EventGuard.h"

#include <string>

#include "platform/core/System.h"
#include "platform/desktop/Dialogs.h"

void ReportUnhandledException(std::string_view where, std::string_view what) noexcept {
    try {
        std::string line = "Unhandled exception in ";
        line.append(where).append(": ").append(what).append(EndOfLine);
        System::DebugLog(line);
        Dialogs::MessageBox("An unexpected error occurred: " + std::string(what));
    } catch (...) {
        // Nothing is left to report with.
    }
}
