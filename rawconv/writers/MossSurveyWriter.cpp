// Code -7: a job as MOSS survey input: a header naming the survey after the job file,
// one comma record per station and observation, and a closing "999".
//
// A record is the (label, value) pairs read since it began; it is written from the
// template of its kind, each "%N%" slot taking the first value of label N.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "rawconv/CNumbers.h"
#include "rawconv/JobLines.h"
#include "rawconv/RawConverter.h"
#include "rawconv/readers/FieldText.h"

namespace rawconv {

namespace {

using namespace fieldtext;

const char* TemplateOf(int kind) {
    switch (kind) {
    case 2:
        return "200,%2%,%62%,3=SDVA,,4=%21%,7=%3%,,9=0.0000,10=1.0000";
    case 5:
        return "201,,,%4%,4=%7%,5=%9%,6=%8%%73%%72%,7=%6%,10=%5%";
    case 62:
        return "201,TRAV,,%62%,4=%7%,5=%9%,6=%8%%73%%72%,7=%6%";
    case 96:
        return "201,,,%4% ,10=%96%";
    case 97:
        return "203,1=%4%,3=%97%,4=%95%,7=%73%";
    default:
        return nullptr;
    }
}

// The survey's name: the job file's name without its folder (either separator), in
// upper case, without ".JOB" and blanks.
std::string SurveyName(const std::string& path) {
    std::string name = path.substr(path.find_last_of("/\\") + 1); // npos + 1 == 0
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    ReplaceAll(name, ".JOB", "");
    ReplaceAll(name, " ", "");
    return name;
}

void WriteHeader(RawOutput& output, const std::string& name) {
    for (const std::string& line :
         {std::string("MOSS"), "DELETE," + name, "CREATE," + name, "SURVEY," + name,
          std::string("017,DMS ,2=DMS"), std::string("189,2=MOSS,4=0.100,5=      8,6=5.0,8= 6.370,9=0.071"),
          std::string("190,1=NRCH,2=BOWD,3=DECR,4= 900000,5=100.00,6=  0.00,7=0.005,8= 5.00,9=    0")})
        WriteRawLine(output, line);
}

class MossRecord {
public:
    bool Empty() const { return pairs_.empty(); }
    void SetKind(int kind) {
        kind_ = kind;
        kindSet_ = true;
    }
    void Add(int label, std::string value) {
        if (pairs_.empty() && !kindSet_) kind_ = label;
        pairs_.emplace_back(label, std::move(value));
    }
    void WriteAndClear(RawOutput& output) {
        if (const char* t = TemplateOf(kind_); t && !pairs_.empty())
            WriteRawLine(output, Finished(Filled(t)));
        pairs_.clear();
        kindSet_ = false;
    }

private:
    const std::string* FirstValue(int label) const {
        for (const auto& [l, value] : pairs_)
            if (l == label) return &value;
        return nullptr;
    }

    // The template with each slot replaced by its label's first value, or removed.
    // Values are put in as they stand: a "%" in a value is kept.
    std::string Filled(std::string_view t) const {
        std::string text;
        for (std::size_t at = 0; at < t.size();) {
            const std::size_t open = t.find('%', at);
            const std::size_t close = open == std::string_view::npos ? open : t.find('%', open + 1);
            if (close == std::string_view::npos) {
                text.append(t.substr(at));
                break;
            }
            text.append(t.substr(at, open - at));
            if (const std::string* value = FirstValue(ParseLeadingInt(t.substr(open + 1, close - open - 1))))
                text += *value;
            at = close + 1;
        }
        return text;
    }

    // The check, ignore and closing marks of codes.
    static std::string Finished(std::string t) {
        if (StartsWith(t, "201,,,CHE")) {
            const std::size_t point = t.find(",10=");
            const std::string number = point == std::string::npos ? std::string() : t.substr(point + 4);
            if (point != std::string::npos) t.resize(point);
            t.replace(t.find(",,,CHE"), 6, ",CHE ,," + number);
        }
        if (t.find("..IGL") != std::string::npos) {
            ReplaceAll(t, "..IGL", "");
            ReplaceAll(t, ",,,", ",IGL ,,");
        }
        if (t.find(".J,") != std::string::npos) {
            ReplaceAll(t, ".J", "");
            const std::size_t first = t.find(',');
            const std::size_t second = first == std::string::npos ? first : t.find(',', first + 1);
            if (second != std::string::npos) t.insert(second + 1, "CLOS");
        }
        ReplaceAll(t, "7=,9=", "7=");
        return t;
    }

    std::vector<std::pair<int, std::string>> pairs_;
    int kind_ = 0;
    bool kindSet_ = false;
};

} // namespace

bool WriteMossSurvey(ConverterContext& context) {
    RawOutput& output = context.output;
    const std::string name = SurveyName(context.input.Path());
    MossRecord record;
    std::string line;
    while (ReadRawLine(context.input, line)) {
        if (StartsWith(line, "=")) continue;
        const std::size_t equals = line.find('=');
        std::string value = equals == std::string::npos ? line : line.substr(equals + 1);
        const int n = JobLabelNumber(line);
        switch (n) {
        case 7:
        case 8:
        case 21:
            ReplaceAll(value, ".", "");
            break;
        case 72:
            value = ",8=" + value;
            break;
        case 73:
            value = ",9=" + value;
            break;
        case 97:
            record.SetKind(97);
            break;
        case 50:
            WriteHeader(output, name);
            break;
        case 4:
            if (StartsWith(value, "ROREC") || StartsWith(value, "TRAV") || StartsWith(value, "STN"))
                record.SetKind(62);
            break;
        case 99:
            WriteRawLine(output, "000 " + value);
            break;
        case 2:
        case 5:
        case 96:
            record.WriteAndClear(output);
            break;
        default:
            break;
        }
        record.Add(n, std::move(value));
    }
    record.WriteAndClear(output);
    WriteRawLine(output, "999");
    return true;
}

RAWCONV_REGISTER(WriteMossSurvey);

} // namespace rawconv
