// Code -1: a job written as the numbered-field format, one block of "NNvalue" lines
// per record (job, station, reference object, point), ended by "-999".
//
// A block starts from its record's template; each job line fills one placeholder line
// of the block. Unfilled placeholders stay as they stand, except that a point's code,
// decimal and curve fields are written empty.
#include <string>
#include <vector>

#include "rawconv/CNumbers.h"
#include "rawconv/JobLines.h"
#include "rawconv/RawConverter.h"
#include "rawconv/readers/FieldText.h"

namespace rawconv {

namespace {

using namespace fieldtext;

// One line of a block: its text, and whether a job line has filled it yet.
struct BlockLine {
    std::string text;
    bool filled;
};

class NumberedBlock {
public:
    void Start(std::initializer_list<const char*> placeholders) {
        lines_.clear();
        for (const char* p : placeholders) lines_.push_back({p, false});
    }
    bool Holds(std::string_view placeholder) const { return Find(placeholder) != nullptr; }
    // Puts text in place of the placeholder's line, when the block has it unfilled.
    void Fill(std::string_view placeholder, std::string text) {
        if (BlockLine* line = Find(placeholder)) *line = {std::move(text), true};
    }
    void Add(std::string text) { lines_.push_back({std::move(text), true}); }

    // The block as written: code, decimal and curve placeholders left empty.
    std::string Cleaned() const {
        std::string text;
        for (const BlockLine& line : lines_) {
            if (!text.empty()) text += '\n';
            if (!line.filled && line.text == "35CODE")
                text += "35";
            else if (!line.filled && line.text == "36DEC")
                text += "36";
            else if (!line.filled && line.text == "42CV")
                text += "42";
            else
                text += line.text;
        }
        return text;
    }

private:
    const BlockLine* Find(std::string_view placeholder) const {
        for (const BlockLine& line : lines_)
            if (!line.filled && line.text == placeholder) return &line;
        return nullptr;
    }
    BlockLine* Find(std::string_view placeholder) {
        return const_cast<BlockLine*>(static_cast<const NumberedBlock&>(*this).Find(placeholder));
    }

    std::vector<BlockLine> lines_;
};

// The value of a line as a scaled whole number: "31%07.0lf" of 123.4530 x 10000.
std::string Scaled(const char* format, std::string_view value, double scale) {
    return FormatC(format, ParseLeadingNumber(value) * scale);
}

// "04DDMMYY" from a line 51=YYYY-MM-DD.
std::string DateField(std::string_view line) {
    std::string text = "04";
    text.append(Chars(line, 11, 2)).append(Chars(line, 8, 2)).append(Chars(line, 5, 2));
    return text;
}

// A record line with its label turned into the block's field number ("5=100" -> "34100").
std::string RecordField(std::string line, std::string_view label, std::string_view field) {
    ReplaceAll(line, label, field);
    return line;
}

void AddCode(NumberedBlock& block, const std::string& line) {
    std::string code = line;
    ReplaceAll(code, "4=", "");
    const std::string f1 = GetDelimitedField(code, ".", 1);
    const std::string f2 = GetDelimitedField(code, ".", 2);
    const std::string f3 = GetDelimitedField(code, ".", 3);
    if (f1 == "-666") {
        for (const std::string& text : {std::string("34-666"), "35" + (f3 == "-1" ? std::string("0") : f2),
                                        "36" + f3, std::string("420")})
            block.Add(text);
        return;
    }
    if (!f1.empty()) block.Fill("35CODE", "35" + f1);
    if (!f2.empty()) block.Fill("36DEC", "36" + f2);
    if (!f3.empty()) block.Fill("42CV", "42" + f3);
}

} // namespace

bool WriteNumberedFieldFile(ConverterContext& context) {
    RawOutput& output = context.output;
    NumberedBlock block;
    bool firstBlock = true;
    auto startBlock = [&](std::initializer_list<const char*> placeholders) {
        if (!firstBlock) WriteRawLine(output, block.Cleaned());
        firstBlock = false;
        block.Start(placeholders);
    };
    std::string line;
    while (ReadRawLine(context.input, line)) {
        const std::size_t equals = line.find('=');
        const std::string_view value =
            equals == std::string::npos ? std::string_view() : std::string_view(line).substr(equals + 1);
        switch (JobLabelNumber(line)) {
        case 50:
            startBlock({"02JOB", "03SRV", "04DATE", "05INST", "41AGA"});
            block.Fill("02JOB", RecordField(line, "50=", "02"));
            break;
        case 2:
            startBlock({"26ATSTN", "27INSTHT", "28000"});
            block.Fill("26ATSTN", RecordField(line, "2=", "26"));
            break;
        case 62:
            startBlock({"30ROSTN", "31HA", "32SD", "33VA", "40POGO"});
            block.Fill("30ROSTN", RecordField(line, "62=", "30"));
            break;
        case 5:
            startBlock({"34PTNUM", "31HA", "32SD", "33VA", "35CODE", "36DEC", "42CV"});
            block.Fill("34PTNUM", RecordField(line, "5=", "34"));
            break;
        case 53:
            block.Fill("03SRV", RecordField(line, "53=", "03"));
            break;
        case 55:
            block.Fill("05INST", RecordField(line, "55=", "05"));
            break;
        case 51:
            block.Fill("04DATE", DateField(line));
            break;
        case 3:
            block.Fill("27INSTHT", Scaled("27%04.0lf", value, 1000));
            break;
        case 7:
            block.Fill("31HA", Scaled("31%07.0lf", value, 10000));
            break;
        case 9:
            block.Fill("32SD", Scaled("32%07.0lf", value, 1000));
            break;
        case 8:
            block.Fill("33VA", Scaled("33%07.0lf", value, 10000));
            break;
        case 6:
            // A target height with no pole-height line left in the block stands alone.
            if (block.Holds("40POGO"))
                block.Fill("40POGO", Scaled("40%04.0lf", value, 1000));
            else
                WriteRawLine(output, Scaled("40%04.0lf", value, 1000));
            break;
        case 4:
            AddCode(block, line);
            break;
        case 91:
            block.Add(Scaled("37%05.0lf", value, 1000));
            break;
        case 92:
            block.Add(Scaled("38%05.0lf", value, 1000));
            break;
        case 93:
            block.Add(Scaled("39%05.0lf", value, 1000));
            break;
        default:
            break;
        }
    }
    WriteRawLine(output, block.Cleaned());
    WriteRawLine(output, "-999");
    return true;
}

RAWCONV_REGISTER(WriteNumberedFieldFile);

} // namespace rawconv
