// Code -2: the stations and observations of a job as a LandXML 1.2 document of raw
// survey observations. Values are copied as the job holds them; the Units element
// tells a reader that angles are DDD.MMSS and distances metres. The document is
// written as the job is read, one set-up at a time (a later line may still change
// its set-up's attributes), so a large job needs no more memory than its largest
// set-up.
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "rawconv/ConversionMessages.h"
#include "rawconv/JobLines.h"
#include "rawconv/RawConverter.h"

namespace rawconv {

namespace {

constexpr const char* kLandXmlNamespace = "http://www.landxml.org/schema/LandXML-1.2";

// The text of an attribute value: markup characters escaped; control characters,
// which XML cannot hold (jobs may carry character 31), become blanks.
void AppendValue(std::string& out, std::string_view value) {
    for (char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
}

// An element's attributes in the order first set; a later value of the same name
// replaces the earlier one.
class Attributes {
public:
    void Set(const char* name, std::string_view value) {
        for (Item& item : items_)
            if (std::strcmp(item.name, name) == 0) {
                item.value.assign(value);
                return;
            }
        items_.push_back({name, std::string(value)});
    }
    void AppendTo(std::string& out) const {
        for (const Item& item : items_) {
            out += ' ';
            out += item.name;
            out += "=\"";
            AppendValue(out, item.value);
            out += '"';
        }
    }

private:
    struct Item {
        const char* name;
        std::string value;
    };
    std::vector<Item> items_;
};

struct Observation {
    Attributes attributes; // of the RawObservation
    Attributes target;     // of its TargetPoint
};

// The set-up being read, with its observations; written when the next begins.
struct Setup {
    Attributes attributes;
    std::string point;
    std::vector<Observation> observations;
};

void AppendSetup(std::string& out, const Setup& setup) {
    out += "    <InstrumentSetup";
    setup.attributes.AppendTo(out);
    out += ">\n      <InstrumentPoint name=\"";
    AppendValue(out, setup.point);
    out += "\" />\n";
    for (const Observation& o : setup.observations) {
        out += "      <RawObservation";
        o.attributes.AppendTo(out);
        out += ">\n        <TargetPoint";
        o.target.AppendTo(out);
        out += " />\n      </RawObservation>\n";
    }
    out += "    </InstrumentSetup>\n";
}

std::string DocumentStart() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16], time[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    // Job text is Windows-1252 and goes out byte for byte: declared as such, a
    // reader takes 0x80 as the euro sign and 0x96 as a dash (ISO-8859-1 would
    // read them as control characters).
    return std::string("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<LandXML xmlns=\"") +
           kLandXmlNamespace + "\" version=\"1.2\" date=\"" + date + "\" time=\"" + time +
           "\">\n"
           "  <Units>\n"
           "    <Metric areaUnit=\"squareMeter\" linearUnit=\"meter\" volumeUnit=\"cubicMeter\" "
           "angularUnit=\"decimal dd.mm.ss\" directionUnit=\"decimal dd.mm.ss\" />\n"
           "  </Units>\n";
}

// Writes the survey's set-ups as the job's lines come; lines that have no element
// to go to (an observation before any set-up) are left out.
class SurveyWriter {
public:
    explicit SurveyWriter(RawOutput& output) : output_(output) {}

    void Line(long lineNumber, int label, std::string_view value) {
        switch (label) {
        case 2:
            FlushSetup();
            open_ = true;
            setup_.attributes.Set("id", std::to_string(lineNumber));
            setup_.attributes.Set("stationName", value);
            setup_.point.assign(value);
            break;
        case 3:
            if (open_) setup_.attributes.Set("instrumentHeight", value);
            break;
        case 5:
        case 62:
            if (!open_) break;
            setup_.observations.emplace_back().target.Set("name", value);
            break;
        case 4:
            if (Observation* o = Current()) o->target.Set("code", value);
            break;
        case 6:
            if (Observation* o = Current()) o->attributes.Set("targetHeight", value);
            break;
        case 7:
            if (Observation* o = Current()) o->attributes.Set("horizAngle", value);
            break;
        case 8:
            if (Observation* o = Current()) o->attributes.Set("zenithAngle", value);
            break;
        case 9:
            if (Observation* o = Current()) o->attributes.Set("slopeDistance", value);
            break;
        default:
            break;
        }
    }

    void Finish() {
        FlushSetup();
        output_.Write(surveyOpen_ ? "  </Survey>\n</LandXML>\n" : "  <Survey />\n</LandXML>\n");
    }

private:
    Observation* Current() {
        return open_ && !setup_.observations.empty() ? &setup_.observations.back() : nullptr;
    }

    void FlushSetup() {
        if (!open_) return;
        text_.clear();
        if (!surveyOpen_) text_ += "  <Survey>\n";
        surveyOpen_ = true;
        AppendSetup(text_, setup_);
        output_.Write(text_);
        setup_ = Setup();
        open_ = false;
    }

    RawOutput& output_;
    Setup setup_;
    bool open_ = false, surveyOpen_ = false;
    std::string text_;
};

} // namespace

bool WriteLandXml(ConverterContext& context) {
    context.output.Write(DocumentStart());
    SurveyWriter survey(context.output);
    long lineNumber = 0;
    std::string line;
    while (ReadRawLine(context.input, line)) {
        if (line.empty()) continue; // only an empty first line reaches here; it is not counted
        ++lineNumber;
        const std::size_t equals = line.find('=');
        const std::string_view value =
            equals == std::string::npos ? std::string_view() : std::string_view(line).substr(equals + 1);
        survey.Line(lineNumber, JobLabelNumber(line), value);
    }
    survey.Finish();
    const std::string path = context.output.Path();
    if (!context.output.Close()) {
        ShowFileFailure("Output File Failed", path, context.output.FailureReason());
        return false;
    }
    return true;
}

RAWCONV_REGISTER(WriteLandXml);

} // namespace rawconv
