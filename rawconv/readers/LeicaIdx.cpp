// Leica IDX exchange files to a job (code 10 mode 1: the "POINTS" list; code 59 mode 0:
// the "THEODOLITE" set-ups and slope observations). The result is false, with a note,
// when the section is missing or the file ends inside it.
//
// The layout the instruments' exports write: data records of comma-separated
// values, each followed by a tab, text in double quotes, a record ended by ";";
// the header's UNITS block names the angle unit ("ANGULAR GRADS", DEG, DMS,
// MIL). A value is read without its tabs, quotes and the closing ";". Angles are
// written as degrees, minutes and seconds whatever the unit. A point's name is
// its PointID where the list has one (PointNo is the database's own number).
// The slope observations take their points' codes from the database, and a
// target the database knows as control (CLASS FIX) is a backsight with its
// coordinates; a set-up's station takes its database coordinates, and the
// database's placed points that no set-up or observation names come in as
// coordinated points. A target the database does not hold keeps
// the reading by name: a number a shot (code PT), any other a backsight (RO).
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "rawconv/CNumbers.h"
#include "rawconv/JobLines.h"
#include "rawconv/RawConverter.h"
#include "rawconv/readers/GsiWords.h"
#include "rawwords/FieldNumber.h"

namespace rawconv {

namespace {

enum IdxMode { kTheodolite = 0, kPoints = 1 };

bool Contains(std::string_view line, std::string_view part) {
    return line.find(part) != std::string_view::npos;
}

std::string Trimmed(std::string_view text, std::string_view set) {
    return TrimTrailing(TrimLeading(text, set), set);
}

std::string CommaField(std::string_view line, int n) {
    return GetDelimitedField(line, ",", n, true);
}

// A value of a data record: without the blanks and tabs around it, the
// record's closing ";" and the double quotes of a text.
std::string Value(std::string_view line, int n) {
    std::string value = Trimmed(GetDelimitedField(line, ",", n), " \t");
    if (n > 1 && value.ends_with(';')) value = Trimmed(value.substr(0, value.size() - 1), " \t");
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

// The file's angle unit, from the header's "ANGULAR" line.
enum class AngleUnit { Dms, Gon, Degrees, Mil };

void ReadAngleUnit(std::string_view line, AngleUnit& unit) {
    const std::size_t at = line.find("ANGULAR");
    if (at == std::string_view::npos) return;
    const std::string_view name = line.substr(at + 7);
    auto has = [&](std::string_view part) { return name.find(part) != std::string_view::npos; };
    if (has("GRAD") || has("GON"))
        unit = AngleUnit::Gon;
    else if (has("MIL"))
        unit = AngleUnit::Mil;
    else if (has("DMS") || has("DDMMSS"))
        unit = AngleUnit::Dms;
    else if (has("DEG"))
        unit = AngleUnit::Degrees;
}

// An angle value in the file's unit as degrees, minutes and seconds.
std::string AngleText(const std::string& value, AngleUnit unit) {
    if (value.empty()) return value;
    switch (unit) {
    case AngleUnit::Gon:
        return GonToDms(value);
    case AngleUnit::Degrees:
        return DegreesToDms(value);
    case AngleUnit::Mil:
        return DegreesToDms(FormatC("%.8f", ParseLeadingNumber(value) * 360.0 / 6400.0));
    default:
        return value;
    }
}

// Reads lines until one contains part, noting the angle unit on the way;
// false at the end of the input.
bool ReadUntil(RawInput& input, std::string& line, std::string_view part, AngleUnit& unit) {
    while (ReadRawLine(input, line)) {
        ReadAngleUnit(line, unit);
        if (Contains(line, part)) return true;
    }
    return false;
}

bool Fail(ConverterContext& context, std::string_view reason) {
    context.Note(reason);
    return false;
}

// The columns of the point list, each 0 while absent.
struct PointColumns {
    int number = 0, id = 0, code = 0, east = 0, north = 0, elevation = 0, cls = 0;
    int Name() const { return id ? id : number; }
};

PointColumns ReadColumns(std::string line) {
    const std::size_t open = line.find('(');
    line = open == std::string::npos ? std::string() : line.substr(open + 1);
    ReplaceAll(line, ")", "");
    PointColumns columns;
    const std::array<std::pair<std::string_view, int*>, 7> names{{{"PointNo", &columns.number},
                                                                  {"PointID", &columns.id},
                                                                  {"Code", &columns.code},
                                                                  {"East", &columns.east},
                                                                  {"North", &columns.north},
                                                                  {"Elevation", &columns.elevation},
                                                                  {"CLASS", &columns.cls}}};
    for (int n = 1; !CommaField(line, n).empty(); ++n) {
        const std::string field = CommaField(line, n);
        for (auto [name, column] : names)
            if (field == name) *column = n;
    }
    return columns;
}

// A point of the database as the observations take it.
struct DatabasePoint {
    std::string number, name, code, east, north, elevation, cls;
    bool Placed() const { return !east.empty() && !north.empty(); }
};

DatabasePoint ReadPoint(std::string_view line, const PointColumns& columns) {
    auto value = [&](int column) { return column ? Value(line, column) : std::string(); };
    DatabasePoint p{value(columns.number), value(columns.Name()),    value(columns.code), value(columns.east),
                    value(columns.north),  value(columns.elevation), value(columns.cls)};
    std::erase(p.code, '"');
    return p;
}

// "number, target, configuration, horizontal, vertical, slope, target height":
// the fields read; the published layout goes on with a date and three more
// numbers ("..., 1.600, 18-07-2013/14:12:54.0, 0, 1, 0").
constexpr int kSlopeHeight = 7;

// A number written with a decimal comma splits in two and pushes the fields
// after it on ("2,\"101\",x,45.3030,89.3000,12,345,1.600": a distance of 12 and
// a target height of 345). The count of fields cannot tell it, as the published
// layout has more of them than are read; the fields themselves do: a whole
// number followed by digits alone among the numbers, with a number pushed to
// where a date or nothing stands. False, with a note.
bool NoSplitNumber(ConverterContext& context, std::string_view line) {
    const auto field = [&](int n) { return CommaField(line, n); };
    const std::string fault = rawwords::SplitNumberFault(field, 4, kSlopeHeight, true);
    if (fault.empty()) return true;
    context.Note(fault + "; the line is left out");
    return false;
}

// The database's points, by their names (and their numbers, for a list
// without names).
class Database {
public:
    void Add(DatabasePoint p) {
        if (!p.number.empty()) byNumber_[p.number] = points_.size();
        if (!p.name.empty()) byName_.emplace(p.name, points_.size());
        points_.push_back(std::move(p));
    }
    // The point of a name; in a list without names (no PointID) the point of
    // the number its observations give.
    const DatabasePoint* Find(const std::string& name, const std::string& number) const {
        if (auto it = byName_.find(name); it != byName_.end()) return &points_[it->second];
        if (auto it = byNumber_.find(number); !named_ && it != byNumber_.end()) return &points_[it->second];
        return nullptr;
    }
    // Whether a target is a backsight: its class FIX where the list has
    // classes, else by its name (any but a number).
    bool Backsight(const std::string& target) const {
        const DatabasePoint* p = hasClasses_ ? Find(target, {}) : nullptr;
        return p ? p->cls == "FIX" : !IsNumericText(target);
    }
    void HasClasses() { hasClasses_ = true; }
    void HasNames() { named_ = true; }
    // A point of the list left out as not read whole: its observations go with it.
    void LeaveOut(const DatabasePoint& p) {
        if (!p.name.empty()) leftOut_.insert(p.name);
    }
    bool LeftOut(const std::string& name) const { return leftOut_.count(name) > 0; }
    // A point a set-up or an observation names.
    void Use(const std::string& name) { used_.insert(name); }
    // The placed points no set-up or observation named, in list order.
    std::vector<const DatabasePoint*> Unused() const {
        std::vector<const DatabasePoint*> unused;
        for (const DatabasePoint& p : points_)
            if (p.Placed() && !p.name.empty() && !used_.count(p.name)) unused.push_back(&p);
        return unused;
    }

private:
    std::vector<DatabasePoint> points_;
    std::map<std::string, std::size_t> byName_, byNumber_;
    std::set<std::string> used_, leftOut_;
    bool hasClasses_ = false, named_ = false;
};

// Why a point of the list cannot be read whole, "" when it can: a number where
// the code stands (the list quotes its text: a piece of a number split at a
// decimal comma, "1005,000", the fields after it moved on), a coordinate that
// is not wholly a number, or one plan coordinate without the other. `placed`:
// the point needs its easting and northing.
std::string PointFault(std::string_view line, const PointColumns& columns, bool placed) {
    if (const std::string code = columns.code ? CommaField(line, columns.code) : std::string();
        IsFieldNumber(code))
        return FormatC("a number (\"%s\") stands where the code stands (decimal commas?); numbers are read "
                       "with a decimal point",
                       code.c_str());
    const DatabasePoint p = ReadPoint(line, columns);
    const bool plan = placed || !p.east.empty() || !p.north.empty();
    return rawwords::NumberFieldsFault({{"easting", p.east, plan && columns.east != 0},
                                        {"northing", p.north, plan && columns.north != 0},
                                        {"elevation", p.elevation, false}});
}

// A point of the list is written whole or left out, named: its easting and
// northing numbers, its elevation a number or empty (NaN or 1e308 never reach
// the job, nor a point without the coordinates the list gives it).
void WritePoint(ConverterContext& context, std::string_view line, const PointColumns& columns) {
    RawOutput& out = context.output;
    if (!context.Sound(PointFault(line, columns, true))) return;
    const DatabasePoint p = ReadPoint(line, columns);
    if (columns.Name()) WriteJobLabel(out, "5=", p.name);
    if (!p.code.empty()) WriteJobLabel(out, "4=", p.code);
    if (columns.east) WriteJobLabel(out, "38=", p.east);
    if (columns.north) WriteJobLabel(out, "37=", p.north);
    if (columns.elevation) WriteJobLabel(out, "39=", p.elevation);
}

bool ReadPoints(ConverterContext& context) {
    std::string line;
    AngleUnit unit = AngleUnit::Dms;
    if (!ReadUntil(context.input, line, "POINTS", unit)) return Fail(context, "no POINTS section");
    const PointColumns columns = ReadColumns(line);
    while (ReadRawLine(context.input, line)) {
        if (Contains(line, "END POINTS") || Contains(line, "THEMINFO")) return true;
        WritePoint(context, line, columns);
    }
    return Fail(context, "file ends inside POINTS");
}

// The database's point list, read when the theodolite section is looked for.
// A point not read whole is left out of it, named.
void ReadDatabase(ConverterContext& context, std::string_view columnLine, Database& database) {
    const PointColumns columns = ReadColumns(std::string(columnLine));
    if (columns.cls) database.HasClasses();
    if (columns.id) database.HasNames();
    std::string line;
    while (ReadRawLine(context.input, line) && !Contains(line, "END POINTS") && !Contains(line, "THEMINFO")) {
        if (context.Sound(PointFault(line, columns, false)))
            database.Add(ReadPoint(line, columns));
        else
            database.LeaveOut(ReadPoint(line, columns));
    }
}

// The station of the set-up being read; written at "END SETUP" once it has a name or
// an instrument height. A station whose height is not wholly a number cannot be
// placed: it is left out, and its observations with it.
struct Station {
    std::string name, number, height;
    bool leftOut = false;
};

// The station's coordinates from the database, when it holds them.
void WriteStationCoordinates(RawOutput& out, const Station& station, Database& database) {
    database.Use(station.name);
    const DatabasePoint* p = database.Find(station.name, station.number);
    if (!p || !p->Placed()) return;
    WriteJobLabel(out, "38=", p->east);
    WriteJobLabel(out, "37=", p->north);
    if (!p->elevation.empty()) WriteJobLabel(out, "39=", p->elevation);
}

// Lines of a set-up block up to "END SETUP"; false at the end of the input.
bool ReadSetup(ConverterContext& context, Station& station, Database& database) {
    std::string line;
    station.leftOut = false;
    for (;;) {
        if (!ReadRawLine(context.input, line)) return false;
        if (Contains(line, "END SETUP")) break;
        if (Contains(line, "STN_ID")) {
            ReplaceAll(line, "STN_ID", "");
            station.name = Trimmed(TrimTrailing(Trimmed(line, " \t\n\""), ";"), " \t\"");
        } else if (Contains(line, "STN_NO")) {
            ReplaceAll(line, "STN_NO", "");
            station.number = Trimmed(TrimTrailing(Trimmed(line, " \t\n"), ";"), " \t\"");
        } else if (Contains(line, "INST_HT")) {
            ReplaceAll(line, "INST_HT", "");
            station.height = TrimTrailing(TrimLeading(line, " \t\n"), " \t\n;");
            const std::string fault =
                rawwords::NumberFieldsFault({{"instrument height", station.height, false}});
            station.leftOut = !fault.empty();
            if (station.leftOut) context.Note(fault + "; the set-up and its observations are left out");
        }
    }
    if (station.leftOut) {
        database.Use(station.name);
        station = {.name = {}, .number = {}, .height = {}, .leftOut = true};
    } else if (!station.height.empty() || !station.name.empty()) {
        // A station without an instrument height is still a station: its shots are its own.
        WriteJobLabel(context.output, "2=", station.name);
        if (!station.height.empty()) WriteJobLabel(context.output, "3=", station.height);
        WriteStationCoordinates(context.output, station, database);
        station = {};
    }
    return true;
}

// One observation: a backsight to a point the database knows as control (its
// coordinates with it), a shot with its database code, or, for a point the
// database does not hold, by its name (a number a shot).
void WriteObservation(RawOutput& out, std::string_view line, const Database& database, AngleUnit unit) {
    const std::string target = Value(line, 2), number = Value(line, 1);
    const DatabasePoint* p = database.Find(target, number);
    const bool backsight = database.Backsight(target);
    const std::string h = AngleText(Value(line, 4), unit), v = AngleText(Value(line, 5), unit),
                      slope = Value(line, 6), height = Value(line, kSlopeHeight);
    WriteJobLabel(out, backsight && p ? "62=" : "5=", target);
    // A point the database does not hold keeps the code of its reading by name.
    if (!p)
        WriteJobLabel(out, "4=", backsight ? "RO" : "PT");
    else if (!p->code.empty())
        WriteJobLabel(out, "4=", p->code);
    if (backsight && p && p->Placed()) {
        WriteJobLabel(out, "38=", p->east);
        WriteJobLabel(out, "37=", p->north);
        if (!p->elevation.empty()) WriteJobLabel(out, "39=", p->elevation);
    }
    for (auto [value, label] : {std::pair{&height, "6="}, {&h, "7="}, {&v, "8="}, {&slope, "9="}})
        WriteJobLabel(out, label, *value);
}

// Observations up to "END SLOPE" (passed over under a station left out); false
// at the end of the input. An observation is written whole or left out, named:
// a shot needs its angles and distance, a backsight its angles.
bool ReadSlopes(ConverterContext& context, bool stationLeftOut, Database& database, AngleUnit unit) {
    std::string line;
    for (;;) {
        if (!ReadRawLine(context.input, line)) return false;
        if (Contains(line, "END SLOPE")) return true;
        // An observation left out still names its point: the point is the
        // observation's, never a coordinated point of the database instead.
        const std::string target = Value(line, 2);
        database.Use(target);
        if (stationLeftOut || !NoSplitNumber(context, line)) continue;
        // Without its database point an observation of a known point would
        // orient the circle by nothing (or stand as a shot of a new point).
        if (database.LeftOut(target)) {
            context.Note("the observation of \"" + target +
                         "\" is left out with its point of the database, which was not read whole");
            continue;
        }
        const bool shot = !database.Backsight(target);
        if (!context.Sound(rawwords::ObservationFault(
                shot ? rawwords::Sighting::Shot : rawwords::Sighting::Control, Value(line, 4), Value(line, 5),
                Value(line, 6), Value(line, kSlopeHeight))))
            continue;
        WriteObservation(context.output, line, database, unit);
    }
}

// The database's placed points that no set-up or observation named (a manhole
// given by its coordinates): coordinated points of their own. True.
bool WriteUnusedPoints(RawOutput& out, const Database& database) {
    for (const DatabasePoint* p : database.Unused()) {
        WriteJobLabel(out, "5=", p->name);
        if (!p->code.empty()) WriteJobLabel(out, "4=", p->code);
        WriteJobLabel(out, "38=", p->east);
        WriteJobLabel(out, "37=", p->north);
        WriteJobLabel(out, "39=", p->elevation);
    }
    return true;
}

bool ReadTheodolite(ConverterContext& context) {
    std::string line;
    AngleUnit unit = AngleUnit::Dms;
    Database database;
    // Up to the section, the header's angle unit and the database's points.
    for (bool found = false; !found;) {
        if (!ReadRawLine(context.input, line)) return Fail(context, "no THEODOLITE section");
        ReadAngleUnit(line, unit);
        if (Contains(line, "POINTS") && !Contains(line, "END POINTS"))
            ReadDatabase(context, line, database);
        else
            found = Contains(line, "THEODOLITE");
    }
    if (Contains(line, "END THEODOLITE")) return true;
    Station station;
    // The line after a set-up block is read as a line of its own: it may end the
    // section or start another block.
    for (;;) {
        if (Contains(line, "SETUP")) {
            if (!ReadSetup(context, station, database) || !ReadRawLine(context.input, line)) break;
        } else {
            if (Contains(line, "SLOPE") && !ReadSlopes(context, station.leftOut, database, unit)) break;
            if (!ReadRawLine(context.input, line)) break;
        }
        if (Contains(line, "END THEODOLITE")) return WriteUnusedPoints(context.output, database);
    }
    return Fail(context, "file ends inside THEODOLITE");
}

} // namespace

bool ConvertLeicaIdx(ConverterContext& context) {
    switch (context.mode) {
    case kPoints:
        return ReadPoints(context);
    case kTheodolite:
        return ReadTheodolite(context);
    default:
        return true;
    }
}

RAWCONV_REGISTER(ConvertLeicaIdx);

} // namespace rawconv
