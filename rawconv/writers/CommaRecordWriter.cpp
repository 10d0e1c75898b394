// Code -3: a job written as comma records ("01," and a record type).
//
// The pending record is a template whose "%NAME%" placeholders are filled from the
// job lines of one record and written when the next record begins. Code and comment
// records are put in front of the pending record as their lines come.
#include <string>

#include "rawconv/CNumbers.h"
#include "rawconv/JobLines.h"
#include "rawconv/RawConverter.h"
#include "rawconv/readers/FieldText.h"

namespace rawconv {

namespace {

using namespace fieldtext;

constexpr const char* kHeaderTemplate = "01,01,,,%DATE%,%SURV%,\n01,2,,,1,D.MS,360,1,M,1.00000,0,-90,,";
constexpr const char* kStationTemplate = "01,10,,%ATSTN%,%INSTHT%,";
constexpr const char* kObservationTemplate = "01,11,,%POINT%,%FACE%,,,,,,,,,%SD%,%HA%,%VA%,%TGTHT%,";
constexpr const char* kPointTemplate = "01,31,,%POINT%,%CURVE%,,,%OFFCODE%,%OFF%,%SD%,%HA%,%VA%,%TGTHT%";
constexpr const char* kLinkedCodeTemplate = "01,21,,%CODE%,,%LINKCODE%,,,,,%DIM1%,%DIM2%,%DIM3%\n";
// The working code that makes every record an observation record.
constexpr std::string_view kRightAlignedRo = "              RO";
constexpr const char* kStringCodeTemplate = "01,21,,%CODE%,,,,,,,,,\n";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "%16s": right-aligned in 16 characters, longer texts whole.
std::string RightAligned(std::string_view text) {
    constexpr std::size_t kWidth = 16;
    std::string aligned(text.size() < kWidth ? kWidth - text.size() : 0, ' ');
    return aligned.append(text);
}
std::string Number(std::string_view value, int width, int precision) {
    return FixedPoint(ParseLeadingNumber(value), precision, width);
}

class CommaRecordWriter {
public:
    explicit CommaRecordWriter(RawOutput& output) : output_(output) {}

    void Line(std::string_view line) {
        const std::size_t equals = line.find('=');
        const std::string_view v =
            equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
        switch (JobLabelNumber(line)) {
        case 2:
            Flush(true);
            record_ = kStationTemplate;
            ReplaceAll(record_, "%ATSTN%", RightAligned(v));
            break;
        case 3:
            // The instrument height ends the station record; elsewhere it has no place.
            if (record_.find("%INSTHT%") == std::string::npos) break;
            ReplaceAll(record_, "%INSTHT%", Number(v, 9, 4));
            WriteRawLine(output_, record_);
            record_.clear();
            break;
        case 5:
            Flush(false);
            record_ = kPointTemplate;
            point_ = RightAligned(v);
            break;
        case 62:
            Flush(true);
            record_ = kObservationTemplate;
            point_ = RightAligned(v);
            break;
        case 6:
            targetHeight_ = Number(v, 9, 4);
            break;
        case 7:
        case 21:
            horizontal_ = Number(v, 11, 5);
            break;
        case 8: {
            vertical_ = Number(v, 11, 5);
            const double angle = ParseLeadingNumber(v);
            face_ = angle > 0 && angle < 180 ? "1" : "2";
            break;
        }
        case 9:
            slope_ = Number(v, 10, 4);
            break;
        case 72:
            Offset(v, "2", "0");
            break;
        case 73:
            Offset(v, "3", "1");
            break;
        case 91:
            dim1_ = v;
            break;
        case 92:
            dim2_ = v;
            break;
        case 93:
            dim3_ = v;
            break;
        case 4:
            Code(v);
            break;
        case 99:
            Remark(v);
            break;
        default:
            break;
        }
    }

    void Finish() {
        FillRecord();
        WriteRawLine(output_, record_);
    }

private:
    void Offset(std::string_view v, const char* leftCode, const char* rightCode) {
        if (StartsWith(v, "-")) {
            v.remove_prefix(std::min(v.find_first_not_of('-'), v.size()));
            offsetCode_ = leftCode;
        } else {
            offsetCode_ = rightCode;
        }
        offset_ = v;
    }

    void Code(std::string_view v) {
        workingCode_ = v;
        if (workingCode_ == "RO") return;
        if (EndsWith(workingCode_, " C")) {
            curve_ = "2";
            workingCode_.resize(workingCode_.size() - 2);
        } else {
            curve_ = "1";
        }
        if (EndsWith(workingCode_, " CL")) workingCode_.resize(workingCode_.size() - 3);
        if (workingCode_ == previousCode_) return;
        previousCode_ = workingCode_;
        std::string name = workingCode_;
        workingCode_ = RightAligned(workingCode_);
        if (!name.empty() && IsDigit(name.back())) {
            record_.insert(0, kStringCodeTemplate);
            name.erase(name.find_last_not_of("0123456789") + 1);
            code_ = workingCode_ + "," + name;
        } else {
            code_ = workingCode_ + "," + name;
            record_.insert(0, kLinkedCodeTemplate);
            curve_.clear();
        }
    }

    void Remark(std::string_view v) {
        if (StartsWith(v, "SURVEYOR  :")) {
            ReplaceAll(record_, "%SURV%", v.substr(11));
        } else if (StartsWith(v, "CREATED   :")) {
            const std::string_view d = v.substr(11);
            std::string date;
            date.append(Chars(d, 8, 2)).append(Chars(d, 3, 2)).append(Chars(d, 0, 2));
            ReplaceAll(record_, "%DATE%", date);
        } else if (StartsWith(v, "/L=")) {
            linkCode_ = v.substr(3);
            record_.insert(0, kLinkedCodeTemplate);
        } else if (StartsWith(v, "/S=")) {
            const std::string_view sizes = v.substr(3);
            const std::size_t blank = sizes.find(' ');
            if (blank == 0) {
                dim1_ = sizes;
            } else if (blank == std::string_view::npos) {
                dim1_.clear();
                dim2_ = sizes;
            } else {
                dim1_ = sizes.substr(0, blank);
                dim2_ = sizes.substr(blank + 1);
            }
        } else if (StartsWith(v, "/$gir=")) {
            dim2_ = v.substr(6);
        } else if (StartsWith(v, "/$spr=")) {
            dim1_ = v.substr(6);
        } else if (StartsWith(v, "/$hei=")) {
            dim3_ = v.substr(6);
        } else {
            v.remove_prefix(std::min(v.find_first_not_of('/'), v.size()));
            record_.insert(0, "01,09,," + std::string(v) + ",0\n");
        }
    }

    // Steps 1 and 2 of a flush: the record's kind and its values.
    void FillRecord() {
        if (workingCode_ == kRightAlignedRo) record_ = kObservationTemplate;
        record_ = Filled(record_);
    }

    // The value of a placeholder name, or nullptr for a name that is none. Header and
    // station fields no line gave are left empty, not written as placeholders.
    const std::string* ValueOf(std::string_view name) const {
        static const std::string kNone;
        const std::pair<std::string_view, const std::string*> values[] = {
            {"CODE", &code_},   {"LINKCODE", &linkCode_},  {"CURVE", &curve_}, {"DIM1", &dim1_},
            {"DIM2", &dim2_},   {"DIM3", &dim3_},          {"POINT", &point_}, {"OFFCODE", &offsetCode_},
            {"OFF", &offset_},  {"FACE", &face_},          {"SD", &slope_},    {"HA", &horizontal_},
            {"VA", &vertical_}, {"TGTHT", &targetHeight_}, {"DATE", &kNone},   {"SURV", &kNone},
            {"INSTHT", &kNone}};
        for (const auto& [placeholder, value] : values)
            if (placeholder == name) return value;
        return nullptr;
    }

    // The record with its placeholders replaced, in one pass.
    std::string Filled(std::string_view record) const {
        std::string text;
        text.reserve(record.size() + 64);
        for (std::size_t at = 0; at < record.size();) {
            const std::size_t open = record.find('%', at);
            const std::size_t close = open == std::string_view::npos ? open : record.find('%', open + 1);
            if (close == std::string_view::npos) {
                text.append(record.substr(at));
                break;
            }
            text.append(record.substr(at, open - at));
            if (const std::string* value = ValueOf(record.substr(open + 1, close - open - 1))) {
                text += *value;
                at = close + 1;
            } else { // a lone "%": kept, and the search goes on after it
                text += '%';
                at = open + 1;
            }
        }
        return text;
    }

    void Flush(bool clearWorkingCode) {
        FillRecord();
        for (std::string* value : {&dim1_, &dim2_, &dim3_, &offsetCode_, &offset_, &linkCode_})
            value->clear();
        // Measurements belong to one record: a point without them gets none.
        for (std::string* value : {&face_, &slope_, &horizontal_, &vertical_}) value->clear();
        if (clearWorkingCode) workingCode_.clear();
        if (!record_.empty()) WriteRawLine(output_, record_);
    }

    RawOutput& output_;
    std::string record_ = kHeaderTemplate;
    std::string workingCode_, previousCode_;
    std::string code_, linkCode_, curve_, dim1_, dim2_, dim3_, point_, offsetCode_, offset_;
    std::string face_, slope_, horizontal_, vertical_, targetHeight_;
};

} // namespace

bool WriteCommaRecordFile(ConverterContext& context) {
    CommaRecordWriter writer(context.output);
    std::string line;
    while (ReadRawLine(context.input, line)) writer.Line(line);
    writer.Finish();
    return true;
}

RAWCONV_REGISTER(WriteCommaRecordFile);

} // namespace rawconv
