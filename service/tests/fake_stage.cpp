// A stand-in pipeline stage for the pipeline tests: upper-cases each
// NUL-terminated text; "CRASH" makes it exit, "HANG" makes it stall.
#include <cctype>
#include <cstdio>
#include <string>
#include <unistd.h>

int main() {
    std::string text;
    int c;
    while ((c = std::getchar()) != EOF) {
        if (c != 0) {
            text.push_back(static_cast<char>(std::toupper(c)));
            continue;
        }
        if (text.find("CRASH") != std::string::npos) return 3;
        if (text.find("HANG") != std::string::npos) sleep(30);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc(0, stdout);
        std::fflush(stdout);
        text.clear();
    }
    return 0;
}
