#pragma once
// The command line as a list of tokens, and whether a switch is among them.
// There are no options, values or syntax errors: a switch is present as
// one whole token (letter case ignored) or it is not.
#include <string>
#include <string_view>
#include <vector>

namespace ReadCommandLine {

// Reads the program's command line, tokenises it and keeps the tokens,
// each without one leading and one trailing double quote. Replaces what
// an earlier call kept.
void CommandLineLoad();

// True when some kept token equals `name`, letter case ignored. False for
// an empty name, and before CommandLineLoad.
bool HasArgument(std::string_view name);

// Splits at blanks (U+0020 only) outside double quotes; the quotes stay in
// the tokens, a quote anywhere in a token opens or closes a quoted stretch,
// and runs of blanks give no empty tokens.
std::vector<std::string> SplitPreservingQuotes(std::string_view text);

// Removes one leading and then one trailing double quote.
std::string StripQuotes(std::string_view text);

// The command line as one text: the arguments joined by single blanks, an
// argument that holds a blank (or is empty) enclosed in double quotes.
std::string CommandLineText(const std::vector<std::string>& arguments);

// The kept tokens.
const std::vector<std::string>& Arguments();

}  // namespace ReadCommandLine
