#include "FrgReader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Alignment.h"
#include "Constants.h"

namespace ROADSLib {
namespace {

// Raised inside the parser only; ParseFrg turns it into an FrgError.
struct FrgFault {
    FrgError error;
};

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t comma; (comma = line.find(',', start)) != std::string_view::npos; start = comma + 1)
        fields.push_back(line.substr(start, comma - start));
    fields.push_back(line.substr(start));
    return fields;
}

std::optional<double> ParseNumber(std::string_view text, bool& malformed) {
    text = Trimmed(text);
    malformed = false;
    if (text.empty()) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        malformed = true;
        return std::nullopt;
    }
    return value;
}

constexpr const char* kHorizontalFieldNames[] = {"row number", "type",         "start chainage",
                                                 "easting",    "northing",     "bearing",
                                                 "length",     "radius or RL", "origin"};
constexpr const char* kVerticalFieldNames[] = {
    "row number", "type", "start chainage", "level", "gradient", "field 6", "field 7", "radius or b value"};
constexpr const char* kKindWords[] = {"ROAD", "FOOT", "VERG", "BATT"};
constexpr int kBatterKind = 4;
// Packed bearings beyond this many degrees are not bearings (and would not fit the text they are split in).
constexpr double kLargestPackedBearing = 1e6;

// The fields of one data row, read with the row's line number for errors.
class Row {
public:
    Row(std::string_view line, int lineNumber, const char* const* names, size_t nameCount)
        : fields_(SplitFields(line)), line_(lineNumber), names_(names), nameCount_(nameCount) {}

    size_t Count() const { return fields_.size(); }
    std::string_view Text(int field) const {
        return field <= static_cast<int>(fields_.size()) ? Trimmed(fields_[static_cast<size_t>(field) - 1])
                                                         : std::string_view();
    }
    // A number, or nullopt when the field is absent or empty; anything else in it is a fault.
    std::optional<double> Optional(int field, const char* name = nullptr) const {
        bool malformed = false;
        auto value = ParseNumber(Text(field), malformed);
        if (malformed) Fault(field, "\"" + std::string(Text(field)) + "\" is not a finite number", name);
        return value;
    }
    double Required(int field, const char* name = nullptr) const {
        auto value = Optional(field, name);
        if (!value) Fault(field, "missing", name);
        return *value;
    }
    [[noreturn]] void Fault(int field, const std::string& reason, const char* name = nullptr) const {
        std::string fieldName = name ? name : "";
        if (!name && field >= 1 && static_cast<size_t>(field) <= nameCount_) fieldName = names_[field - 1];
        throw FrgFault{{line_, field, fieldName, reason}};
    }
    int Line() const { return line_; }

private:
    std::vector<std::string_view> fields_;
    int line_;
    const char* const* names_;
    size_t nameCount_;
};

char TypeLetter(const Row& row) {
    std::string_view type = row.Text(2);
    return type.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(type.front())));
}

// The element type a row's type letter names: S, A (an arc) and E in both
// sections, and the section's own curve by its letter (T a transition of the
// horizontal, P a parabola of the vertical).
char ElementType(const Row& row, char curve) {
    const char letter = TypeLetter(row);
    if (letter == 'S') return kStraight;
    if (letter == 'A') return kArc;
    if (letter == 'E') return kEnd;
    if (letter == curve) return curve;
    row.Fault(2, "unknown type \"" + std::string(row.Text(2)) + "\"");
}

void CheckRowNumber(const Row& row) {
    const double number = row.Required(1);
    if (number != std::floor(number)) row.Fault(1, "not a whole number");
}

class FrgParser {
public:
    FrgDesign Parse(std::string_view text) {
        const auto lines = SplitLines(text);
        for (size_t i = 0; i < lines.size(); ++i) ParseLine(lines[i], static_cast<int>(i) + 1);
        CloseHorizontal();
        return std::move(design_);
    }

private:
    void ParseLine(std::string_view line, int number) {
        if (line.size() >= 2 && line[0] == '[' && std::isalpha(static_cast<unsigned char>(line[1]))) {
            section_ = line[1];
            kind_ = 0;
        }
        if (section_ == 'B' && kind_ == 0) FindKind(line);
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line.front()))) return;
        if (section_ == 'H') HorizontalRow(Row(line, number, kHorizontalFieldNames, 9));
        if (section_ == 'V') VerticalRow(Row(line, number, kVerticalFieldNames, 8));
        if (section_ == 'B' && kind_ != 0) TemplateRow(Row(line, number, nullptr, 0));
    }

    // The kind word starts at the ninth character; "LHS" anywhere makes the left side.
    void FindKind(std::string_view line) {
        if (line.size() < 12) return;
        for (int k = 0; k < kTemplateKinds; ++k)
            if (line.substr(8, 4) == kKindWords[k]) kind_ = k + 1;
        left_ = line.find("LHS") != std::string_view::npos;
    }

    void HorizontalRow(const Row& row) {
        CheckRowNumber(row);
        HrzRecord r;
        r.type = ElementType(row, kTransition);
        auto& records = design_.horizontal;
        if (!records.empty() && records.back().type == kEnd) row.Fault(2, "a row follows the END row");
        r.startChainage = row.Required(3);
        r.startEasting = row.Required(4);
        r.startNorthing = row.Required(5);
        const auto degrees = PackedBearingDegrees(row.Required(6));
        if (!degrees) row.Fault(6, "not a DDD.MMSS bearing (minutes or seconds of 60 or more, or too large)");
        r.startBearing = NormaliseBearing(std::fmod(*degrees * kPi / 180.0, kTwoPi));
        r.sinBearing = std::sin(r.startBearing);
        r.cosBearing = std::cos(r.startBearing);
        lastLength_ = row.Optional(7);
        const auto radius = row.Optional(8);
        const auto origin = row.Optional(9);
        if (r.type == kArc || r.type == kTransition) {
            if (!radius || *radius == 0.0)
                row.Fault(8, r.type == kArc ? "an ARC needs a radius other than 0"
                                            : "a TRA needs an RL other than 0");
            r.radius = *radius;
        }
        if (r.type == kTransition) {
            if (!origin) row.Fault(9, "a TRA needs its origin chainage");
            r.origin = *origin;
        }
        if (!records.empty() && r.startChainage < records.back().startChainage)
            row.Fault(3, "the chainage goes back from the row before");
        records.push_back(r);
        lastLine_ = row.Line();
    }

    // A design without an END row ends at the last element's own end, its length on.
    void CloseHorizontal() {
        auto& records = design_.horizontal;
        if (records.empty() || records.back().type == kEnd) return;
        const HrzRecord& last = records.back();
        auto fault = [&](const std::string& reason) {
            throw FrgFault{{lastLine_, 7, kHorizontalFieldNames[6], reason}};
        };
        if (!lastLength_) fault("the last row needs its length when no END row follows");
        if (*lastLength_ < 0.0) fault("a negative length");
        const auto end = PointOnRecord(last, last.startChainage + *lastLength_, 0.0);
        if (!end) fault("the transition cannot be evaluated at its end");
        HrzRecord close;
        close.type = kEnd;
        close.startChainage = end->chainage;
        close.startEasting = end->easting;
        close.startNorthing = end->northing;
        close.startBearing = end->theta;
        close.sinBearing = end->sinTheta;
        close.cosBearing = end->cosTheta;
        records.push_back(close);
    }

    void VerticalRow(const Row& row) {
        CheckRowNumber(row);
        VrtRecord r;
        r.type = ElementType(row, kParabola);
        auto& records = design_.vertical;
        if (!records.empty() && records.back().type == kEnd) row.Fault(2, "a row follows the END row");
        r.startChainage = row.Required(3);
        r.level = row.Required(4);
        r.gradient = row.Required(5);
        row.Optional(6);
        row.Optional(7);
        const auto value = row.Optional(8);
        if (r.type == kArc && (!value || *value == 0.0)) row.Fault(8, "an ARC needs a radius other than 0");
        if (r.type == kParabola && !value) row.Fault(8, "a PAR needs its b value");
        if (value && (r.type == kArc || r.type == kParabola)) r.value = *value;
        if (!records.empty() && r.startChainage < records.back().startChainage)
            row.Fault(3, "the chainage goes back from the row before");
        records.push_back(r);
    }

    // Chainage, one field not read, then for each point its code and increments.
    void TemplateRow(const Row& row) {
        auto& records = design_.templates[static_cast<size_t>((left_ ? 0 : kTemplateKinds) + kind_ - 1)];
        const double chainage = row.Required(1, "chainage");
        if (!records.empty() && chainage < records.back().chainage)
            row.Fault(1, "the chainage goes back from the row before", "chainage");
        const double side = left_ ? -1.0 : 1.0;
        for (int field = 3; field <= static_cast<int>(row.Count());) {
            const std::string_view code = row.Text(field);
            if (code.empty()) {
                if (field == static_cast<int>(row.Count())) break; // a trailing comma
                row.Fault(field, "empty", "code");
            }
            TemplateRecord r;
            r.chainage = chainage;
            r.code = design_.codes.CodeIndex(code);
            const bool slope = kind_ == kBatterKind && (code.starts_with("FILL") || code.starts_with("CUT"));
            if (slope) {
                r.slope = 1;
                r.offset = 10.0 * side;
                r.level = row.Required(field + 1, "slope gradient") * 10.0;
                field += 2;
            } else {
                r.offset = row.Required(field + 1, "offset") * side;
                r.level = row.Required(field + 2, "level");
                field += 3;
            }
            records.push_back(r);
        }
    }

    FrgDesign design_;
    char section_ = '\0';
    int kind_ = 0; // 0 while unknown
    bool left_ = false;
    std::optional<double> lastLength_;
    int lastLine_ = 0;
};

} // namespace

std::optional<double> PackedBearingDegrees(double packed) {
    if (!(std::fabs(packed) < kLargestPackedBearing)) return std::nullopt;
    char text[64];
    std::snprintf(text, sizeof text, "%.8f", std::fabs(packed)); // DDD.MMSSssss
    const char* point = std::strchr(text, '.');
    auto digits = [&](int at, int count) {
        double v = 0.0;
        for (int i = 0; i < count; ++i) v = v * 10.0 + (point[at + i] - '0');
        return v;
    };
    const double degrees = std::floor(std::strtod(text, nullptr));
    const double minutes = digits(1, 2);
    const double seconds = digits(3, 2) + digits(5, 4) / 10000.0;
    if (minutes >= 60.0 || seconds >= 60.0) return std::nullopt;
    const double value = degrees + minutes / 60.0 + seconds / 3600.0;
    return packed < 0.0 ? -value : value;
}

std::variant<FrgDesign, FrgError> ParseFrg(std::string_view text) {
    try {
        return FrgParser().Parse(text);
    } catch (const FrgFault& fault) {
        return fault.error;
    }
}

std::string DescribeFrgError(const std::string& path, const FrgError& e) {
    std::string text = path + ": line " + std::to_string(e.line) + ", field " + std::to_string(e.field);
    if (!e.fieldName.empty()) text += " (" + e.fieldName + ")";
    return text + ": " + e.reason;
}

} // namespace ROADSLib
