/*
 * Cuts the trolley record out of an attribute line, converts its millimetre fields to metres and
 * words the tolerance failures. A short record is not refused: its absent fields become 0, which
 * may then show up in the tolerance check.
 */
#include "TrolleyRecord.h"

#include "RailConstants.h"
#include "core/VbNumber.h"
#include "survey/AttributeLine.h"

namespace vn::rail {

namespace {

// Empty fields are kept, so that later ones stay at their index: two tabs in a row give an empty
// field between them.
std::vector<std::string> TabFields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = text.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(text.substr(start, tab - start));
    fields.push_back(text.substr(start));
    return fields;
}

double Millimetres(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? vb::Val(fields[index]) / 1000 : 0.0;
}

} // namespace

TrolleyReading ReadTrolleyRecord(const std::string& attributeLine) {
    std::string request = "Geismar:";
    const std::vector<std::string> fields =
        TabFields(AttributeLine::ExtractAttribute(request, attributeLine));
    return {Millimetres(fields, 2), Millimetres(fields, 8), Millimetres(fields, 14)};
}

// A record without a gauge field reads 0 and is reported here, while one without a paddle field
// passes.
std::vector<std::string> ToleranceFailures(const TrolleyReading& reading, const std::string& pointId) {
    std::vector<std::string> lines;
    if (reading.gauge > kGaugeMax || reading.gauge < kGaugeMin)
        lines.push_back("Gauge Tolerance Failure (" + vb::NumberText(reading.gauge) + ") at point " +
                        pointId);
    if (reading.paddle > kPaddleMax)
        lines.push_back("Left Paddle Tolerance Failure (" + vb::NumberText(reading.paddle) + ") at point " +
                        pointId);
    return lines;
}

} // namespace vn::rail
