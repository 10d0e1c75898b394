#include "CorvaneJobReader.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "HandleLines.h"
#include "core/QivAngles.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "importer/FieldChecks.h"
#include "importer/ImporterErrors.h"
#include "importer/ImporterNumber.h"
#include "importer/ReaderWarnings.h"

namespace importer {

namespace {

// The user interface is given a turn every so many lines.
constexpr int kLinesPerYield = 1000;

const char* ClassOf(char c) {
    switch (c) {
    case '1':
        return "C";
    case '2':
        return "A";
    case '3':
        return "G";
    case '4':
        return "L";
    case '5':
        return "GC";
    case '6':
        return "GA";
    case '7':
        return "LC";
    case '8':
        return "LA";
    case '9':
        return "DB";
    case ':':
        return "DS";
    default:
        return "";
    }
}

// The open file line by line, with the line after the current one in view.
class JobLines {
public:
    explicit JobLines(int file) : lines_(file) { Advance(); }
    // Moves to the next line; false when there was none left.
    bool Next(std::string& line) {
        if (!hasNext_) return false;
        line = std::move(next_);
        ++row_;
        Advance();
        return true;
    }
    const std::optional<std::string> Following() const {
        return hasNext_ ? std::optional<std::string>(next_) : std::nullopt;
    }
    int row() const { return row_; }
    bool HasFollowing() const { return hasNext_; }

private:
    void Advance() { hasNext_ = lines_.Next(next_); }
    HandleLines lines_;
    int row_ = -1;
    bool hasNext_ = false;
    std::string next_;
};

class CERecord {
public:
    CERecord(ImportContext& ctx, const JobLines& lines, std::string_view line)
        : ctx_(ctx), lines_(lines), row_(lines.row()), line_(line) {
        for (std::size_t start = 0;;) {
            const std::size_t comma = line.find(',', start);
            fields_.push_back(line.substr(start, comma - start));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
    }

    // The fields up to the last that holds text.
    int FieldCount() const {
        int count = static_cast<int>(fields_.size());
        while (count > 0 && vb::Trim(fields_[static_cast<std::size_t>(count - 1)]).empty()) --count;
        return count;
    }

    // False, with a warning, for a line that cannot be read whole: more fields
    // than its record holds (a number written with a decimal comma,
    // "^STN,S1,1000,000,2000.000,50.000"), fewer than the record before it of
    // its kind on the line a file ends inside (cut short), or a long line of no
    // record.
    bool Whole(bool cutShort, int fieldsBefore) {
        const int most = MostFields(Field(0)), fields = FieldCount();
        if (most == 0) {
            NameOverlongLine(ctx_, row_, line_);
            return false;
        }
        if (fields > most) {
            WarnAtRow(ctx_, row_,
                      "the line holds " + std::to_string(fields) + " fields, more than a " +
                          Quoted(Field(0)) + " record's " + std::to_string(most) +
                          " (decimal commas?); numbers are read with a decimal point; the line is left out");
            return false;
        }
        if (const std::string split =
                SplitNumberFault([this](int n) { return fields_at(n); }, NumberCellsOf(Field(0)));
            !split.empty()) {
            WarnAtRow(ctx_, row_, split);
            return false;
        }
        if (cutShort && fields < fieldsBefore) {
            WarnAtRow(ctx_, row_,
                      "the file ends inside this line: it holds " + std::to_string(fields) +
                          " fields where the record before it holds " + std::to_string(fieldsBefore) +
                          "; the line is left out");
            return false;
        }
        return true;
    }

    // The cells of a record's measurements; a shot's flags ("@I1") follow them.
    static NumberCells NumberCellsOf(std::string_view tag) {
        if (tag == "$TS") return {4, 7, true};
        return {};
    }

    // The fields of each record ("$TS,,101,KERB,45.3020,89.5510,25.340,1.300,@I1"); 0: no record.
    static int MostFields(std::string_view tag) {
        if (tag == "$TS" || tag == "^TS-SETUP") return 9;
        if (tag == "^TS-STNSHOT") return 7;
        if (tag == "^STN") return 5;
        if (tag == "$GPS") return 4;
        if (tag == "$GIS") return 7;
        return 0;
    }

    void Read() {
        const std::string tag = Field(0);
        if (tag == "$TS")
            Shot();
        else if (tag == "^TS-SETUP")
            Setup();
        else if (tag == "^TS-STNSHOT")
            StationShot();
        else if (tag == "^STN")
            FixedStation();
        else if (tag == "$GPS")
            GpsPoint();
        else if (tag == "$GIS")
            GisPoint();
    }

private:
    std::string Field(int n) const {
        return static_cast<std::size_t>(n) < fields_.size()
                   ? std::string(fields_[static_cast<std::size_t>(n)])
                   : std::string();
    }

    // DMS text in radians (the field is checked to be a number).
    double Angle(int n) const { return Qivutils::DMSToRad(Field(n)); }
    // A number; rounded to millimetres first when `millimetres`.
    double Number(int n, bool millimetres) const {
        const std::string text = Field(n);
        return millimetres ? ImporterVal(Qivutils::Format3DP(std::string_view(text))) : ImporterVal(text);
    }
    bool Named(int n, std::string_view name) { return RequireName(ctx_, row_, name, Field(n)); }
    // The observation in fields angle, angle + 1, distance and height, checked whole.
    bool SoundObservationAt(Sighting sighting, int angle, int distance, int height) {
        return SoundObservation(ctx_, row_, sighting, fields_at(angle), fields_at(angle + 1),
                                fields_at(distance), fields_at(height));
    }
    std::string_view fields_at(int n) const {
        return static_cast<std::size_t>(n) < fields_.size() ? fields_[static_cast<std::size_t>(n)]
                                                            : std::string_view();
    }
    // Easting, northing and height of a point: a height may be empty (a point
    // without a level) unless the point is a set-up's station.
    bool SoundPosition(std::string_view e, std::string_view n, std::string_view z, bool station) {
        return SoundNumbers(ctx_, row_, {{"east", e}, {"north", n}, {"height", z, station}});
    }
    // The point with its code and position; an empty height is left empty.
    void Point(std::string point, std::string code, std::string e, std::string n, std::string z) {
        ctx_.out.AddPoint(point, code);
        e = Qivutils::Format3DP(ImporterVal(e));
        n = Qivutils::Format3DP(ImporterVal(n));
        if (!vb::Trim(z).empty()) z = Qivutils::Format3DP(ImporterVal(z));
        ctx_.out.AddCoords(e, n, z);
    }

    void Shot() {
        if (!Named(2, "point") || !SoundObservationAt(Sighting::Shot, 4, 6, 7)) return;
        std::string code = RemoveBrackets(Field(3));
        const std::string flags = Field(8);
        if (flags.starts_with('@')) code += GetCEFlagSuffix(flags);
        double h = Angle(4), v = Angle(5);
        double slope = Number(6, true), target = Number(7, false);
        ctx_.out.vn4AddRAWentry(Field(2), h, v, slope, code, target);
    }

    void StationObservation(std::string point, int angle, int distance, int height) {
        double h = Angle(angle), v = Angle(angle + 1);
        double slope = Number(distance, true), target = Number(height, true);
        ctx_.out.vn4AddRAWSTNSHOTentry(point, h, v, slope, target);
    }

    // A set-up that cannot be placed (its station, height or backsight
    // observation not whole) is left out with its observations.
    void Setup() {
        const bool backsight = !Field(3).empty();
        if (!Named(1, "station") || !SoundNumbers(ctx_, row_, {{"instrument height", fields_at(2)}}) ||
            (backsight && !SoundObservationAt(Sighting::Control, 6, 8, 4)))
            return ctx_.out.LeaveOutSetup();
        std::string station = Field(1);
        double height = Number(2, true);
        ctx_.out.vn4AddRAWSETUPentry(station, height);
        if (backsight) StationObservation(Field(3), 6, 8, 4);
    }

    void StationShot() {
        if (Named(1, "point") && SoundObservationAt(Sighting::Control, 2, 4, 5))
            StationObservation(Field(1), 2, 4, 5);
    }

    void FixedStation() {
        if (!Named(1, "station") || !SoundPosition(fields_at(2), fields_at(3), fields_at(4), true))
            return ctx_.out.LeaveOutSetup();
        std::string station = Field(1);
        double e = Number(2, true), n = Number(3, true), z = Number(4, true);
        ctx_.out.vn4AddSTNentry(station, e, n, z);
    }

    void GpsPoint() {
        if (!Named(2, "point")) return;
        const std::optional<std::string> following = lines_.Following();
        if (!following || !following->starts_with('=')) {
            WarnAtRow(ctx_, row_, "the GPS point has no position line after it; the line is left out");
            return;
        }
        const std::string e = Qivutils::GetCommaField(1, *following),
                          n = Qivutils::GetCommaField(2, *following),
                          z = Qivutils::GetCommaField(3, *following);
        if (!SoundPosition(e, n, z, false)) return;
        Point(Field(2), RemoveBrackets(Field(3)), e, n, z);
    }

    void GisPoint() {
        if (!Named(2, "point") || !SoundPosition(fields_at(4), fields_at(5), fields_at(6), false)) return;
        Point(Field(2), RemoveBrackets(Field(3)), Field(4), Field(5), Field(6));
    }

    ImportContext& ctx_;
    const JobLines& lines_;
    int row_;
    std::string_view line_;
    std::vector<std::string_view> fields_; // the line split at commas, from field 0
};

} // namespace

bool isaCorvanejob(const std::string& path) {
    return vn::Guarded("isaCorvanejob", ErrIsaCorvanejob, [&] {
        // Opened without the open's own message: a file that cannot be opened is
        // reported once, by the job reader's load that follows.
        const int file = Qivutils::OpenFile(path, Qivutils::InputNotEmpty, false);
        if (file < 0) return false;
        std::string first;
        Qivutils::ReadTextLine(file, first);
        Qivutils::CloseFile(file);
        return first.starts_with("CO") || first.starts_with('$');
    });
}

void ReadVarnelCEJobFile(ImportContext& ctx, int fileNumber) {
    vn::Guarded("ReadVarnelCEJobFile", ErrReadVarnelCEJobFile, [&] {
        JobLines lines(fileNumber);
        const bool endsInside = EndsInsideALine(ctx.source);
        std::map<std::string, int> fieldsOfTag; // the last record's fields, by tag
        std::string line;
        while (lines.Next(line)) {
            if (lines.row() % kLinesPerYield == 0) Qivutils::YieldToUi();
            CERecord record(ctx, lines, line);
            const std::string tag = line.substr(0, line.find(','));
            const bool read = record.Whole(endsInside && !lines.HasFollowing(), fieldsOfTag[tag]);
            fieldsOfTag[tag] = record.FieldCount();
            if (read) record.Read();
        }
    });
}

std::string GetCEFlagSuffix(std::string_view flags) {
    std::string words;
    if (flags.size() > 1) words = flags[1] == 'I' ? "IGN " : flags[1] == 'A' ? "APX " : "";
    if (flags.size() > 2) words += ClassOf(flags[2]);
    words = vb::Trim(words);
    return words.empty() ? words : " " + words;
}

bool PeekCEPosition(std::string_view nextLine, std::array<double, 3>& point) {
    if (!nextLine.starts_with('=')) return false;
    for (int i = 0; i < 3; ++i)
        point[static_cast<std::size_t>(i)] = Qivutils::GetCommaFieldVal(i + 1, nextLine);
    return true;
}

std::string RemoveBrackets(std::string_view text) {
    std::string s(text);
    std::erase_if(s, [](char c) { return c == '(' || c == ')'; });
    return s;
}

} // namespace importer
