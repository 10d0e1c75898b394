// Sokkia SDR files to a job (codes 4, 7, 29 mode 0; 57 mode 1; 65 mode 2), in the SDR2x
// layout (4-character names, 10-character fields, decimal degrees) or the SDR33 layout
// (16-character fields copied as they stand). The mode decides where coordinate
// records go: 0 and 2 gather SDR2x points at the end, 2 writes SDR33 ones as points.
#include <algorithm>
#include <span>

#include "rawconv/CNumbers.h"
#include "rawconv/RawConverter.h"
#include "rawconv/RawFormatCodes.h"
#include "rawconv/readers/GsiWords.h"
#include "rawwords/SdrRecord.h"

namespace rawconv {

namespace {

enum SdrMode { kStationsInPlace = 0, kPointsInPlace = 1, kPointsAtEnd = 2 };

// The SDR33 header's coordinate order character: "1" northing first, "2" easting first.
constexpr std::size_t kCoordinateOrderColumn = 44;

int RecordType(std::string_view line) {
    return ParseLeadingInt(line.substr(0, 2));
}

// A target height read from a "03" record, written once with the next observation.
struct PendingHeight {
    std::string value;
    bool pending = false;

    void Set(std::string v) {
        value = std::move(v);
        pending = true;
    }
    void WriteOnce(RawOutput& out) {
        if (pending) WriteJobLabel(out, "6=", value);
        pending = false;
    }
};

// SDR2x: columns as they stand, and the rest of a line.
std::string Columns(std::string_view line, std::size_t start, std::size_t length) {
    return GetColumnField(line, start, length);
}
std::string Rest(std::string_view line, std::size_t start) {
    return start < line.size() ? std::string(line.substr(start)) : std::string();
}
// A point name without its leading zeros and then its leading blanks.
std::string PointName(std::string_view line, std::size_t start) {
    return TrimLeading(TrimLeading(Columns(line, start, 4), "0"), " ");
}
// Trailing zeros go only behind a decimal point: 1.500 gives 1.5, 150 stays.
std::string WithoutTrailingZeros(const std::string& value) {
    return value.find('.') == std::string::npos ? value : TrimTrailing(value, "0");
}

class Sdr2xReader {
public:
    Sdr2xReader(ConverterContext& context) : context_(context), out_(context.output), mode_(context.mode) {}

    void Handle(std::string_view line) {
        switch (RecordType(line)) {
        case 2:
            Station(line);
            break;
        case 3:
            height_.Set(Columns(line, 4, 10));
            break;
        case 7:
            Write("62=", PointName(line, 8));
            Write("7=", DegreesToDms(Columns(line, 22, 10)));
            break;
        case 8:
            Coordinates(line);
            break;
        case 9:
            Observation(line);
            break;
        case 10:
            Write("50=", Columns(line, 4, 16));
            break;
        case 13:
            Write("99=", TrimTrailing(Rest(line, 4), " "));
            break;
        default:
            break;
        }
    }

    void End() {
        if (!block_.empty()) WriteRawLine(out_, block_);
    }

private:
    void Write(std::string_view label, std::string_view value) { WriteJobLabel(out_, label, value); }

    void Station(std::string_view line) {
        Write("2=", PointName(line, 4));
        constexpr std::pair<std::size_t, const char*> kCoordinates[] = {{8, "38="}, {18, "37="}, {28, "39="}};
        for (auto [start, label] : kCoordinates) {
            if (const std::string v = TrimTrailing(Columns(line, start, 10), " "); !v.empty())
                Write(label, v);
        }
        Write("3=", WithoutTrailingZeros(Columns(line, 38, 10)));
        Write("4=", TrimTrailing(Rest(line, 48), " "));
    }

    void Coordinates(std::string_view line) {
        const rawwords::SdrCoordinates record = rawwords::SplitSdrCoordinates(line);
        // A coordinate that is not a number leaves the record out, named, as
        // the importer's own SDR reader does.
        for (const auto& [name, value] :
             {std::pair{"easting", record.east}, std::pair{"northing", record.north},
              std::pair{"height", record.height}})
            if (value.find_first_not_of(' ') != std::string_view::npos && !IsFieldNumber(value))
                return context_.Note(FormatC("the %s \"%.*s\" is not a number; the line is left out", name,
                                             static_cast<int>(value.size()), value.data()));
        // A record cut after its easting (the file ends inside it) is no point at northing 0.
        if (record.north.find_first_not_of(' ') == std::string_view::npos &&
            record.east.find_first_not_of(' ') != std::string_view::npos)
            return context_.Note("the record ends before its northing (cut short); the line is left out");
        const std::pair<const char*, std::string> labels[] = {
            {"5=", TrimLeading(TrimLeading(record.point, "0"), " ")},
            {"4=", TrimTrailing(record.code, " ")},
            {"38=", std::string(record.east)},
            {"37=", std::string(record.north)},
            {"39=", std::string(record.height)}};
        for (const auto& [label, value] : labels) {
            if (mode_ == kPointsInPlace)
                Write(label, value);
            else
                block_.append("\n").append(label).append(value);
        }
        if (mode_ != kPointsInPlace) block_.append("\n");
    }

    // Whether each named column holds a number (or nothing); the first that
    // does not is named and the record left out.
    bool NumbersIn(std::string_view line, std::initializer_list<std::pair<const char*, std::size_t>> fields) {
        for (const auto& [name, start] : fields) {
            const std::string value = Columns(line, start, 10);
            if (value.find_first_not_of(' ') == std::string::npos || IsFieldNumber(value)) continue;
            context_.Note(
                FormatC("the %s \"%s\" is not a number; the line is left out", name, value.c_str()));
            return false;
        }
        return true;
    }

    void Observation(std::string_view line) {
        if (!NumbersIn(line, {{"slope distance", 12}, {"vertical angle", 22}, {"horizontal angle", 32}}))
            return;
        Write("5=", PointName(line, 8));
        height_.WriteOnce(out_);
        std::string code = TrimTrailing(Rest(line, 42), " ");
        std::replace(code.begin(), code.end(), '/', ' ');
        Write("4=", code);
        Write("7=", TrimLeading(DegreesToDms(Columns(line, 32, 10)), "0"));
        Write("8=", TrimLeading(DegreesToDms(Columns(line, 22, 10)), "0"));
        Write("9=", TrimLeading(WithoutTrailingZeros(Columns(line, 12, 10)), "0"));
    }

    ConverterContext& context_;
    RawOutput& out_;
    int mode_;
    PendingHeight height_;
    std::string block_;
};

class Sdr33Reader {
public:
    Sdr33Reader(ConverterContext& context, std::string_view header)
        : context_(context), out_(context.output), mode_(context.mode),
          northingFirst_(GetColumnField(header, kCoordinateOrderColumn, 1) == "1") {}

    void Handle(std::string_view line) {
        if (!NumbersIn(line)) return;
        switch (RecordType(line)) {
        case 0:
        case 13:
            Write("99=", line, 4, 60);
            break;
        case 2:
            Write("2=", line, 4);
            Write("3=", line, 68);
            Write("4=", line, 84);
            Coordinates(line);
            break;
        case 3:
            height_.Set(Field(line, 4));
            break;
        case 7:
            Write("62=", line, 20);
            Write("21=", line, 52);
            break;
        case 8:
            Write(mode_ == kPointsAtEnd ? "5=" : "2=", line, 4);
            Write("4=", line, 68);
            Coordinates(line);
            break;
        case 9:
            Write("5=", line, 20);
            height_.WriteOnce(out_);
            Write("4=", line, 84);
            Write("7=", line, 68);
            Write("8=", line, 52);
            Write("9=", line, 36);
            break;
        case 10:
            Write("50=", line, 4);
            break;
        default:
            break;
        }
    }

private:
    // Whether the number fields of a record hold numbers (or nothing); the
    // first that does not is named and the record left out, as in SDR2x.
    bool NumbersIn(std::string_view line) {
        using NumberField = std::pair<const char*, std::size_t>;
        static constexpr NumberField kCoordinates[] = {
            {"coordinate", 20}, {"coordinate", 36}, {"height", 52}};
        static constexpr NumberField kStation[] = {
            {"coordinate", 20}, {"coordinate", 36}, {"height", 52}, {"instrument height", 68}};
        static constexpr NumberField kTargetHeight[] = {{"target height", 4}};
        static constexpr NumberField kObservation[] = {
            {"slope distance", 36}, {"vertical angle", 52}, {"horizontal angle", 68}};
        std::span<const NumberField> fields;
        switch (RecordType(line)) {
        case 2:
            fields = kStation;
            break;
        case 8:
            fields = kCoordinates;
            break;
        case 3:
            fields = kTargetHeight;
            break;
        case 9:
            fields = kObservation;
            break;
        default:
            return true;
        }
        for (const auto& [name, start] : fields) {
            const std::string value = Field(line, start);
            if (value.empty() || IsFieldNumber(value)) continue;
            context_.Note(
                FormatC("the %s \"%s\" is not a number; the line is left out", name, value.c_str()));
            return false;
        }
        return true;
    }

    static std::string Field(std::string_view line, std::size_t start, std::size_t length = 16) {
        return GetColumnField(line, start, length, true);
    }
    void Write(std::string_view label, std::string_view line, std::size_t start, std::size_t length = 16) {
        WriteJobLabel(out_, label, Field(line, start, length));
    }
    // Northing and easting in the order the header states; easting first when it
    // states none.
    void Coordinates(std::string_view line) {
        Write("37=", line, northingFirst_ ? 20 : 36);
        Write("38=", line, northingFirst_ ? 36 : 20);
        Write("39=", line, 52);
    }

    ConverterContext& context_;
    RawOutput& out_;
    int mode_;
    bool northingFirst_;
    PendingHeight height_;
};

template <typename Reader> void ReadRecords(ConverterContext& context, Reader& reader, std::string& line) {
    do reader.Handle(line);
    while (ReadRawLine(context.input, line));
}

// An SDR file opens with its "00NM" header record naming the instrument's layout
// ("SDR20", "SDR33"); a Trimble DC file opens with "00NM" too, without it.
bool LooksLikeSdr(std::string_view head) {
    return rawwords::FirstTextLine(head).starts_with("00NMSDR");
}

} // namespace

bool ConvertSdr(ConverterContext& context) {
    std::string line;
    do {
        if (!ReadRawLine(context.input, line)) return true; // no header: nothing to read
    } while (!line.starts_with("00"));
    if (line.find("SDR2") != std::string::npos) {
        Sdr2xReader reader(context);
        ReadRecords(context, reader, line);
        reader.End();
    } else {
        Sdr33Reader reader(context, line);
        ReadRecords(context, reader, line);
    }
    return true;
}

RAWCONV_REGISTER(ConvertSdr);
RAWCONV_REGISTER_FILES(4, "SDR", "sdr", LooksLikeSdr);

} // namespace rawconv
