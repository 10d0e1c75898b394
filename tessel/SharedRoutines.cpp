#include "SharedRoutines.h"

#include <charconv>
#include <cmath>

#include "ModelFiles.h"
#include "ModelState.h"
#include "TesselConstants.h"

namespace TESSELLib {
namespace {

bool AlwaysShown(std::string_view text) {
    return text.starts_with('#') || text.starts_with("Err");
}

} // namespace

int ShowMessage(ModelState& m, const std::string& text) {
    if (!m.debugMode && !AlwaysShown(text)) return kAnswerGoOn;
    bool yes = m.host ? m.host->AskYesNo(text) : true;
    return yes ? kAnswerGoOn : kAnswerStop;
}

int FireProgress(ModelState& m, const std::string& text) {
    if (m.debugMode) return ShowMessage(m, text);
    if (m.host) m.host->FireProgressEvent(text);
    return kAnswerGoOn;
}

void FailWithCode(ModelState& m, FailureCode code) {
    ShowMessage(m, FailureText(code));
    CloseModelFiles(m);
}

namespace {

// Where the n-th field starts: just after the n-th comma; npos when there are fewer.
size_t FieldStart(int n, std::string_view text) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) return std::string_view::npos;
        start = comma + 1;
    }
    return start;
}

} // namespace

std::string_view CsvField(int n, std::string_view text) {
    size_t start = FieldStart(n, text);
    if (start == std::string_view::npos) return {};
    size_t end = text.find(',', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string_view CsvRest(int n, std::string_view text) {
    size_t start = FieldStart(n, text);
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

double CsvNumber(int n, std::string_view text) {
    std::string_view field = CsvField(n, text);
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    field.remove_prefix(i);
    bool negative = false;
    if (!field.empty() && (field[0] == '+' || field[0] == '-')) {
        negative = field[0] == '-';
        field.remove_prefix(1);
        // One sign only: from_chars would take a second '-' itself ("--5" is no number).
        if (!field.empty() && (field[0] == '+' || field[0] == '-')) return 0.0;
    }
    double value = 0.0;
    auto r = std::from_chars(field.data(), field.data() + field.size(), value, std::chars_format::general);
    if (r.ec != std::errc()) return 0.0;
    return negative ? -value : value;
}

double Bearing(PlanPoint a, PlanPoint b) {
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    if (dx == 0.0 && dy == 0.0) return 0.0;
    if (dx == 0.0) return dy > 0.0 ? 0.0 : kLegacyPi;
    if (dy == 0.0) return dx > 0.0 ? kLegacyHalfPi : kLegacyThreeHalfPi;
    double t = std::atan(std::fabs(dx / dy));
    if (dx > 0.0) return dy > 0.0 ? t : kLegacyPi - t;
    return dy < 0.0 ? t + kLegacyPi : kLegacyTwoPi - t;
}

} // namespace TESSELLib
