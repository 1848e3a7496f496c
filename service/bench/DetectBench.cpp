// CPU time of one language detection, with glibc's default allocator
// thresholds or with the service's tuning:
//   detect_bench default|tuned [calls]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "detect/LanguageDetector.h"
#include "util/MemoryTuning.h"

namespace {
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "default") != 0 && std::strcmp(argv[1], "tuned") != 0)) {
        std::fprintf(stderr, "usage: detect_bench default|tuned [calls]\n");
        return 2;
    }
    if (std::strcmp(argv[1], "tuned") == 0) vlx::tuneAllocator();
    int calls = argc > 2 ? std::atoi(argv[2]) : 20000;
    const std::vector<std::string> texts = {
        "The house is red and the garden behind it is green.",
        "Das Wetter ist heute sehr schön und wir gehen an den Strand.",
        "Haus",
        std::string(40, 'x') + " " + "El tiempo es muy agradable hoy y vamos a ir a la playa.",
    };
    size_t found = 0;
    for (int i = 0; i < 200; ++i) found += vlx::detectLanguage(texts[i % texts.size()]).language.size();
    for (const auto& text : texts) {
        double began = cpuSeconds();
        for (int i = 0; i < calls; ++i) found += vlx::detectLanguage(text).language.size();
        double us = (cpuSeconds() - began) / calls * 1e6;
        std::printf("%-8s %6.2f us per call  %.40s\n", argv[1], us, text.c_str());
    }
    return found == 0;
}
