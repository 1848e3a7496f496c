// A stand-in pipeline stage for the pipeline tests: upper-cases each
// NUL-terminated text and passes format blanks ("[...]") through unchanged,
// as Apertium's stages do. "CRASH" makes it exit, "HANG" makes it stall,
// "DROP" makes it flush what it has without the rest, like a stage whose
// upstream neighbour died.
#include <cctype>
#include <cstdio>
#include <string>
#include <unistd.h>

int main() {
    std::string text;
    int c;
    bool inBlank = false, escaped = false;
    while ((c = std::getchar()) != EOF) {
        if (c != 0) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '[') {
                inBlank = true;
            } else if (c == ']') {
                inBlank = false;
            }
            text.push_back(static_cast<char>(inBlank || c == ']' ? c : std::toupper(c)));
            continue;
        }
        if (text.find("CRASH") != std::string::npos) return 3;
        if (text.find("HANG") != std::string::npos) sleep(30);
        size_t drop = text.find("DROP");
        if (drop != std::string::npos) text.resize(drop);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc(0, stdout);
        std::fflush(stdout);
        text.clear();
    }
    // Like Apertium's stages, flush what is left at the end of the stream.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc(0, stdout);
    return 0;
}
