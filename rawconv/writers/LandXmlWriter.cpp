// Code -2: the stations and observations of a job as a LandXML 1.2 document of raw
// survey observations. Values are copied as the job holds them; the Units element
// tells a reader that angles are DDD.MMSS and distances metres.
#include <ctime>
#include <pugixml.hpp>
#include <string>

#include "ConversionMessages.h"
#include "JobLines.h"
#include "RawConverter.h"

namespace rawconv {

namespace {

constexpr const char* kLandXmlNamespace = "http://www.landxml.org/schema/LandXML-1.2";
constexpr const char* kDmsUnit = "decimal dd.mm.ss";

pugi::xml_node StartDocument(pugi::xml_document& document) {
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    // Job text is Windows-1252 and goes out byte for byte: declared as such, a
    // reader takes 0x80 as the euro sign and 0x96 as a dash (ISO-8859-1 would
    // read them as control characters).
    declaration.append_attribute("encoding") = "windows-1252";

    pugi::xml_node root = document.append_child("LandXML");
    root.append_attribute("xmlns") = kLandXmlNamespace;
    root.append_attribute("version") = "1.2";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16], time[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    root.append_attribute("date") = date;
    root.append_attribute("time") = time;

    pugi::xml_node metric = root.append_child("Units").append_child("Metric");
    metric.append_attribute("areaUnit") = "squareMeter";
    metric.append_attribute("linearUnit") = "meter";
    metric.append_attribute("volumeUnit") = "cubicMeter";
    metric.append_attribute("angularUnit") = kDmsUnit;
    metric.append_attribute("directionUnit") = kDmsUnit;
    return root.append_child("Survey");
}

// Sets an attribute, replacing an earlier value of the same name. Control characters,
// which XML cannot hold (jobs may carry character 31), become blanks.
void SetAttribute(pugi::xml_node node, const char* name, std::string value) {
    for (char& c : value)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = ' ';
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) attribute = node.append_attribute(name);
    attribute.set_value(value.c_str());
}

// The elements the lines that follow belong to; empty until a line creates them.
struct CurrentElements {
    pugi::xml_node setup;
    pugi::xml_node observation;
    pugi::xml_node target;
};

void AddLine(pugi::xml_node survey, CurrentElements& current, long lineNumber, int label,
             const std::string& value) {
    switch (label) {
    case 2:
        current.setup = survey.append_child("InstrumentSetup");
        SetAttribute(current.setup, "id", std::to_string(lineNumber));
        SetAttribute(current.setup, "stationName", value);
        SetAttribute(current.setup.append_child("InstrumentPoint"), "name", value);
        current.observation = current.target = {};
        break;
    case 3:
        if (current.setup) SetAttribute(current.setup, "instrumentHeight", value);
        break;
    case 5:
    case 62:
        if (!current.setup) break;
        current.observation = current.setup.append_child("RawObservation");
        current.target = current.observation.append_child("TargetPoint");
        SetAttribute(current.target, "name", value);
        break;
    case 4:
        if (current.target) SetAttribute(current.target, "code", value);
        break;
    case 6:
        if (current.observation) SetAttribute(current.observation, "targetHeight", value);
        break;
    case 7:
        if (current.observation) SetAttribute(current.observation, "horizAngle", value);
        break;
    case 8:
        if (current.observation) SetAttribute(current.observation, "zenithAngle", value);
        break;
    case 9:
        if (current.observation) SetAttribute(current.observation, "slopeDistance", value);
        break;
    default:
        break;
    }
}

} // namespace

bool WriteLandXml(ConverterContext& context) {
    pugi::xml_document document;
    pugi::xml_node survey = StartDocument(document);
    CurrentElements current;
    long lineNumber = 0;
    std::string line;
    while (ReadRawLine(context.input, line)) {
        if (line.empty()) continue; // only an empty first line reaches here; it is not counted
        ++lineNumber;
        const std::size_t equals = line.find('=');
        const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        AddLine(survey, current, lineNumber, JobLabelNumber(line), value);
    }
    // The document replaces the output file, which is closed first.
    const std::string path = context.output.Path();
    context.output.Close();
    if (!document.save_file(path.c_str(), "  ", pugi::format_default | pugi::format_no_declaration,
                            pugi::encoding_utf8)) {
        ShowConversionMessage("Output File Failed <%s>", path.c_str());
        return false;
    }
    return true;
}

RAWCONV_REGISTER(WriteLandXml);

} // namespace rawconv
