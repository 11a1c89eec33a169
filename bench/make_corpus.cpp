// make_corpus: writes a book-like text of a given size for the benchmarks,
// in UTF-8 and the same text in Windows-1252.
//
//   make_corpus <utf8-file> <windows-1252-file> <bytes>
//
// Chapters headed "Chapter N", paragraphs of sentences wrapped at about 72
// columns and separated by blank lines, a few words with accents, the euro
// sign, guillemets and the ellipsis (all of which Windows-1252 holds). The
// typographic characters the engine makes plain (curly double quotes, em
// dash, backtick, acute accent) are left out, so the UTF-8 file is split
// as it is, as most UTF-8 input would be. The text is the same on every run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Word {
    const char* utf8;
    const char* cp1252;
};

// Plain words, and a few that differ between the two encodings.
// clang-format off
const Word kWords[] = {
    {"the", "the"},         {"of", "of"},           {"and", "and"},           {"to", "to"},
    {"a", "a"},             {"in", "in"},           {"was", "was"},           {"he", "he"},
    {"she", "she"},         {"that", "that"},       {"it", "it"},             {"with", "with"},
    {"had", "had"},         {"for", "for"},         {"her", "her"},           {"his", "his"},
    {"as", "as"},           {"at", "at"},           {"not", "not"},           {"but", "but"},
    {"on", "on"},           {"they", "they"},       {"from", "from"},         {"said", "said"},
    {"would", "would"},     {"there", "there"},     {"house", "house"},       {"river", "river"},
    {"morning", "morning"}, {"letter", "letter"},   {"window", "window"},     {"evening", "evening"},
    {"garden", "garden"},   {"silence", "silence"}, {"journey", "journey"},   {"believed", "believed"},
    {"remembered", "remembered"}, {"carriage", "carriage"}, {"quietly", "quietly"}, {"before", "before"},
    {"nothing", "nothing"}, {"through", "through"}, {"against", "against"},   {"another", "another"},
    {"caf\xC3\xA9", "caf\xE9"},          {"na\xC3\xAFve", "na\xEFve"},     {"fa\xC3\xA7" "ade", "fa\xE7" "ade"},
    {"se\xC3\xB1or", "se\xF1or"},        {"\xC3\xBC" "ber", "\xFC" "ber"}, {"r\xC3\xA9sum\xC3\xA9", "r\xE9sum\xE9"},
    {"50\xC2\xA0\xE2\x82\xAC", "50\xA0\x80"},  {"\xC2\xABoui\xC2\xBB", "\xABoui\xBB"},
    {"M\xC3\xBCller", "M\xFCller"},      {"Bront\xC3\xAB", "Bront\xEB"},
};
// clang-format on
constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];
const char* kEnds[] = {".", ".", ".", ".", "!", "?", "\xE2\x80\xA6"};
const char* kEnds1252[] = {".", ".", ".", ".", "!", "?", "\x85"};

struct Rng {
    uint64_t s = 0x9E3779B97F4A7C15ULL;
    uint64_t Next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
};

// Builds the two texts side by side, wrapping both at the same words.
struct Writer {
    std::string utf8;
    std::string cp1252;
    size_t column = 0;

    void Word(const char* u, const char* c, size_t width) {
        if (column > 0 && column + 1 + width > 72) {
            utf8 += '\n';
            cp1252 += '\n';
            column = 0;
        } else if (column > 0) {
            utf8 += ' ';
            cp1252 += ' ';
            ++column;
        }
        utf8 += u;
        cp1252 += c;
        column += width;
    }
    void Raw(const std::string& s) {
        utf8 += s;
        cp1252 += s;
        column = 0;
    }
};

void Flush(FILE* f, std::string& text, const char* path) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
        std::perror(path);
        std::exit(1);
    }
    text.clear();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_corpus <utf8-file> <windows-1252-file> <bytes>\n");
        return 2;
    }
    const uint64_t target = std::strtoull(argv[3], nullptr, 10);
    FILE* u = std::fopen(argv[1], "wb");
    FILE* c = std::fopen(argv[2], "wb");
    if (!u || !c) {
        std::perror("make_corpus");
        return 1;
    }
    Rng rng;
    Writer w;
    uint64_t written = 0;
    for (int chapter = 1; written < target; ++chapter) {
        w.Raw("Chapter " + std::to_string(chapter) + "\n\n");
        const size_t paragraphs = 40 + rng.Below(80);
        for (size_t p = 0; p < paragraphs; ++p) {
            const size_t sentences = 2 + rng.Below(7);
            for (size_t s = 0; s < sentences; ++s) {
                const size_t words = 6 + rng.Below(16);
                for (size_t i = 0; i < words; ++i) {
                    // Mostly plain words; now and then one with accents.
                    size_t k = rng.Below(kWordCount);
                    if (k >= 44 && rng.Below(4) != 0) k = rng.Below(44);
                    std::string word = kWords[k].utf8;
                    std::string word1252 = kWords[k].cp1252;
                    size_t width = word1252.size();
                    if (i == 0 && word[0] >= 'a' && word[0] <= 'z') {
                        word[0] = static_cast<char>(word[0] - 32);
                        word1252[0] = static_cast<char>(word1252[0] - 32);
                    }
                    if (i + 1 == words) {
                        const size_t e = rng.Below(sizeof kEnds / sizeof kEnds[0]);
                        word += kEnds[e];
                        word1252 += kEnds1252[e];
                        ++width;
                    } else if (rng.Below(9) == 0) {
                        word += ',';
                        word1252 += ',';
                        ++width;
                    }
                    w.Word(word.c_str(), word1252.c_str(), width);
                }
            }
            w.Raw("\n\n");
        }
        written += w.utf8.size();
        Flush(u, w.utf8, argv[1]);
        Flush(c, w.cp1252, argv[2]);
    }
    if (std::fclose(u) != 0 || std::fclose(c) != 0) {
        std::perror("make_corpus");
        return 1;
    }
    return 0;
}
