#include "IdxSdrReaders.h"
#include "importer/ModeLoader.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "core/QivAngles.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "importer/FieldChecks.h"
#include "importer/GridCells.h"
#include "importer/ImporterErrors.h"
#include "importer/ReaderWarnings.h"
#include "rawwords/FieldNumber.h"
#include "rawwords/SdrRecord.h"

namespace importer {

namespace {

std::string Without(std::string_view text, char removed) {
    std::string s(text);
    std::erase(s, removed);
    return s;
}

// The angle unit the header's "ANGULAR" line names (GRADS, DEG, DMS, MIL).
enum class IdxAngles { Dms, Gon, Degrees, Mil };

// Whether a cell of the row holds "ANGULAR" (the row's cells joined by blanks
// hold it only so, and most rows do not).
bool RowNamesAngular(const vn::grid::Grid& in, int r) {
    for (int c = 0; c < in.Cols(); ++c)
        if (CellAt(in, r, c).find("ANGULAR") != std::string_view::npos) return true;
    return false;
}

IdxAngles AngleUnitOf(const vn::grid::Grid& in) {
    for (int r = 0; r < in.Rows(); ++r) {
        if (!RowNamesAngular(in, r)) continue;
        std::string text;
        for (int c = 0; c < in.Cols(); ++c) text += std::string(CellAt(in, r, c)) + " ";
        const std::size_t at = text.find("ANGULAR");
        if (at == std::string::npos) continue;
        const std::string unit = vb::UCase(std::string_view(text).substr(at + 7));
        if (unit.find("GRAD") != std::string::npos || unit.find("GON") != std::string::npos)
            return IdxAngles::Gon;
        if (unit.find("MIL") != std::string::npos) return IdxAngles::Mil;
        if (unit.find("DMS") != std::string::npos) return IdxAngles::Dms;
        if (unit.find("DEG") != std::string::npos) return IdxAngles::Degrees;
    }
    return IdxAngles::Dms;
}

// An angle in the file's unit as degrees, minutes and seconds.
std::string AngleText(const std::string& value, IdxAngles unit) {
    if (unit == IdxAngles::Dms) return value;
    const std::optional<double> number = vb::ParseNumber(value);
    if (!number) return value;
    const double degrees = unit == IdxAngles::Gon   ? *number * 0.9
                           : unit == IdxAngles::Mil ? *number * 360.0 / 6400.0
                                                    : *number;
    return Qivutils::RadToDMS(degrees * Qivutils::kPi / 180.0);
}

// An IDX file's indentation is layout: tabs or blanks before a record say
// nothing of its fields. Its rows are laid out again, as the published layout
// indents them, by the nesting of its blocks: a section keyword in cell 0, a
// block keyword in cell 1, the records of a block from cell 2, one value a
// cell. A record's values are separated by a comma (outside quotes), a tab, or
// a comma followed by tabs (the exports' ",<tab>"); blanks around a value are
// layout too. A key record of a keyword and a value ("STN_ID "S1"") is split at
// its first blank.
class IdxLayout {
public:
    explicit IdxLayout(ImportContext& ctx) : ctx_(ctx) {}

    void Apply() {
        vn::grid::Grid& in = ctx_.grdIN;
        std::vector<std::string> lines(in.Rows());
        for (int r = 0; r < in.Rows(); ++r) lines[r] = JoinedCells(in, r);
        for (const std::string& line : lines)
            if (const std::string_view content = Content(line); content.starts_with("END "))
                ended_.insert(std::string(Keyword(content.substr(4))));
        std::vector<std::vector<std::string>> rows(lines.size());
        std::size_t widest = 0;
        for (std::size_t r = 0; r < lines.size(); ++r) {
            rows[r] = LaidOut(static_cast<int>(r), lines[r]);
            widest = std::max(widest, rows[r].size());
        }
        in.SetCols(static_cast<int>(std::max<std::size_t>(widest, 1)));
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < in.Cols(); ++c)
                in.SetTextMatrix(static_cast<int>(r), c,
                                 c < static_cast<int>(rows[r].size()) ? std::move(rows[r][c])
                                                                      : std::string());
    }

private:
    static std::string JoinedCells(const vn::grid::Grid& in, int r) {
        int last = in.Cols() - 1;
        while (last > 0 && in.TextView(r, last).empty()) --last;
        std::string line;
        for (int c = 0; c <= last; ++c) (line += c ? "\t" : "") += in.TextView(r, c);
        return line;
    }
    static std::string_view Content(std::string_view line) {
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) return {};
        return line.substr(first, line.find_last_not_of(" \t") - first + 1);
    }
    static std::string_view Keyword(std::string_view content) {
        std::size_t end = 0;
        while (end < content.size() && ((content[end] >= 'A' && content[end] <= 'Z') || content[end] == '_' ||
                                        (end > 0 && content[end] >= '0' && content[end] <= '9')))
            ++end;
        return content.substr(0, end);
    }
    // The level of the blocks the layout knows (a section 0, a block of a
    // section 1), so that a block the file leaves without its "END" line
    // nests nothing; -1 for another keyword.
    static int KnownLevel(std::string_view keyword) {
        for (std::string_view section : {"HEADER", "DATABASE", "THEODOLITE", "METEO"})
            if (keyword == section) return 0;
        for (std::string_view block :
             {"POINTS", "SETUP", "SLOPE", "INSTRUMENT", "CONFIG", "UNITS", "PROJECT"})
            if (keyword == block) return 1;
        return -1;
    }
    // A line that opens a block: its keyword alone (a column list in
    // parentheses after it), a block the layout knows or the file closes.
    bool Opens(std::string_view content) const {
        const std::string_view keyword = Keyword(content);
        if (keyword.empty()) return false;
        const std::string_view rest = Content(content.substr(keyword.size()));
        if (!rest.empty() && !rest.starts_with('(')) return false;
        return KnownLevel(keyword) >= 0 || ended_.count(std::string(keyword));
    }
    // The open blocks cut back to a level.
    void CloseTo(int level) {
        if (level >= 0 && static_cast<std::size_t>(level) < open_.size()) open_.resize(level);
    }

    std::vector<std::string> LaidOut(int r, std::string_view line) {
        const std::string_view content = Content(line);
        if (content.empty()) return {};
        std::vector<std::string> cells;
        if (content.starts_with("END ")) {
            const std::string keyword(Keyword(content.substr(4)));
            const auto open = std::find(open_.rbegin(), open_.rend(), keyword);
            if (open != open_.rend())
                open_.resize(open_.rend() - open - 1);
            else
                CloseTo(KnownLevel(keyword));
            cells.assign(open_.size(), std::string());
            cells.emplace_back(content);
            return cells;
        }
        if (Opens(content)) {
            CloseTo(KnownLevel(Keyword(content)));
            cells.assign(open_.size(), std::string());
            cells.emplace_back(content);
            open_.emplace_back(Keyword(content));
            if (open_.back() == "POINTS") columns_ = ColumnCount(content);
            return cells;
        }
        cells.assign(open_.size(), std::string());
        std::vector<std::string> values = Values(content);
        if (!SoundRecord(r, values)) return {};
        for (std::string& value : values) cells.push_back(std::move(value));
        return cells;
    }

    // The values of a record, blanks around each taken off. In a record of
    // tabs a tab ends a value, and so does a comma followed by a tab (a comma
    // inside a value stays there, for the value's check to name); in a record
    // without tabs a comma outside quotes does.
    static std::vector<std::string> Values(std::string_view content) {
        const bool tabbed = content.find('\t') != std::string_view::npos;
        std::vector<std::string> values(1);
        bool quoted = false;
        for (std::size_t i = 0; i < content.size(); ++i) {
            const char c = content[i];
            if (c == '"') quoted = !quoted;
            const bool commaEnds =
                c == ',' && !quoted && (!tabbed || (i + 1 < content.size() && content[i + 1] == '\t'));
            if (commaEnds || (c == '\t' && !quoted)) {
                if (commaEnds && tabbed) ++i; // the tab after the comma
                values.emplace_back();
            } else {
                values.back().push_back(c);
            }
        }
        for (std::string& value : values) value = std::string(Content(value));
        if (values.size() == 1) {
            const std::string_view keyword = Keyword(values[0]);
            const std::size_t blank = values[0].find(' ');
            if (!keyword.empty() && blank == keyword.size())
                return {std::string(keyword),
                        std::string(Content(std::string_view(values[0]).substr(blank)))};
        }
        return values;
    }

    static std::size_t ColumnCount(std::string_view opener) {
        const std::size_t open = opener.find('(');
        if (open == std::string_view::npos) return 0;
        return static_cast<std::size_t>(std::count(opener.begin() + open, opener.end(), ',')) + 1;
    }

    // A record whose values a decimal comma split ("2050,0000") holds more
    // values than its list's columns, or two whole numbers where an
    // observation's number stands: named and left out, never read shifted.
    bool SoundRecord(int r, const std::vector<std::string>& values) {
        const std::string_view block = open_.empty() ? std::string_view() : std::string_view(open_.back());
        std::string fault;
        // A record's last value may be followed by the "," that ends each value.
        const std::size_t count = values.size() - (values.size() > 1 && values.back().empty());
        if (block == "POINTS" && columns_ > 0 && count > columns_)
            fault = "the record holds " + std::to_string(count) + " values for the list's " +
                    std::to_string(columns_) +
                    " columns (a decimal comma?); numbers are read with a decimal point";
        else if (block == "SLOPE")
            fault = rawwords::SplitNumberFault(
                [&](int n) { return n >= 1 && n <= static_cast<int>(values.size()) ? values[n - 1] : ""; }, 4,
                7, true);
        if (fault.empty()) return true;
        WarnAtRow(ctx_, r, fault + "; the line is left out");
        return false;
    }

    ImportContext& ctx_;
    std::set<std::string> ended_;   // the keywords an "END" line closes
    std::vector<std::string> open_; // the blocks open at the line being laid out
    std::size_t columns_ = 0;       // the columns the last POINTS list names
};

// The THEODOLITE section, row by row; one row index shared by the blocks.
class TheodoliteReader {
public:
    TheodoliteReader(ImportContext& ctx, IDXDatabase& database)
        : ctx_(ctx), database_(database), angles_(AngleUnitOf(ctx.grdIN)) {}

    // From the row after "THEODOLITE" to its "END THEODOLITE"; returns that row.
    int Section(int start) {
        int r = start + 1;
        for (; r < rows() && cell(r, 0) != "END THEODOLITE"; ++r) {
            const std::string_view kind = cell(r, 1).substr(0, 5);
            if (kind == "SETUP")
                r = Setup(r);
            else if (kind == "SLOPE")
                r = Slopes(r);
        }
        if (r >= rows()) WarnAtRow(ctx_, start, "the THEODOLITE section has no END THEODOLITE line");
        return r;
    }

    // The database's placed points that no set-up or observation named (a
    // manhole given by its coordinates) come in as coordinated points.
    void UnusedPoints() {
        database_.ForEachUnnamed([&](const IDXDatabase::Point& p) {
            if (p.name.empty() || p.east.empty() || p.north.empty() || !SoundCoordinates(p)) return;
            std::string name(p.name), code(p.code), e(p.east), n(p.north), z(p.elevation);
            ctx_.out.AddPoint(name, code);
            ctx_.out.AddCoords(e, n, z);
        });
    }

private:
    int rows() const { return ctx_.grdIN.Rows(); }
    std::string_view cell(int r, int c) const { return CellAt(ctx_.grdIN, r, c); }

    // A block from the row after `start` up to the row whose cell 1 is `end`, each
    // row handed to `row`; returns the end row, or the last row with a warning.
    template <class Row> int Block(int start, std::string_view end, Row row) {
        int r = start + 1;
        for (; r < rows() && cell(r, 1) != end; ++r) row(r);
        if (r < rows()) return r;
        WarnAtRow(ctx_, start, "the block has no " + std::string(end) + " line; it ends with the file");
        return rows();
    }

    // A set-up whose station is missing or whose height is not wholly a number
    // cannot be placed: it is left out with its observations. Its station takes
    // its coordinates from the database (STN_NO, or its name).
    int Setup(int start) {
        const int end = Block(start, "END SETUP", [&](int r) {
            if (cell(r, 2) == "STN_ID")
                station_ = IDXDatabase::Value(cell(r, 3));
            else if (cell(r, 2) == "STN_NO")
                stationKey_ = IDXDatabase::Value(cell(r, 3));
            else if (cell(r, 2) == "INST_HT")
                height_ = Without(cell(r, 3), ';'), heightRow_ = r;
        });
        if (end >= rows()) return end;
        database_.MarkNamed(station_);
        if (!RequireName(ctx_, start, "station", station_) ||
            !SoundNumbers(ctx_, heightRow_, {{"instrument height", height_, false}})) {
            ctx_.out.LeaveOutSetup();
            return end;
        }
        const std::optional<IDXDatabase::Point> p = database_.Find(stationKey_, station_);
        if (p) database_.MarkKeyNamed(*p);
        // A station whose database coordinates are not read whole cannot be placed.
        if (p && !SoundCoordinates(*p)) {
            ctx_.out.LeaveOutSetup();
            return end;
        }
        std::string station(station_), height = height_, noCode;
        ctx_.out.AddSetup(station, height, noCode);
        if (p && !p->east.empty() && !p->north.empty()) {
            std::string e(p->east), n(p->north), z(p->elevation);
            ctx_.out.AddCoords(e, n, z);
        }
        return end;
    }

    // Whether a database point's coordinates are numbers where it gives them
    // (its line named when not: "2100.0q0" is no easting of 2100).
    bool SoundCoordinates(const IDXDatabase::Point& p) {
        return SoundNumbers(ctx_, p.row,
                            {{"database easting", p.east, false},
                             {"database northing", p.north, false},
                             {"database height", p.elevation, false}});
    }

    int Slopes(int start) {
        return Block(start, "END SLOPE", [&](int r) { Observation(r); });
    }

    // "25,340" or NaN would come in as 0 (an angle of 0, the shot on its set-up):
    // an observation is read whole or its line left out, named. The published
    // layout writes each value followed by ",": the values are read without it,
    // and a target's quotes are no part of its name. A target the database
    // knows as control (CLASS FIX) is a control shot; in a list without classes
    // a target beginning "STN" is.
    void Observation(int r) {
        const std::string target = Without(IDXDatabase::Value(cell(r, 3)), ',');
        if (!RequireName(ctx_, r, "target", target)) return;
        database_.MarkNamed(target);
        const std::optional<IDXDatabase::Point> byKey = database_.ByKey(IDXDatabase::Value(cell(r, 2)));
        const std::optional<IDXDatabase::Point> known = byKey ? byKey : database_.ByName(target);
        if (known) database_.MarkKeyNamed(*known);
        const bool station = database_.HasClasses()
                                 ? known && known->cls == "FIX"
                                 : vb::UCase(std::string_view(target).substr(0, 3)) == "STN";
        const std::string_view h = IDXDatabase::Value(cell(r, 5)), v = IDXDatabase::Value(cell(r, 6)),
                               slope = IDXDatabase::Value(cell(r, 7)),
                               height = IDXDatabase::Value(cell(r, 8));
        if (!SoundObservation(ctx_, r, station ? Sighting::Control : Sighting::Shot, h, v, slope, height))
            return;
        std::string name(target), code = IDXDatabase::GetIDXDB(byKey, "C");
        if (station) {
            std::string e = IDXDatabase::GetIDXDB(byKey, "E"), n = IDXDatabase::GetIDXDB(byKey, "N"),
                        z = IDXDatabase::GetIDXDB(byKey, "Z");
            if (!SoundNumbers(ctx_, byKey ? byKey->row : r,
                              {{"database easting", e, false},
                               {"database northing", n, false},
                               {"database height", z, false}}))
                return;
            ctx_.out.AddRO(name, code);
            ctx_.out.AddCoords(e, n, z);
        } else {
            ctx_.out.AddPoint(name, code);
        }
        std::string horizontal = AngleText(std::string(h), angles_),
                    vertical = AngleText(std::string(v), angles_), distance(slope), targetHeight(height);
        ctx_.out.AddRawData(horizontal, vertical, distance, targetHeight);
    }

    ImportContext& ctx_;
    IDXDatabase& database_; // marking the points named
    const IdxAngles angles_;
    std::string_view station_, stationKey_; // carried from one set-up block to the next
    std::string height_;
    int heightRow_ = 0;
};

// The layout of an SDR file's coordinate records, as its header record
// ("00NM") gives it: the SDR33 version writes 16 columns a field where SDR2x
// writes 4 for the point and 10 for each value, and the coordinate order in
// column 45 is "1" for northing, easting, height (NEZ) and "2" for easting,
// northing, height. A file without a published header is read as the older
// layout with the easting first.
struct SdrLayout {
    bool wide = false;
    bool northFirst = false;

    static constexpr std::size_t kOrderColumn = 44; // column 45, counted from 0
    void ReadHeader(std::string_view line) {
        wide = rawwords::SdrColumns(line, 4, 16).starts_with("SDR33");
        const std::string_view order = rawwords::SdrColumns(line, kOrderColumn, 1);
        northFirst = order == "1";
    }
    std::size_t PointWidth() const { return wide ? 16 : 4; }
    std::size_t ValueWidth() const { return wide ? 16 : 10; }
    std::size_t FirstValue() const { return 4 + PointWidth(); }
    rawwords::SdrCoordinates Split(std::string_view line) const {
        const std::size_t v = ValueWidth(), first = FirstValue();
        const std::string_view a = rawwords::SdrColumns(line, first, v),
                               b = rawwords::SdrColumns(line, first + v, v);
        return {rawwords::SdrColumns(line, 4, PointWidth()), northFirst ? b : a, northFirst ? a : b,
                rawwords::SdrColumns(line, first + 2 * v, v), rawwords::SdrColumns(line, first + 3 * v)};
    }
    // The coordinate a line ends inside (its value shorter than its columns),
    // "" when it ends after one: on the last line of a file cut short that value is cut.
    std::string_view FieldEndedInside(std::string_view line) const {
        const std::string_view names[] = {northFirst ? "northing" : "easting",
                                          northFirst ? "easting" : "northing", "height"};
        const std::size_t first = FirstValue(), width = ValueWidth();
        if (line.size() <= first || line.size() >= first + 3 * width) return {};
        const std::size_t inside = line.size() - first;
        return inside % width == 0 ? std::string_view() : names[inside / width];
    }
};

void SdrCoordinateRecord(ImportContext& ctx, const SdrLayout& layout, int r, bool cutShort) {
    const std::string_view line = ctx.grdIN.TextView(r, 0);
    if (!line.starts_with(rawwords::kSdrCoordinateRecord)) return NameOverlongLine(ctx, r, line);
    if (const std::string_view cut = cutShort ? layout.FieldEndedInside(line) : std::string_view();
        !cut.empty())
        return WarnAtRow(ctx, r,
                         "the file ends inside this line's " + std::string(cut) +
                             " (cut short); the line is left out");
    const rawwords::SdrCoordinates record = layout.Split(line);
    if (!RequireName(ctx, r, "point", record.point) || !RequireNumber(ctx, r, "easting", record.east) ||
        !RequireNumber(ctx, r, "northing", record.north))
        return;
    std::string code = vb::Trim(record.code);
    std::replace_if(
        code.begin(), code.end(), [](char c) { return c == '%' || c == '/'; }, ',');
    std::string point(vb::Trim(record.point)), east(record.east), north(record.north), height(record.height);
    if (!SoundNumbers(ctx, r, {{"height", height, false}})) return;
    ctx.out.AddPoint(point, code);
    ctx.out.AddCoords(east, north, height);
}

} // namespace

namespace {

std::string_view WithoutBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Whether cells 0 and 1 of the row, joined, may be the point list's
// "POINTS(...)" line or its "END POINTS": most rows are not, and are not joined.
bool MayBoundPointList(const vn::grid::Grid& grid, int r) {
    const std::string_view first = CellAt(grid, r, 0).empty() ? CellAt(grid, r, 1) : CellAt(grid, r, 0);
    return first.starts_with('P') || first.starts_with('E');
}

} // namespace

std::string_view IDXDatabase::Value(std::string_view cell) {
    std::string_view value = WithoutBlanks(cell);
    if (value.ends_with(';')) value = WithoutBlanks(value.substr(0, value.size() - 1));
    if (value.ends_with(',')) value = WithoutBlanks(value.substr(0, value.size() - 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

IDXDatabase::IDXDatabase(const vn::grid::Grid& grid)
    : grid_(grid), byKey_(static_cast<std::size_t>(std::max(grid.Rows() - 1, 0))) {
    const auto keyOf = textOf(kKey), nameOf = textOf(kName);
    int first = 1, last = grid.Rows() - 1;
    readColumns(first, last);
    for (int r = 1; r < grid.Rows(); ++r) {
        const std::string_view key = valueAt(r, kKey);
        if (key.empty()) continue;
        rows_.push_back(r);
        keyHolder_.push_back(byKey_.Add(key, static_cast<int>(rows_.size()) - 1, keyOf));
    }
    firstListed_ = static_cast<int>(std::lower_bound(rows_.begin(), rows_.end(), first) - rows_.begin());
    endListed_ = static_cast<int>(std::upper_bound(rows_.begin(), rows_.end(), last) - rows_.begin());
    // From the list's end, so that the first to hold a name is its last.
    byName_ = TextIndex(static_cast<std::size_t>(endListed_ - firstListed_));
    nameHolder_.assign(endListed_ - firstListed_, -1);
    for (int i = endListed_ - 1; i >= firstListed_; --i)
        if (const std::string_view name = valueAt(rows_[i], kName); !name.empty())
            nameHolder_[i - firstListed_] = byName_.Add(name, i, nameOf);
    keyNamed_.resize(rows_.size());
    nameNamed_.resize(rows_.size());
}

// The columns of the point list where its "POINTS(...)" line names them;
// else key, name, east, north, elevation and code in cells 2 to 7. The rows
// of the list, when it has that line, into first and last.
void IDXDatabase::readColumns(int& first, int& last) {
    std::map<std::string, int> column = {{"PointNo", 2}, {"PointID", 3},   {"East", 4},
                                         {"North", 5},   {"Elevation", 6}, {"Code", 7}};
    for (int r = 0; r < grid_.Rows(); ++r) {
        if (!MayBoundPointList(grid_, r)) continue;
        const std::string line = std::string(CellAt(grid_, r, 0)) + std::string(CellAt(grid_, r, 1));
        if (line.starts_with("POINTS") && line.find('(') != std::string::npos) {
            std::string names = line.substr(line.find('(') + 1);
            std::erase(names, ')');
            int n = 2;
            for (const std::string& name : Qivutils::SplitFields(names)) column[vb::Trim(name)] = n++;
            classes_ = column.count("CLASS") > 0;
            first = r + 1;
        } else if (line == "END POINTS" && first > 1) {
            last = r - 1;
            break;
        }
    }
    static constexpr const char* kNames[kItemCount] = {"PointNo",   "PointID", "East", "North",
                                                       "Elevation", "Code",    "CLASS"};
    for (int item = 0; item < kItemCount; ++item) {
        const auto c = column.find(kNames[item]);
        columns_[item] = c == column.end() ? -1 : c->second;
    }
}

std::string_view IDXDatabase::valueAt(int row, Item item) const {
    return columns_[item] < 0 ? std::string_view() : Value(CellAt(grid_, row, columns_[item]));
}

IDXDatabase::Point IDXDatabase::pointAt(int index) const {
    const int r = rows_[index];
    return {valueAt(r, kKey),
            valueAt(r, kName),
            valueAt(r, kEast),
            valueAt(r, kNorth),
            valueAt(r, kElevation),
            valueAt(r, kCode),
            valueAt(r, kClass),
            index,
            r};
}

std::optional<IDXDatabase::Point> IDXDatabase::ByKey(std::string_view key) const {
    const int found = byKey_.Find(Value(key), textOf(kKey));
    return found < 0 ? std::nullopt : std::optional<Point>(pointAt(found));
}

std::optional<IDXDatabase::Point> IDXDatabase::ByName(std::string_view name) const {
    const int found = byName_.Find(name, textOf(kName));
    return found < 0 ? std::nullopt : std::optional<Point>(pointAt(found));
}

std::optional<IDXDatabase::Point> IDXDatabase::Find(std::string_view key, std::string_view name) const {
    if (std::optional<Point> point = ByKey(key)) return point;
    return ByName(name);
}

void IDXDatabase::MarkNamed(std::string_view text) {
    if (const int byKey = byKey_.Find(text, textOf(kKey)); byKey >= 0) keyNamed_[byKey] = true;
    if (const int byName = byName_.Find(text, textOf(kName)); byName >= 0) nameNamed_[byName] = true;
}

void IDXDatabase::MarkKeyNamed(const Point& point) {
    keyNamed_[keyHolder_[point.number]] = true;
    if (const int byName = byName_.Find(point.key, textOf(kName)); byName >= 0) nameNamed_[byName] = true;
}

// A text marked named was the point's key (name) when it marked its holder.
bool IDXDatabase::named(int point) const {
    const int nameHolder = nameHolder_[point - firstListed_];
    return keyNamed_[keyHolder_[point]] || (nameHolder >= 0 && nameNamed_[nameHolder]);
}

std::string IDXDatabase::GetIDXDB(const std::optional<Point>& point, std::string_view item) {
    return vn::Guarded("GetIDXDB", ErrGetIDXDB, [&]() -> std::string {
        static constexpr std::string_view kItems = "ENZC";
        const std::size_t at = item.size() == 1 ? kItems.find(item[0]) : std::string_view::npos;
        if (at == std::string_view::npos || !point) return {};
        const std::string_view items[] = {point->east, point->north, point->elevation, point->code};
        return std::string(items[at]);
    });
}

void LeicaIDXtoVN5(ImportContext& ctx) {
    vn::Guarded("LeicaIDXtoVN5", ErrIdxSdrReader, [&] {
        if (ctx.grdIN.Cols() == 0) return;
        LeaveOutOverlongLines(ctx);
        IdxLayout(ctx).Apply();
        IDXDatabase database(ctx.grdIN);
        TheodoliteReader theodolite(ctx, database);
        for (int r = 0; r < ctx.grdIN.Rows(); ++r)
            if (CellAt(ctx.grdIN, r, 0) == "THEODOLITE") r = theodolite.Section(r);
        theodolite.UnusedPoints();
    });
}

void SDRCoordinatesToVN5(ImportContext& ctx) {
    vn::Guarded("SDRCoordinatesToVN5", ErrIdxSdrReader, [&] {
        ProgressWalk walk(ctx.bar, ctx.grdIN.Rows());
        if (ctx.grdIN.Cols() == 0) return;
        const int last = ctx.grdIN.Rows() - 1;
        const bool cutShort = EndsInsideALine(ctx.source);
        SdrLayout layout;
        for (int r = 0; r <= last; ++r) {
            walk.Row(r);
            if (const std::string_view line = ctx.grdIN.TextView(r, 0); line.starts_with("00NM"))
                layout.ReadHeader(line);
            else
                SdrCoordinateRecord(ctx, layout, r, cutShort && r == last);
        }
    });
}

// The mode steps of this reader (ModeRegistry.h).
namespace {

void ReadLeicaIDXMode(ModeRun& run) {
    LoadTextInto(run.ctx.grdIN, run.source, '\t');
    run.readers.LeicaIDXtoVN5(run.ctx);
}

void ReadSDRCoordinatesMode(ModeRun& run) {
    LoadTextInto(run.ctx.grdIN, run.source, '\t');
    run.readers.SDRCoordinatesToVN5(run.ctx);
}

// An IDX file opens with its HEADER block.
bool LooksLikeIdx(std::string_view head) {
    return rawwords::FirstTextLine(head).starts_with("HEADER");
}

} // namespace

IMPORTER_REGISTER_MODE(ModeLeicaIDX, ReadLeicaIDXMode, .name = "Leica IDX", .extensions = "idx",
                       .sniff = LooksLikeIdx, .families = {rawwords::family::kIdx});
IMPORTER_REGISTER_MODE(ModeSDRCoordinates, ReadSDRCoordinatesMode, .name = "SDR Coordinates",
                       .families = {rawwords::family::kSdrCoordinates});

} // namespace importer
