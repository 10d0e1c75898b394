#include "TriangulationDump.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <streambuf>
#include <vector>

#include "GenerationContext.h"
#include "GenerationErrors.h"
#include "StringPoints.h"
#include "SurveyRows.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/NoLevel.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/WorkThreads.h"
#include "core/hosts/CadViewsPort.h"
#include "core/hosts/ShellServices.h"
#include "core/hosts/TesselHost.h"
#include "platform/profile/FileContents.h"

namespace drawing {

namespace {

constexpr const char* kDumpTitle = "VN5 Mass Triangulation Dump";
constexpr const char* kLineEnd = "\r\n";
constexpr int kExtraPointBase = 100000;
constexpr std::uintmax_t kEmptyDumpSize = 32; // the title line and no more
// Point rows walked as one piece, and the pieces worth a thread of their own:
// a large survey's 900,000 shots are walked on every core there is.
constexpr int kPieceRows = 8192;
constexpr std::size_t kPiecesWorthAThread = 4;
// Room for a piece's line of a shot; a longer code only makes its text grow.
constexpr std::size_t kLineBytes = 64;
constexpr std::size_t kNumberLineBytes = 16; // "number,raw row" and the line end

enum ModelState : int { NotModelled = 0, Modelled = 1, Breakline = 2 };

std::string Fixed3(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

// One line appended to a text: the walk writes a line per shot, 900,000 on a
// large project, so the line is put together in place rather than item by item.
// An erased shot (`erased`) is not modelled and keeps its breakline mark for an Unerase.
void AppendLine(std::string& text, const std::string& code, std::string_view xyz, int number, char type,
                int state, bool erased = false) {
    text += code;
    text += ',';
    text += xyz;
    text += ',';
    char digits[16];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    text += ',';
    text += type;
    text += state == NotModelled || erased ? ",1," : ",0,";
    text += state == Breakline ? '1' : '0';
    text += kLineEnd;
}

// A stream buffer that hands its bytes to the write helper's sink a large
// piece at a time (a walked piece's lines as they are, not copied); once the
// sink refuses a piece the stream fails.
class SinkBuffer final : public std::streambuf {
public:
    explicit SinkBuffer(const vn::files::ContentSink& sink) : sink_(sink), buffer_(std::size_t{1} << 20) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        if (count < epptr() - pptr()) return std::streambuf::xsputn(bytes, count);
        if (!drain() || !sink_(std::string_view(bytes, static_cast<std::size_t>(count)))) return 0;
        return count;
    }

private:
    bool drain() {
        const std::string_view piece(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return piece.empty() || sink_(piece);
    }
    const vn::files::ContentSink& sink_;
    std::vector<char> buffer_;
};

// Whether the raw "x,y,z" text has a level: a first field and a third one
// that is not the survey's mark of a shot without a level (-999): such a
// shot stays out of the surface model's triangles.
bool HasLevel(std::string_view xyz) {
    if (xyz.empty() || xyz.front() == ',') return false;
    const std::size_t first = xyz.find(',');
    const std::size_t second = first == std::string_view::npos ? first : xyz.find(',', first + 1);
    if (second == std::string_view::npos) return false;
    const std::size_t end = std::min(xyz.find(',', second + 1), xyz.size());
    if (end <= second + 1) return false;
    double level = 0;
    const char* start = xyz.data() + second + 1;
    const auto [stop, error] = std::from_chars(start, xyz.data() + end, level);
    return !(error == std::errc() && stop == xyz.data() + end && vn::IsSurveyNoLevel(level));
}

// Whether the raw "x,y,z" text places the shot in plan: a first and a second field.
bool HasPlace(std::string_view xyz) {
    if (xyz.empty() || xyz.front() == ',') return false;
    const std::size_t first = xyz.find(',');
    return first != std::string_view::npos && first + 1 < xyz.size() && xyz[first + 1] != ',';
}

// The shot's plan place at the model's level for none.
std::string WithoutLevel(std::string_view xyz) {
    const std::size_t first = xyz.find(',');
    const std::size_t second = xyz.find(',', first + 1);
    std::string text(xyz.substr(0, second));
    return text + "," + Fixed3(TesselHost::kNoLevel);
}

} // namespace

// The feature tree's groups (those that are outline nodes), their strings and
// each string's point rows, found in one pass over the rows: a large survey's
// rows are read from memory one at a time, so every pass costs.
std::vector<TriangulationDump::GroupRows> TriangulationDump::TreeRows(const vn::grid::Grid& feat) {
    std::vector<GroupRows> groups;
    bool inGroup = false;
    for (int row = feat.FixedRows(); row < feat.Rows(); ++row) {
        const int level = feat.Outline().Level(row);
        if (level <= kGroupLevel || level == kStringLevel) {
            if (inGroup && !groups.back().strings.empty() && groups.back().strings.back().end == 0)
                groups.back().strings.back().end = row;
        }
        if (level <= kGroupLevel) {
            inGroup = level == kGroupLevel && feat.Outline().IsSubTotal(row);
            if (inGroup) groups.push_back(GroupRows{row, {}});
        } else if (level == kStringLevel && inGroup) {
            groups.back().strings.push_back(StringRows{row, row + 1, 0});
        }
    }
    if (inGroup && !groups.back().strings.empty() && groups.back().strings.back().end == 0)
        groups.back().strings.back().end = feat.Rows();
    return groups;
}

// The part of the drawing that an "On-Screen" model takes.
struct Window {
    bool on = false;
    double llx = 0, lly = 0, urx = 0, ury = 0;
    bool Outside(double x, double y) const { return on && (x < llx || x > urx || y < lly || y > ury); }
    // The raw "x,y,z" text is read only when there is a window.
    bool Outside(std::string_view xyz) const {
        return on &&
               Outside(vb::Val(Qivutils::GetField(0, xyz, ",")), vb::Val(Qivutils::GetField(1, xyz, ",")));
    }
};

// One string's walk (a gap continuation carries it into the next string).
struct TriangulationDump::Walk {
    std::string code;
    char type = 'S';
    int mode = 0;
    bool modeSet = false;
    int firstState = -1;
    int lastState = 0;
    bool lastWritten = false;
};

// A walk and the last string it reaches.
struct TriangulationDump::Chain {
    Walk walk;
    int lastString = 0;
};

// Point rows [first, end) of a walk, and what walking them gave.
struct TriangulationDump::Piece {
    std::size_t chain = 0;
    int first = 0, end = 0;
    bool lastOfChain = false;
    int firstState = -1;      // the first row's state
    bool lastWritten = false; // the last row written
    int lastState = -1;       // the last written row's state, -1 when none
    int mode = -1;            // the extra-point mode of the first row with a method, -1 when none
};

// What walking a piece wrote: the lines and the numbers of the shots they hold
// (the lines of the numbers file). The few pieces
// in flight at once each keep theirs from piece to piece, so that a large
// survey's 40 MB of lines are written into memory taken once, not piece by piece.
struct TriangulationDump::PieceLines {
    std::string text;
    std::string numbers;
};

std::int16_t isaMultiPointString(std::string_view method) {
    if (method == "7") return 2;
    if (method == "8") return 1;
    if (method == "17") return 3;
    return 0;
}

std::string TriangulationDump::BatchTriangulationPreparation() {
    return vn::Guarded("BatchTriangulationPreparation", errors::BatchTriangulationPreparation, [&] {
        const vn::grid::Grid& feat = rows_.Feat();
        if (feat.Rows() <= feat.FixedRows() + 2) return std::string();
        const std::string path = vn::App().strWorkFolder + "/SURFACE1.SRT";
        if (ShellServices* shell = vn::App().pShell) shell->AddFeedBack("Preparing...");
        const Window window = modelWindow();
        numbers_.clear();
        numbers_.reserve(static_cast<std::size_t>(feat.Rows()) * kNumberLineBytes);
        std::vector<Chain> chains;
        std::vector<Piece> pieces;
        for (const GroupRows& group : TreeRows(feat)) planFeature(group, chains, pieces);
        auto produce = [&](const vn::files::ContentSink& sink) {
            SinkBuffer buffer(sink);
            std::ostream out(&buffer);
            out << kDumpTitle << kLineEnd;
            writePieces(out, chains, pieces, window);
            out.flush();
        };
        // A short write would build the surface from part of the survey: it
        // refuses the command with the reason instead. The dump is remade on
        // every run, so it is not forced to the disk.
        std::string reason;
        if (!vn::files::ReplaceFileContentsWith(path, produce, &reason, false)) Qivutils::RefuseWrite(reason);
        // The model keeps the dump's numbers, the rows of now: later edits find
        // their shots' numbers beside it, however the rows move.
        if (!ModelPointNumbers::WriteLines(path, numbers_, &reason)) Qivutils::RefuseWrite(reason);
        std::error_code ec;
        return std::filesystem::file_size(path, ec) > kEmptyDumpSize ? path : std::string();
    });
}

Window TriangulationDump::modelWindow() const {
    Window window;
    if (vn::App().ProjectSettings.ModelSettings.iModelMethod != 1) return window;
    window.on = true;
    views_.GetScreenExtents(window.llx, window.lly, window.urx, window.ury);
    const double d = (window.urx - window.llx) / 2;
    window.llx -= d, window.lly -= d, window.urx += d, window.ury += d;
    return window;
}

// The feature's strings as walks (a gap at a string's last point carries the
// walk into the next string), their point rows cut into pieces.
void TriangulationDump::planFeature(const GroupRows& group, std::vector<Chain>& chains,
                                    std::vector<Piece>& pieces) const {
    const std::vector<StringRows>& strings = group.strings;
    const std::string pointCode = "\"" + rows_.FeatureOfGroup(group.row) + "\""; // the group's point shots
    for (std::size_t i = 0; i < strings.size(); ++i) {
        Chain chain;
        Walk& walk = chain.walk;
        const bool pointFeature = rows_.Model(strings[i].row).rfind("P", 0) == 0;
        walk.type = pointFeature ? 'P' : 'S';
        walk.code = pointFeature ? pointCode : "\"" + rows_.Grids().mkStringId(strings[i].row, true) + "\"";
        if (rows_.Model(strings[i].row).find(']') != std::string_view::npos)
            walk.mode = 1, walk.modeSet = true;
        const std::size_t firstPiece = pieces.size();
        for (;; ++i) {
            const int first = strings[i].first, end = strings[i].end;
            for (int from = first; from < end; from += kPieceRows) {
                Piece& piece = pieces.emplace_back();
                piece.chain = chains.size(), piece.first = from, piece.end = std::min(end, from + kPieceRows);
            }
            const bool gap = end > first && rows_.Curve(end - 1) == "2";
            if (!gap || i + 1 >= strings.size()) break;
        }
        chain.lastString = strings[i].row;
        if (pieces.size() == firstPiece) continue; // no point row: nothing is written
        pieces.back().lastOfChain = true;
        chains.push_back(std::move(chain));
    }
}

// The lines of a piece's rows and what the walk needs of them; reads the grids
// only, so pieces are walked on several threads at once.
void TriangulationDump::walkPiece(Piece& piece, const Walk& walk, const Window& window,
                                  PieceLines& lines) const {
    const vn::grid::Grid& feat = rows_.Feat();
    std::string& out = lines.text;
    out.clear();
    out.reserve(static_cast<std::size_t>(piece.end - piece.first) * kLineBytes);
    lines.numbers.clear();
    for (int row = piece.first; row < piece.end; ++row) {
        int state = WholeValue(rows_.Model(row));
        if (walk.type == 'P' && state == Breakline) state = Modelled;
        if (piece.firstState < 0) piece.firstState = state;
        piece.lastWritten = false;
        const int raw = rows_.RawRow(row);
        const vn::grid::CellProps* id =
            FieldOrder.FeatID >= 0 ? feat.CellPropsAt(row, FieldOrder.FeatID) : nullptr;
        const std::string_view xyz = rows_.RawXYZ(raw);
        const bool deleted = (id && id->italic) || rows_.RawDeleted(raw);
        // Every shot with a place goes into the model, so that the model knows
        // it by its number whatever becomes of it: an erased one not modelled,
        // one without a level at the model's own level for none. Either stays
        // out of the triangles until an Unerase or a level brings it in.
        if (HasPlace(xyz) && !window.Outside(xyz)) {
            if (HasLevel(xyz))
                AppendLine(out, walk.code, xyz, row, walk.type, state, deleted);
            else
                AppendLine(out, walk.code, WithoutLevel(xyz), row, walk.type, state, deleted);
            ModelPointNumbers::AppendLine(lines.numbers, {row, raw});
            piece.lastWritten = true;
            piece.lastState = deleted ? NotModelled : state;
        }
        if (walk.type == 'S' && piece.mode < 0 && rows_.Cell(row, FieldOrder.FeatMethod) != "0")
            piece.mode = isaMultiPointString(rows_.Cell(row, FieldOrder.FeatMethod));
    }
}

// The pieces walked beside each other and written in order; each walk's end
// (its generated corners, a closed string's first point again) after its last.
void TriangulationDump::writePieces(std::ostream& out, std::vector<Chain>& chains, std::vector<Piece>& pieces,
                                    const Window& window) {
    // The helpers walk; this thread writes what they walked, in order.
    const std::size_t threads = std::min(vn::WorkThreads(), pieces.size() / kPiecesWorthAThread);
    const std::size_t inFlight = 2 * threads + 2;
    std::vector<PieceLines> lines(inFlight); // piece k's in place k % inFlight
    auto use = [&](std::size_t k) {
        Piece& piece = pieces[k];
        const PieceLines& walked = lines[k % inFlight];
        out.write(walked.text.data(), static_cast<std::streamsize>(walked.text.size()));
        numbers_ += walked.numbers;
        Chain& chain = chains[piece.chain];
        Walk& walk = chain.walk;
        if (walk.firstState < 0) walk.firstState = piece.firstState;
        walk.lastWritten = piece.lastWritten;
        if (piece.lastState >= 0) walk.lastState = piece.lastState;
        if (!walk.modeSet && piece.mode >= 0) walk.mode = piece.mode, walk.modeSet = true;
        if (piece.lastOfChain && walk.lastWritten) {
            if (walk.mode > 0) InsertExtraPoints(out, walk.mode, chain.lastString, walk.code, walk.lastState);
            const std::string_view model = rows_.Model(chain.lastString);
            if (model.find('}') != std::string_view::npos || model.find(']') != std::string_view::npos)
                InsertExtraPoints(out, 0, chain.lastString, walk.code, walk.firstState);
        }
        return true;
    };
    vn::RunInOrder(
        threads, inFlight, [&](std::size_t k) { return k < pieces.size(); },
        [&](std::size_t k) {
            walkPiece(pieces[k], chains[pieces[k].chain].walk, window, lines[k % inFlight]);
        },
        use);
}

void TriangulationDump::InsertExtraPoints(std::ostream& file, int mode, int stringRow, const std::string& id,
                                          int state) {
    vn::Guarded("InsertExtraPoints", errors::InsertExtraPoints, [&] {
        PointArray pts;
        const int n = strings_.GetFeatureString(stringRow, pts, kWithShapes);
        if (n <= 0) return;
        auto write = [&](int index, int number) {
            if (index < 0 || index >= static_cast<int>(pts.size())) return;
            const Point& p = pts[index];
            const double level = vn::IsSurveyNoLevel(p[2]) ? TesselHost::kNoLevel : p[2];
            std::string line;
            AppendLine(line, id, Fixed3(p[0]) + "," + Fixed3(p[1]) + "," + Fixed3(level), stringRow + number,
                       'S', state);
            file.write(line.data(), static_cast<std::streamsize>(line.size()));
        };
        switch (mode) {
        case 1:
            write(n - 1, kExtraPointBase);
            break;
        case 2:
            write(n - 1, kExtraPointBase);
            write(n - 2, kExtraPointBase + 1);
            break;
        case 3:
            write(1, kExtraPointBase);
            write(n - 1, kExtraPointBase + 1);
            break;
        case 0:
            write(0, kExtraPointBase + 2);
            break;
        default:
            break;
        }
    });
}

} // namespace drawing
