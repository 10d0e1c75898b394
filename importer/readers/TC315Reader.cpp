#include "TC315Reader.h"
#include "importer/ModeLoader.h"

#include "core/QivFormat.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "importer/FieldChecks.h"
#include "importer/ImporterErrors.h"
#include "importer/ImporterNumber.h"
#include "importer/ReaderWarnings.h"

namespace importer {

namespace {

constexpr std::size_t kKindColumn = 17, kKindLength = 3;
constexpr std::size_t kTextColumn = 21, kTextLength = 9;
constexpr std::size_t kPointColumn = 31, kPointLength = 17;
constexpr std::size_t kShortestRecord = 20;
constexpr std::size_t kWindowOffset = 5, kWindowLength = 18;
constexpr double kMetresPerFoot = 0.3048;

std::string_view Slice(std::string_view line, std::size_t from, std::size_t length) {
    return from < line.size() ? line.substr(from, length) : std::string_view();
}

bool IsStationText(std::string_view text) {
    return text == "KN STAT" || text == "UN STAT" || text == "El STAT";
}

// The state the records carry from one to the next.
struct Progress {
    bool stationExpected = false;
    bool stationWritten = false;
    bool targetHeightPending = false;
    // A target height was given that is not wholly a number: the shots that
    // would take it are left out until the next one is given.
    bool targetHeightRefused = false;
    std::string heightText;
};

class LineReader {
public:
    LineReader(ImportContext& ctx, int row, Progress& state)
        : ctx_(ctx), row_(row), state_(state), line_(ctx.grdIN.TextView(row, 0)) {}

    void Read() {
        if (line_.size() < kShortestRecord) {
            if (!vb::Trim(line_).empty())
                WarnAtRow(ctx_, row_, "the line is too short to hold a record; it is left out");
            return;
        }
        const std::string_view kind = line_.substr(kKindColumn, kKindLength);
        if (kind == "TI ")
            textRecord(vb::Trim(Slice(line_, kTextColumn, kTextLength)));
        else if (kind == "PI1")
            pointRecord();
        else
            WarnAtRow(ctx_, row_, "the record kind " + Quoted(kind) + " is not known; the line is left out");
    }

private:
    // A block's value, or nothing (named: the line is left out) when the block is
    // cut short, or is required and missing, or is not wholly a number.
    std::optional<std::string> value(std::string_view key, std::string_view name, bool required) {
        std::optional<std::string> found = GetTC315Field(line_, key);
        if (!found) {
            WarnAtRow(ctx_, row_,
                      "the " + std::string(name) +
                          " has no unit (the block is cut short); the line is left out");
            return std::nullopt;
        }
        if (!SoundNumbers(ctx_, row_, {{name, *found, required}})) return std::nullopt;
        return found;
    }

    void item(const char* label, std::string text) {
        std::string key = label;
        ctx_.out.AddDataItem(key, text);
    }

    void textRecord(const std::string& text) {
        if (IsStationText(text)) {
            state_.stationExpected = true;
        } else if (text == "INPUT" && state_.stationWritten) {
            // A set-up whose height is not read whole cannot be placed.
            state_.stationWritten = false;
            const std::optional<std::string> height = value("ih", "instrument height", false);
            if (!height) return ctx_.out.LeaveOutSetupJustWritten();
            state_.heightText = *height;
            item("6", state_.heightText);
        } else if (text == "INPUT") {
            const std::optional<std::string> height = value("th", "target height", false);
            state_.targetHeightRefused = !height;
            state_.heightText = height.value_or(std::string());
            if (!state_.heightText.empty()) state_.targetHeightPending = true;
        }
    }

    void pointRecord() {
        if (line_.size() < kPointColumn + kPointLength) {
            WarnAtRow(ctx_, row_, "the point record ends before its point name; the line is left out");
            return;
        }
        const std::string field = vb::Trim(line_.substr(kPointColumn, kPointLength));
        const std::size_t blank = field.rfind(' ');
        std::string name = blank == std::string::npos ? field : field.substr(blank + 1);
        std::string code = blank == std::string::npos ? std::string() : vb::Trim(field.substr(0, blank));
        if (state_.stationExpected)
            station(name, code);
        else if (RequireName(ctx_, row_, "point name", name))
            shot(name, code);
    }

    // A station set-up whose coordinates are not read whole cannot be placed: it
    // is left out with its observations.
    void station(const std::string& name, const std::string& code) {
        if (code != "S" || name.empty()) return;
        state_.stationExpected = false;
        std::optional<std::string> e = value("E_", "east", false), n = e ? value("N_", "north", false) : e,
                                   z = n ? value("Z ", "height", false) : n;
        if (!z) return ctx_.out.LeaveOutSetup();
        item("2", name);
        ctx_.out.AddCoords(*e, *n, *z);
        state_.stationWritten = true;
    }

    // An angle is a number too: "45,3020", NaN or inf would come in as 0. A shot
    // is read whole or left out, named (a block it does not hold it does without:
    // the instrument records angles or a distance alone).
    void shot(std::string& name, std::string& code) {
        std::optional<std::string> horizontal = value("Hz", "horizontal angle", false),
                                   vertical = horizontal ? value("V1", "vertical angle", false) : horizontal,
                                   slope = vertical ? value("SD", "slope distance", false) : vertical;
        if (!slope) return;
        if (state_.targetHeightRefused)
            return WarnAtRow(ctx_, row_,
                             "the target height given before it was not read; the line is left out");
        ctx_.out.AddPoint(name, code);
        if (state_.targetHeightPending) item("6", state_.heightText);
        std::string noTarget;
        ctx_.out.AddRawData(*horizontal, *vertical, *slope, noTarget);
    }

    ImportContext& ctx_;
    int row_;
    Progress& state_;
    std::string_view line_;
};

} // namespace

std::optional<std::string> GetTC315Field(std::string_view line, std::string_view key) {
    const std::size_t bar = line.find("|" + std::string(key));
    if (bar == std::string_view::npos || bar == 0) return std::string();
    const std::string window = vb::Trim(Slice(line, bar + kWindowOffset, kWindowLength));
    const std::size_t blank = window.rfind(' ');
    if (blank == std::string::npos) return std::nullopt;
    std::string value = vb::Trim(std::string_view(window).substr(0, blank));
    const std::string_view unit = std::string_view(window).substr(blank + 1);
    if (unit == "ft" && IsNumberText(value)) return Qivutils::Format3DP(ImporterVal(value) * kMetresPerFoot);
    return value;
}

void TrimbleTC315toVN5(ImportContext& ctx) {
    vn::Guarded("TrimbleTC315toVN5_Err", ErrTrimbleTC315toVN5, [&] {
        Progress state;
        ProgressWalk walk(ctx.bar, ctx.grdIN.Rows());
        if (ctx.grdIN.Cols() == 0) return;
        for (int r = 0; r < ctx.grdIN.Rows(); ++r) {
            walk.Row(r);
            LineReader(ctx, r, state).Read();
        }
    });
}

// The mode step of this reader (ModeRegistry.h).
namespace {

void ReadTC315Mode(ModeRun& run) {
    LoadTextInto(run.ctx.grdIN, run.source, '\t');
    run.readers.TrimbleTC315toVN5(run.ctx);
}

} // namespace

IMPORTER_REGISTER_MODE(ModeTC315, ReadTC315Mode, "TC315", "tc3");

} // namespace importer
