#include "JobReader.h"
#include "importer/ModeLoader.h"
#include "importer/SourceFile.h"

#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "core/VnError.h"
#include "importer/FieldChecks.h"
#include "importer/ImporterErrors.h"
#include "importer/ImporterNumber.h"
#include "importer/KnownPointSightings.h"
#include "importer/ReaderWarnings.h"
#include "platform/grid/GridFile.h"

#include <map>
#include <set>

namespace importer {

namespace {

// The passes over a job's lines give the host's window its turn every so many lines.
constexpr std::size_t kLinesAKeepAlive = 1024;

// The end of a pair's value when another pair follows: before the last blank of
// the text up to the next "=", or one character short of it when it has none.
std::size_t ValueLength(std::string_view between) {
    std::size_t blank = between.rfind(' ');
    std::size_t upTo = blank == std::string_view::npos ? between.size() : blank + 1;
    return upTo > 0 ? upTo - 1 : 0;
}

void WritePair(ImportContext& ctx, JobPair& pair, int row) {
    try {
        ctx.out.AddDataItem(pair.label, pair.value);
    } catch (const vn::VnError& failure) {
        ctx.out.AddWarning("Data Not Written " + pair.label + "=" + pair.value + " (Line " +
                           std::to_string(row + 1) + "): " + failure.description());
        vn::Err().Clear();
    }
}

// A value runs to the end of its line, tabs and all (a trolley record's attribute
// is tab-separated fields); tabs that end a line end no field and are dropped.
std::string_view WithoutTrailingTabs(std::string_view line) {
    while (!line.empty() && line.back() == '\t') line.remove_suffix(1);
    return line;
}

// A job line loaded split at tabs, joined again.
std::string WholeLine(const vn::grid::Grid& grid, int row) {
    int last = grid.Cols() - 1;
    while (last > 0 && grid.TextView(row, last).empty()) --last;
    std::string line(grid.TextView(row, 0));
    for (int col = 1; col <= last; ++col) (line += '\t') += grid.TextView(row, col);
    return line;
}

bool HoldsNumber(const std::string& label);

// Why a number value of a job line is refused ("" when none is): a decimal
// comma ("7=180,00000"), NaN, inf or a value out of range reads as another
// angle or distance than the file's.
std::string NumberValueFault(std::string_view line) {
    std::string fault;
    ForEachJobPair(line, [&](const JobPair& pair) {
        if (!fault.empty() || !HoldsNumber(pair.label)) return;
        if (const std::string why = vb::NumberFault(pair.value); !why.empty())
            fault = "the value " + pair.label + "=" + pair.value.substr(0, 40) + " " + why;
    });
    return fault;
}

// Why a line is no job line ("" when it is one, or is too short to be read):
// a job line holds label=value pairs, the label a number, and no control
// characters. Only the text before the first tab is the job's.
std::string JobLineFault(std::string_view line) {
    line = line.substr(0, line.find('\t'));
    for (char c : line)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f)
            return "expected text, found binary bytes";
    const std::string text = vb::Trim(line);
    if (text.size() < 3) return {};
    std::string_view rest(text);
    if (rest.front() == '>') rest.remove_prefix(1);
    const std::size_t equals = rest.find('=');
    if (equals == std::string_view::npos) return "expected label=value (a number label), found no \"=\"";
    const std::string label = vb::Trim(rest.substr(0, equals));
    // (An empty label is the reader's to warn about, line by line.)
    if (label.find_first_not_of("0123456789.") != std::string::npos)
        return "expected a number label before \"=\", found \"" + label.substr(0, 40) + "\"";
    return NumberValueFault(line);
}

// The labels whose values are numbers: heights of instrument and target,
// angles, distances and coordinates.
bool HoldsNumber(const std::string& text) {
    const std::string label = vb::NumberText(ImporterVal(text)); // "07" is "7"

    static const char* const kNumberLabels[] = {"3",  "6",  "7",  "8",  "9",  "10",
                                                "11", "17", "18", "37", "38", "39"};
    for (const char* number : kNumberLabels)
        if (label == number) return true;
    return false;
}

// A job cut inside its last line: a file that ends without a line end in a
// label with no value ("8=" of "8=90.1234", which no pair takes) or in a value
// of a number label that is not wholly a number. A last value that reads whole
// ("8=9") is a good value. Why, "" when it is not so.
std::string CutLastValue(const std::string& path) {
    const std::string tail = FileTail(path, 64 * 1024);
    if (tail.empty() || vb::EndsWithLineEnd(tail)) return {};
    const std::size_t lineEnd = tail.find_last_of("\r\n");
    const std::string last = vb::Trim(lineEnd == std::string::npos ? tail : tail.substr(lineEnd + 1));
    if (last.empty()) return {};
    // Its last pair: a label of digits cut before or just after its "=".
    std::string_view pair(last);
    if (const std::size_t blank = pair.find_last_of(" \t"); blank != std::string_view::npos)
        pair.remove_prefix(blank + 1);
    if (pair.starts_with('>')) pair.remove_prefix(1);
    if (pair.ends_with('=')) pair.remove_suffix(1);
    if (!pair.empty() && pair.find_first_not_of("0123456789") == std::string_view::npos)
        return "the file ends inside this line: " + Quoted(last.substr(0, 40)) +
               " holds no value; it is left out";
    const std::vector<JobPair> pairs = JobLinePairs(last);
    if (pairs.empty() || !HoldsNumber(pairs.back().label) || IsNumberText(pairs.back().value)) return {};
    return "the file ends inside this line: its value " + pairs.back().label + "=" +
           pairs.back().value.substr(0, 40) + " is not a number";
}

// The rows a job's pairs start, each with its line, and the shots found
// wanting once the job is read. A shot of a job is read whole or left out: one
// that holds an observation value but lacks its horizontal angle, vertical
// angle or slope distance, and gives no coordinates of its own, would stand at
// a place the file does not give (without a distance, on its set-up). Angles
// without a distance to a station are kept: they orient the set-up.
class RowLines {
public:
    explicit RowLines(ImportContext& ctx) : ctx_(ctx), first_(ctx.out.CurrentRow() + 1) {}

    void Write(JobPair& pair, int line) {
        const int before = ctx_.out.CurrentRow();
        WritePair(ctx_, pair, line);
        if (ctx_.out.CurrentRow() != before) lineOf_[ctx_.out.CurrentRow()] = line;
    }

    void LeaveOutShotsWanting() {
        std::vector<std::pair<int, std::string>> wanting;
        stations_ = StationsOfTheSurvey(ctx_.out.grid(), ctx_.out.CurrentRow());
        for (int row = first_; row <= ctx_.out.CurrentRow(); ++row)
            if (std::string why = ShotWanting(row); !why.empty()) wanting.emplace_back(row, std::move(why));
        for (const auto& [row, why] : wanting) WarnAtRow(ctx_, LineOf(row), why);
        for (auto it = wanting.rbegin(); it != wanting.rend(); ++it) ctx_.out.LeaveOutRow(it->first);
    }

private:
    std::string_view Cell(int row, const char* key) const {
        const vn::grid::Grid& out = ctx_.out.grid();
        const int col = out.Columns().Index(key);
        return col > 0 ? out.TextView(row, col) : std::string_view();
    }
    int LineOf(int row) const {
        const auto line = lineOf_.upper_bound(row);
        return line == lineOf_.begin() ? 0 : std::prev(line)->second;
    }
    // Why a shot row cannot stand ("" when it can).
    std::string ShotWanting(int row) const {
        if (!ctx_.out.grid().TextView(row, 0).empty() || Cell(row, "5").empty()) return {};
        if (!Cell(row, "373839").empty() || (!Cell(row, "38").empty() && !Cell(row, "37").empty())) return {};
        std::string missing;
        bool observed = false;
        for (const auto& [key, what] : {std::pair{"7", "horizontal angle"}, std::pair{"8", "vertical angle"},
                                        std::pair{"9", "slope distance"}}) {
            if (Cell(row, key).empty())
                missing += (missing.empty() ? "" : ", ") + std::string(what);
            else
                observed = true;
        }
        if (!observed || missing.empty()) return {};
        // Angles without a distance to a station (of the job or of the survey
        // before it) are a reference observation: it orients its set-up.
        if (!Cell(row, "7").empty() && Cell(row, "9").empty() && stations_.contains(vb::Trim(Cell(row, "5"))))
            return {};
        return "the shot " + Quoted(Cell(row, "5")) + " has no " + missing +
               " (nor coordinates of its own); it is left out";
    }

    ImportContext& ctx_;
    const int first_;
    std::map<int, int> lineOf_; // the line each row started on
    std::set<std::string, std::less<>> stations_;
};

} // namespace

namespace detail {

bool TakeJobPair(std::string& rest, JobPair& pair) {
    std::size_t p = rest.find('=');
    if (p == std::string::npos) return false;
    std::size_t q = rest.find('=', p + 1);
    if (q == std::string::npos) {
        pair.label = vb::NumberText(ImporterVal(std::string_view(rest).substr(0, p)));
        pair.value = vb::Trim(std::string_view(rest).substr(p + 1));
        rest.clear();
        return true;
    }
    pair.label.assign(rest, 0, p);
    pair.value.assign(rest, p + 1, ValueLength(std::string_view(rest).substr(p + 1, q - p - 1)));
    // rest and the value are cut in place: a line's pairs take no new strings.
    rest.erase(0, p + 1 + pair.value.size());
    TrimBlanks(rest);
    TrimBlanks(pair.value);
    return true;
}

} // namespace detail

std::vector<JobPair> JobLinePairs(std::string_view line) {
    std::vector<JobPair> pairs;
    ForEachJobPair(line, [&](const JobPair& pair) { pairs.push_back(pair); });
    return pairs;
}

void Job2VN5(ImportContext& ctx) {
    vn::Guarded("Job2VN5", ErrJob2VN5, [&] {
        const int rows = ctx.grdIN.Rows();
        ProgressWalk walk(ctx.bar, rows);
        if (ctx.grdIN.Cols() == 0) return;
        RowLines lines(ctx);
        for (int r = 0; r < rows; ++r) {
            walk.Row(r);
            ForEachJobPair(WholeLine(ctx.grdIN, r), [&](JobPair& pair) { lines.Write(pair, r); });
        }
        lines.LeaveOutShotsWanting();
    });
}

void CheckJobFile(const std::string& path, const ProgressBar* bar) {
    std::string fault;
    std::size_t faultLine = 0, counted = 0;
    vn::grid::ForEachTextLine(path, '\r', [&](std::string_view line) {
        if (++counted % kLinesAKeepAlive == 0 && bar) bar->KeepAlive();
        if (fault.empty() && !(fault = JobLineFault(line)).empty()) faultLine = counted;
    });
    if (!fault.empty())
        throw vn::CommandRefused(ErrJob2VN5,
                                 "The file " + path + " was not imported: line " + std::to_string(faultLine) +
                                     " is no job line: " + fault,
                                 "CheckJobFile");
}

void ReadJobFile(ImportContext& ctx, const std::string& path) {
    // A first pass counts the lines for the progress bar (and meets an unreadable
    // file before anything is written); the second reads them.
    std::size_t counting = 0;
    const std::size_t lines = vn::grid::ForEachTextLine(path, '\r', [&](std::string_view) {
        if (++counting % kLinesAKeepAlive == 0) ctx.bar.KeepAlive();
    });
    ctx.grdIN.SetRows(0);
    ctx.grdIN.SetCols(0);
    vn::Guarded("Job2VN5", ErrJob2VN5, [&] {
        ProgressWalk walk(ctx.bar, static_cast<int>(lines));
        RowLines rowLines(ctx);
        int r = 0;
        vn::grid::ForEachTextLine(path, '\r', [&](std::string_view line) {
            walk.Row(r);
            ForEachJobPair(WithoutTrailingTabs(line), [&](JobPair& pair) { rowLines.Write(pair, r); });
            ++r;
        });
        if (const std::string cut = CutLastValue(path); !cut.empty() && r > 0) WarnAtRow(ctx, r - 1, cut);
        rowLines.LeaveOutShotsWanting();
    });
}

void MarkStationCoordinates(vn::grid::Grid& out, int first, int last) {
    const int idCol = out.Columns().Index("5"), codeCol = out.Columns().Index("4");
    if (idCol < 0) return;
    std::set<std::string, std::less<>> stations;
    for (int row = first; row <= last; ++row)
        if (const std::string_view kind = out.TextView(row, 0); kind == "SETUP" || kind == "CONTROL")
            stations.insert(vb::Trim(out.TextView(row, idCol)));
    const auto cell = [&](int row, const char* key) {
        const int col = out.Columns().Index(key);
        return col < 0 ? std::string_view() : out.TextView(row, col);
    };
    for (int row = first; row <= last; ++row) {
        if (!out.TextView(row, 0).empty() || out.Outline().Level(row) != 0) continue;
        if (codeCol >= 0 && !out.TextView(row, codeCol).empty()) continue;
        if (!cell(row, "7").empty() || !cell(row, "8").empty() || !cell(row, "9").empty()) continue;
        if (cell(row, "37").empty() && cell(row, "38").empty() && cell(row, "39").empty()) continue;
        if (stations.contains(vb::Trim(out.TextView(row, idCol)))) out.SetTextMatrix(row, 0, "STNINFO");
    }
}

// The mode step of this reader (ModeRegistry.h).
namespace {

// A job file: the field software's own, read from the open file, or a Geodimeter
// job line by line.
void ReadJobMode(ModeRun& run) {
    if (run.readers.isaCorvanejob(run.source)) {
        OpenSource file(run.source);
        run.readers.ReadVarnelCEJobFile(run.ctx, file.handle());
        return;
    }
    CheckJobFile(run.source, &run.ctx.bar);
    const int first = run.ctx.out.CurrentRow() + 1;
    ReadJobFile(run.ctx, run.source);
    MarkStationCoordinates(run.ctx.out.grid(), first, run.ctx.out.CurrentRow());
}

// A job's first line is a "label=value" pair, or a field-software job's record.
bool LooksLikeJob(std::string_view head) {
    const std::string_view line = rawwords::FirstTextLine(head);
    if (line.starts_with("CO") || line.starts_with('$')) return true;
    const std::size_t equals = line.find('=');
    return equals != 0 && equals != std::string_view::npos &&
           line.substr(0, equals).find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

IMPORTER_REGISTER_MODE(ModeGeodimeterJob, ReadJobMode, "Geodimeter Job", "job", LooksLikeJob);

} // namespace importer
