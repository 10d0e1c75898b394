#include "clsOptimal.h"

#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "survey/AttributeLine.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace vn::exchange {

namespace {

constexpr std::int32_t kTopLevelTag = 7;
constexpr double kOnLineTolerance = 1.0; // metres off the line still counted on it
constexpr int kFirstLineWidth = 45;      // the columns a height line repeats

// A whole text that reads as a number (blanks around it allowed).
bool ReadNumber(const std::string& text, double& value) {
    const std::string trimmed = vb::Trim(text);
    if (trimmed.empty()) return false;
    const char* first = trimmed.data() + (trimmed[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, trimmed.data() + trimmed.size(), value);
    return error == std::errc() && end == trimmed.data() + trimmed.size();
}

std::int16_t ReadInt16(const std::string& text, const char* what) {
    double value = 0;
    if (!ReadNumber(text, value) || std::round(value) < std::numeric_limits<std::int16_t>::min() ||
        std::round(value) > std::numeric_limits<std::int16_t>::max())
        throw std::invalid_argument("The " + std::string(what) + " \"" + text + "\" is not a number");
    return static_cast<std::int16_t>(std::lround(value));
}

double ReadDouble(const std::string& text, const char* what) {
    double value = 0;
    if (!ReadNumber(text, value))
        throw std::invalid_argument("The " + std::string(what) + " \"" + text + "\" is not a number");
    return value;
}

std::string Right(const std::string& value, int width) {
    return Qivutils::PadString(vb::Trim(value), -width);
}
std::string Left(const std::string& value, int width) {
    return Qivutils::PadString(vb::Trim(value), width);
}
std::string Fixed3(double value, int width) {
    return Right(Qivutils::Format3DP(value), width);
}

} // namespace

void clsOptimal::Reset() {
    pointNum = static_cast<std::int16_t>(pointNum + 1);
    featureName.clear();
    featureStringNumber = 0;
    featureTagCode = 1;
    onLineCode = 1;
    chainage = offset = elevation = height = 0.0;
    hasElevation = true;
    remarks.clear();
    landUse.clear();
}

void clsOptimal::PointNum(const std::string& text) {
    double value = 0;
    if (ReadNumber(text, value)) {
        pointNum = ReadInt16(text, "point number");
        return;
    }
    std::string letters, rest = text;
    for (char& c : rest)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            letters += c;
            c = ' ';
        }
    if (const std::string number = vb::Trim(rest); !number.empty())
        pointNum = ReadInt16(number, "point number");
    if (featureName.empty() && !letters.empty()) featureName = letters;
}

void clsOptimal::FeatureName(const std::string& text) {
    if (text.find(',') != std::string::npos) {
        const std::vector<std::string> fields = Qivutils::SplitFields(text);
        featureName = fields[0];
        if (fields.size() > 1 && !vb::Trim(fields[1]).empty())
            featureStringNumber = ReadInt16(fields[1], "string number");
        if (fields.size() > 2) remarks = fields[2];
        if (fields.size() > 3 && !vb::Trim(fields[3]).empty()) elevation = ReadDouble(fields[3], "elevation");
        if (fields.size() > 4) landUse = fields[4];
        return;
    }
    if (text == "POLE" && remarks.empty()) remarks = featureName;
    featureName = text;
}

void clsOptimal::Offset(double value) {
    offset = value;
    if (std::fabs(value) > kOnLineTolerance) onLineCode = 2;
}

void clsOptimal::ProcessAttributeString(const std::string& attributes) {
    auto attribute = [&attributes](const char* key) {
        std::string request = key;
        return AttributeLine::ExtractAttribute(request, attributes);
    };
    if (const std::string value = attribute("String:"); !value.empty())
        featureStringNumber = ReadInt16(value, "string number");
    if (const std::string value = attribute("Height:"); !value.empty()) height = ReadDouble(value, "height");
    if (const std::string value = attribute("Remark:"); !value.empty()) remarks = value;
    if (const std::string value = attribute("LandUse:"); !value.empty()) landUse = value;
}

std::string clsOptimal::DwyLine() {
    if (vb::Trim(featureName).empty()) featureName = "POL";
    if (vb::UCase(vb::Trim(featureName)) == "POL") onLineCode = 1;
    const std::string head = Right(std::to_string(pointNum), 4) + Left(vb::UCase(featureName), 8) +
                             Right(std::to_string(featureStringNumber), 3);
    const std::string place =
        "1" + Right(std::to_string(onLineCode), 1) + Fixed3(chainage, 10) + Fixed3(offset, 8);
    const double level = featureTagCode == kTopLevelTag ? elevation + height : elevation;
    // A point without a level has its level field blank, never 0 or the survey's -999.
    auto levelField = [this](double value) { return hasElevation ? Fixed3(value, 8) : std::string(8, ' '); };
    std::string line = head + Right(std::to_string(featureTagCode), 2) + place + levelField(level) +
                       Left(remarks, 20) + Left(landUse, 11);
    if (height != 0.0) {
        const std::string top = head + " 7" + place + levelField(elevation + height);
        line += "\r\n" + top.substr(0, kFirstLineWidth) + std::string(76 - kFirstLineWidth, ' ');
    }
    return line;
}

} // namespace vn::exchange
