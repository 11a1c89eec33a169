#pragma once
// No exception may cross Qt's event dispatch. Every place where Qt calls
// into our code (a signal's slot, an overridden event handler, a timer
// tick) runs its work through GuardEvent, which catches everything and
// hands it to the application's report of unhandled exceptions.
#include <exception>
#include <string_view>

// Writes the failure to the debug log and tells the user in a message box.
// Never throws.
void ReportUnhandledException(std::string_view where, std::string_view what) noexcept;

template <class F>
void GuardEvent(std::string_view where, F&& work) noexcept {
    try {
        work();
    } catch (const std::exception& e) {
        ReportUnhandledException(where, e.what());
    } catch (...) {
        ReportUnhandledException(where, "unknown exception");
    }
}
