/*
 * Keeps the program's command line as tokens in a file-scope list. CommandLineLoad rebuilds one
 * text from System's argument list with CommandLineText, splits it back with SplitPreservingQuotes
 * and strips each token's outer quotes. HasArgument then compares a name against the kept tokens,
 * letter case ignored.
 */
#include "app/ReadCommandLine.h"

#include "platform/core/System.h"
#include "platform/core/Text.h"

namespace ReadCommandLine {
namespace {
std::vector<std::string> args;
}  // namespace

void CommandLineLoad() {
    // Example: the arguments prog and a b become the text prog "a b", which splits into prog and
    // "a b" and, once stripped, gives a b again.
    std::vector<std::string> tokens = SplitPreservingQuotes(CommandLineText(System::CommandLine()));
    for (std::string& token : tokens) token = StripQuotes(token);
    args = std::move(tokens);
}

bool HasArgument(std::string_view name) {
    if (name.empty()) return false;
    for (const std::string& token : args)
        if (Text::EqualsIgnoreCase(token, name)) return true;
    return false;
}

std::vector<std::string> SplitPreservingQuotes(std::string_view text) {
    // Blanks and quotes are ASCII, so walking the UTF-8 bytes splits
    // exactly where walking the characters would.
    std::vector<std::string> result;
    std::string current;
    bool inQuotes = false;
    for (char ch : text) {
        if (ch == '"') {
            current.push_back(ch);
            inQuotes = !inQuotes;
        } else if (ch == ' ' && !inQuotes) {
            if (!current.empty()) {
                result.push_back(std::move(current));
                current.clear();
            }
        } else {
            current.push_back(ch);
        }
    }
    if (!current.empty()) result.push_back(std::move(current));
    return result;
}

std::string StripQuotes(std::string_view text) {
    if (!text.empty() && text.front() == '"') text.remove_prefix(1);
    if (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return std::string(text);
}

std::string CommandLineText(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& arg : arguments) {
        if (!text.empty()) text.push_back(' ');
        // An empty argument becomes two quotes, so it survives splitting as a token of its own and
        // strips back to an empty one.
        if (arg.empty() || arg.find(' ') != std::string::npos) text.append("\"").append(arg).append("\"");
        else text.append(arg);
    }
    return text;
}

const std::vector<std::string>& Arguments() { return args; }

}  // namespace ReadCommandLine
