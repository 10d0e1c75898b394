// Trimble DC files to a job (codes 12 and 47), in the V10-70 layout and the earlier one.
//
// Angles stand in the unit the header names (character 41: 1 degrees, 2 gons,
// 4 mils, as the DC record definitions publish them) and are written as degrees,
// minutes and seconds. A coordinate record is a point, not an occupation: one
// the layout marks as a station (the earlier layout: a name not all digits; the
// V10-70 one: its station mark) is written as station information (label 102),
// any other as a coordinated point, each with its code.
#include <set>
#include <vector>

#include "rawconv/CNumbers.h"
#include "rawconv/RawConverter.h"
#include "rawconv/readers/FieldText.h"
#include "rawconv/readers/TrimbleDcRecords.h"

namespace rawconv {

namespace {

using dc::Field;

// Millimetres of a prism constant in metres.
constexpr double kMetresPerMillimetre = 0.001;

// An angle field in the header's unit as degrees, minutes and seconds.
std::string DcAngle(std::string_view field, char unit) {
    constexpr double kDegreesPerMil = 360.0 / 6400.0;
    if (unit == '2') return GonToDms(field);
    if (unit == '4') return DegreesToDms(FormatFixed(ParseLeadingNumber(field) * kDegreesPerMil, 8));
    return DegreesToDms(field);
}

// Job lines held back to the end of the job: the text of each after a CR LF.
class HeldLines {
public:
    void Add(std::string_view label, std::string_view value) {
        bytes_.Append("\r\n");
        bytes_.Append(label);
        bytes_.Append(value);
    }
    // The lines, and the line end of the last; nothing when none is held.
    void WriteTo(RawOutput& out) const {
        if (bytes_.Empty()) return;
        bytes_.WriteTo(out);
        out.Write("\r\n");
    }

private:
    HeldBytes bytes_;
};

// What a V10-70 file carries from record to record.
struct DcState {
    bool eastingFirst = false;
    char angleUnit = '1';
    bool mapsOneLetterCodes = false; // mode 1: E gives 999, J gives 998
    std::string pendingCode;
    std::string targetHeight;
    double prismConstant = 0;
    HeldLines deferred;                          // coordinate records, written after everything else
    std::set<std::string, std::less<>> occupied; // the points set-ups occupy or sight
};

// The points the file's station and backsight records name.
std::set<std::string, std::less<>> OccupiedPoints(RawInput& input) {
    std::set<std::string, std::less<>> occupied;
    std::string line;
    while (ReadRawLine(input, line)) {
        const std::string_view id = dc::Id(line);
        if (id == "E0" || id == "02") occupied.emplace(Field(line, 4));
        if (id == "E1" || id == "07") occupied.emplace(Field(line, 20));
    }
    occupied.erase(std::string());
    return occupied;
}

// The plan coordinates and elevation of a "69" record as labels and values.
template <typename Emit> void EmitCoordinates(std::string_view line, bool eastingFirst, Emit emit) {
    emit(eastingFirst ? "38=" : "37=", Field(line, 20));
    emit(eastingFirst ? "37=" : "38=", Field(line, 36));
    emit("39=", Field(line, 52));
}

void ReadTarget(std::string_view line, DcState& s) {
    s.targetHeight = dc::TrimmedOfZeros(Field(line, 4));
    s.prismConstant = ParseLeadingNumber(dc::TrimmedOfZeros(Field(line, 20))) * kMetresPerMillimetre;
}

void WriteMeasurements(RawOutput& out, std::string_view line, const DcState& s) {
    WriteJobLabel(out, "6=", s.targetHeight);
    WriteJobLabel(out, "7=", DcAngle(Field(line, 68), s.angleUnit));
    WriteJobLabel(out, "8=", DcAngle(Field(line, 52), s.angleUnit));
    WriteJobLabel(out, "9=", dc::Distance(Field(line, 36), s.prismConstant));
}

class V1070Reader {
public:
    V1070Reader(RawOutput& out, DcState& s) : out_(out), s_(s) {}

    void Handle(std::string_view line) {
        const std::string_view id = dc::Id(line);
        if (id == "E0")
            Station(line);
        else if (id == "E1")
            Backsight(line);
        else if (id == "D9")
            Observation(line);
        else if (id == "69")
            Coordinates(line);
        else if (id == "77")
            ReadTarget(line, s_);
        else if (id == "10")
            Flushed("50=", Field(line, 4));
        else if (id == "13")
            Flushed("99=", Field(line, 4, 60));
        else if (id == "88")
            FeatureAttribute(dc::AttributeName(line), dc::AttributeValue(line, 16));
        else if (id == "89")
            StringAttribute(dc::AttributeName(line), dc::AttributeValue(line, 100));
        else if (id == "92")
            ControlAttribute(dc::AttributeName(line), dc::AttributeValue(line, 20));
    }

    void Flush() {
        if (!s_.pendingCode.empty()) WriteJobLabel(out_, "4=", s_.pendingCode);
        s_.pendingCode.clear();
    }

private:
    void Flushed(std::string_view label, std::string_view value) {
        Flush();
        WriteJobLabel(out_, label, value);
    }

    void Station(std::string_view line) {
        Flushed("2=", Field(line, 4));
        WriteJobLabel(out_, "3=", dc::TrimmedOfZeros(Field(line, 20)));
    }

    void Backsight(std::string_view line) {
        Flushed("62=", Field(line, 20));
        WriteJobLabel(out_, "21=", DcAngle(Field(line, 52), s_.angleUnit));
    }

    void Observation(std::string_view line) {
        Flushed("5=", Field(line, 20));
        s_.pendingCode = Field(line, 84);
        if (s_.mapsOneLetterCodes) {
            if (s_.pendingCode == "E" || s_.pendingCode == "e")
                s_.pendingCode = "999";
            else if (s_.pendingCode == "J" || s_.pendingCode == "j")
                s_.pendingCode = "998";
        }
        WriteMeasurements(out_, line, s_);
    }

    void Coordinates(std::string_view line) {
        Flush();
        const bool station = fieldtext::Chars(line, 2, 2) != "CC" &&
                             (fieldtext::Chars(line, 85, 1) == "2" || s_.occupied.contains(Field(line, 4)));
        auto append = [this](std::string_view label, std::string_view value) {
            s_.deferred.Add(label, value);
        };
        append(station ? "102=" : "5=", Field(line, 4));
        if (const std::string_view code = Field(line, 68); !code.empty()) append("4=", code);
        EmitCoordinates(line, s_.eastingFirst, append);
    }

    void FeatureAttribute(std::string_view name, std::string_view value) {
        if (name == "Dim1" || name == "Spread" || name == "Size" || name == "Width" ||
            name == "Par Offs Left" || name == "91")
            WriteJobLabel(out_, "91=", value);
        else if (name == "Dim2" || name == "Girth" || name == "Vertical Offset" || name == "Par Offs Right" ||
                 name == "92")
            WriteJobLabel(out_, "92=", value);
        else if (name == "Info1" || name == "Height" || name == "93")
            WriteJobLabel(out_, "93=", value);
        else if (name == "Parallel Offset") {
            WriteJobLabel(out_, "91=", value);
            s_.pendingCode += " PARA";
        } else if (name == "Depth")
            WriteJobLabel(out_, "99=", dc::DepthValue(std::string(value)));
        else if (name == "72" || name == "OFFSET")
            WriteJobLabel(out_, "72=", value);
        else if (name == "73" || name == "DIST ON")
            WriteJobLabel(out_, "73=", value);
        else if (name == "STRING")
            WriteJobLabel(out_, "94=", value);
        else if (name == "MEASUREMENT")
            WriteJobLabel(out_, "97=", value);
    }

    void StringAttribute(std::string_view name, std::string_view value) {
        if (value.empty()) return;
        if (name == "Par Str Name")
            WriteJobLabel(out_, "93=", value);
        else if (name == "COMMENT" || name == "Type")
            WriteJobLabel(out_, "99=", value);
        else if (name == "STRING")
            WriteJobLabel(out_, "94=", value);
        else
            WriteJobLabel(out_, std::string(name) + "=", value);
    }

    void ControlAttribute(std::string_view name, std::string_view value) {
        if (name == "Line Control Code" || name == "Text Control" || name == "DTM Control")
            s_.pendingCode.append(" ").append(value);
        else if (name == "Info2")
            WriteJobLabel(out_, "94=", value);
    }

    RawOutput& out_;
    DcState& s_;
};

void ConvertV1070(ConverterContext& context, std::string header, DcState& s) {
    V1070Reader reader(context.output, s);
    dc::RecordStream records(context.input, std::move(header), dc::DeletionNotes::TsAndNm);
    dc::RecordCheck check(context, true);
    do {
        const std::int64_t lineNumber = context.input.LineNumber(); // before the look-ahead reads on
        records.LookAhead();
        if (check.Sound(records.Current(), lineNumber, records.Next() == kEndOfInputMark))
            reader.Handle(records.Current());
    } while (records.MoveOn());
    reader.Flush();
    s.deferred.WriteTo(context.output);
}

// The earlier layout: every label written where its record stands.
void HandleEarlierRecord(RawOutput& out, std::string_view line, DcState& s) {
    const std::string_view id = dc::Id(line);
    auto write = [&out](std::string_view label, std::string_view value) { WriteJobLabel(out, label, value); };
    if (id == "02") {
        write("2=", Field(line, 4));
        write("3=", dc::TrimmedOfZeros(Field(line, 68)));
    } else if (id == "07") {
        write("62=", Field(line, 20));
        write("21=", DcAngle(Field(line, 52), s.angleUnit));
    } else if (id == "79") {
        write("5=", Field(line, 20));
        if (const std::string_view code = Field(line, 84); !code.empty()) write("4=", code);
        WriteMeasurements(out, line, s);
    } else if (id == "69") {
        const std::string_view name = Field(line, 4);
        write(s.occupied.contains(name) ? "102=" : "5=", name);
        if (const std::string_view code = Field(line, 68); !code.empty()) write("4=", code);
        EmitCoordinates(line, s.eastingFirst, write);
    } else if (id == "77") {
        ReadTarget(line, s);
    } else if (id == "10") {
        write("50=", Field(line, 4));
    } else if (id == "13") {
        write("99=", Field(line, 4, 60));
    }
}

} // namespace

bool ConvertTrimbleDc(ConverterContext& context) {
    std::string line;
    if (!ReadRawLine(context.input, line)) return true; // an empty file
    const dc::Header header = dc::ReadHeader(line);
    DcState state;
    state.eastingFirst = header.eastingFirst;
    state.angleUnit = header.angleUnit;
    state.occupied = OccupiedPoints(context.input);
    context.input.Rewind();
    ReadRawLine(context.input, line); // the header again
    if (header.angleUnit != '1' && header.angleUnit != '2' && header.angleUnit != '4' &&
        header.angleUnit != '0')
        context.Note(
            FormatC("the angle unit \"%c\" is none of degrees (1), gons (2) and mils (4); the angles are "
                    "read as degrees",
                    header.angleUnit));
    state.mapsOneLetterCodes = context.mode == 1;
    if (header.v1070) {
        ConvertV1070(context, std::move(line), state);
        return true;
    }
    dc::RecordCheck check(context, false);
    do
        if (check.Sound(line, context.input.LineNumber(), context.input.Peek() == RawInput::kEnd))
            HandleEarlierRecord(context.output, line, state);
    while (ReadRawLine(context.input, line));
    return true;
}

RAWCONV_REGISTER(ConvertTrimbleDc);

} // namespace rawconv
