#pragma once
#include <string>

namespace vlx {

struct Detection {
    std::string language;  // client code; "" when nothing could be told
    bool reliable = false;
    double confidence = 0.0;  // share of the text in that language, 0..1
};

// Language detection with CLD2. Thread-safe (CLD2 keeps no state per call).
Detection detectLanguage(const std::string& utf8Text);

}  // namespace vlx
