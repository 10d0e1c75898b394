// Job line splitting.
#include "JobLines.h"

#include "CNumbers.h"

namespace rawconv {

bool JobPairSplitter::Next(JobPair& pair) {
    if (done_) return false;
    if (equals_ == std::string_view::npos) {
        pair = {{}, rest_};
        done_ = true;
        return true;
    }
    pair.label = rest_.substr(0, equals_);
    std::string_view value = rest_.substr(equals_ + 1);
    // The last blank before the next "=", in one pass: values are short and many.
    std::size_t blank = std::string_view::npos;
    std::size_t i = 0;
    for (; i < value.size() && value[i] != '='; ++i)
        if (value[i] == ' ') blank = i;
    if (i == value.size() || blank == std::string_view::npos) {
        // The last pair, or a value that itself holds "=": the rest of the line.
        pair.value = value;
        done_ = true;
        return true;
    }
    pair.value = value.substr(0, blank);
    rest_ = value.substr(blank + 1);
    equals_ = i - blank - 1; // the "=" the scan stopped at
    return true;
}

int JobLabelNumber(std::string_view line) {
    const std::size_t equals = line.find('=');
    return equals == std::string_view::npos ? 0 : ParseLeadingInt(line.substr(0, equals));
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    std::string result;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        if (result.empty()) result.reserve(text.size());
        result.append(text, start, at - start).append(to);
        start = at + from.size();
    }
    if (start == 0) return;
    result.append(text, start, std::string::npos);
    text = std::move(result);
}

} // namespace rawconv
