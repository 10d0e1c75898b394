#pragma once
// Builds calibration records of a data collector's job file for the geodesy
// tests: a two-character type, then fields at 1-based character positions.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace vn::test {

struct RecordField {
    size_t position; // 1-based
    std::string text;
    RecordField(size_t p, double value) : position(p) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.10g", value);
        text = buffer;
    }
    RecordField(size_t p, const char* name) : position(p), text(name) {}
};

inline std::string CalibrationRecord(const std::string& type, const std::vector<RecordField>& fields) {
    std::string line = type;
    for (const RecordField& f : fields) {
        if (line.size() < f.position - 1 + f.text.size()) line.resize(f.position - 1 + f.text.size(), ' ');
        line.replace(f.position - 1, f.text.size(), f.text);
    }
    return line;
}

// The national grid of Great Britain: Airy 1830 and its Transverse Mercator.
inline constexpr double kAiryA = 6377563.396, kAiryInverseFlattening = 299.3249646;
inline std::string AiryEllipsoidRecord() {
    return CalibrationRecord("65", {{5, kAiryA}, {21, kAiryInverseFlattening}});
}
inline std::string NationalGridProjectionRecord() {
    return CalibrationRecord("64",
                             {{6, 49.0}, {22, -2.0}, {54, -100000.0}, {70, 400000.0}, {102, 0.9996012717}});
}

} // namespace vn::test
