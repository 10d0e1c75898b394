/*
 * Writes observations and stations as a text file for the Netadj library, runs the library on it
 * and reads the adjusted values back into the station table, for plan or for heights according to
 * the mode. DataFileBuilder gathers the observations block by block and notes which stations they
 * touch, then writes points and datum for those stations. Stations travel as their STNGrid row
 * numbers, so the table's rows must not move between building the file and reading the listing.
 * ReadBack checks the whole list of points before it stores the first one, and the levelling book
 * is refreshed last.
 */
#include "LeastSquares.h"

#include "ComputationsDiagram.h"
#include "Means.h"
#include "ReducedValues.h"
#include "Reports.h"
#include "StationStatus.h"
#include "core/ProgressSteps.h"

#include "NetadjLibrary.h"
#include "StationTable.h"
#include "TableCells.h"
#include "core/Messages.h"
#include "core/QivAngles.h"
#include "core/QivFiles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vn::compute::modVarnelComps {

using vn::grid::Grid;

namespace {

constexpr const char* kCrLf = "\r\n";
// Compared with the target in upper case, so these names are left out of the set-up blocks in
// whatever case they were typed.
constexpr const char* kRefused[] = {"LEVELFS", "LEVELBS", "LEVELIS"};
// The titles and column headers of the data file, with the code-page bytes the
// library reads (0x9D, 0x91, 0x8F, 0x86 of code page 865; 0xE6 of the Windows one).
constexpr const char* kKnownTitle = "KENDTE KOORDINATER OG KOTER:";
constexpr const char* kPointHeader =
    "' PKT.NR  ,   N meter  ,   E meter  ,   KOTE   , Type  , Mf  punkt , Mf  kote '";
constexpr const char* kProvisionalTitle = "FOREL\x9D"
                                          "BIGE KOORDINATER OG KOTER:";
constexpr const char* kProvisionalHeader = "' PKT.NR  ,   N meter  ,   E meter  ,   KOTE   , Type / Bem\x91"
                                           "rkning' ";
constexpr const char* kAprioriTitle = "M\x8F"
                                      "LEDATA OG APRIORIMIDDELFEJL:";
constexpr const char* kBearingHeader =
    "'Art , Pkt.Nr. ,  Kode ,Retning ,  Zdist ,Skr\x86 afst, Sh. , Anm'rkning          '";
constexpr const char* kObservationHeader =
    "'Art , Pkt.Nr. ,  Kode ,Retning ,  Zdist ,Skr\x86 afst, Sh. , Anm\x91rkning          '";
constexpr const char* kLevelHeader = "'Art , Pkt.Nr. , Afl\xE6sning,  Sh. , Anm\xE6rkning          '";

std::string Blanks(size_t n) {
    return std::string(n, ' ');
}

// Left-aligned, padded with blanks or cut to width.
std::string Padded(const std::string& text, size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

// The library knows a station by its STNGrid row: row 12 goes out as "12" and seven blanks, and
// ReadFinalCoordinates turns the number back into the row.
std::string PointField(int row) {
    return Padded(std::to_string(row), 9);
}

// Zero-padded to at least the integer digits, the decimals, a blank; a negative
// value has its sign in the place of the first zero, so that it keeps the width
// of its column in the fixed layout the library cuts its lines by.
std::string ZeroPadded(double value, int integerDigits, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%0*.*f", integerDigits + 1 + decimals, decimals, std::abs(value));
    // A value that rounds to zero gets no minus sign. PlanField(-12.5) first gives 00000012.500
    // and is then written again one digit shorter as -0000012.500, 12 characters either way before
    // the closing blank.
    const bool negative = value < 0 && std::string(text).find_first_not_of("0.") != std::string::npos;
    if (!negative) return std::string(text) + " ";
    std::snprintf(text, sizeof text, "%0*.*f", integerDigits + decimals, decimals, std::abs(value));
    return "-" + std::string(text) + " ";
}

// Takes 13 characters with the closing blank, so two of these fill the same space as the 26 blanks
// in the level lines.
std::string PlanField(double v) {
    return ZeroPadded(v, 8, 3);
}
std::string KnownZField(double v) {
    return ZeroPadded(v, 6, 3);
}
std::string ProvisionalZField(double v) {
    return ZeroPadded(v, 5, 3);
}
// The circle has 400 gon: a right angle becomes 100.0000 and a blank, 9 characters, the same width
// as the blanks written for a missing angle.
std::string Gon(double radians) {
    return ZeroPadded(radians * 200 / Qivutils::kPi, 3, 4);
}
// Needs no padding, being the last item on its line; an empty cell stays empty rather than turning
// into 0.000.
std::string Metres3(const std::string& cell) {
    return cell.empty() ? "" : vb::FormatFixed(vb::Val(cell), 3);
}

// Seconds of arc with one decimal, no leading zero below 1 (".5").
std::string SecondsText(double radians) {
    std::string text = vb::FormatFixed(radians * 206264.8063, 1);
    if (text.starts_with("0."))
        text.erase(0, 1);
    else if (text.starts_with("-0."))
        text.erase(1, 1);
    return text;
}

std::string ShortDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y", &local);
    return text;
}

// Looks for the unticked value itself, so a cell in some other check state still counts as in use
// here.
bool UseUnticked(const Grid& g, int row, int col = 1) {
    return g.Cell(vn::grid::CellSetting::Checked, row, col).AsInteger() == kUnticked;
}

// The outline parent of a row: the nearest node row above it at a lower level.
int ParentRow(const Grid& g, int row) {
    // A negative row gives -1, so a caller can ask for the parent of a parent without testing the
    // first answer.
    if (row < 0) return -1;
    int level = g.Outline().Level(row);
    for (int r = row - 1; r >= g.FixedRows(); --r)
        if (g.Outline().IsSubTotal(r) && g.Outline().Level(r) < level) return r;
    return -1;
}

// Stations of a run, by STNGrid row.
struct StationSet {
    // One flag per row, grown on demand. Rows past the end read as absent, and the -1 of a failed
    // look-up is ignored by both Add and Has.
    std::vector<char> in;
    void Add(int row) {
        if (row < 0) return;
        if (static_cast<size_t>(row) >= in.size()) in.resize(row + 1, 0);
        in[row] = 1;
    }
    bool Has(int row) const { return row >= 0 && static_cast<size_t>(row) < in.size() && in[row]; }
    void AddAll(const StationSet& other) {
        for (size_t r = 0; r < other.in.size(); ++r)
            if (other.in[r]) Add(static_cast<int>(r));
    }
};

// The single-observation rows of an observation table by their "Obs No" (first wins).
class ObservationRows {
public:
    // An "Obs No" is the reading's row in gridCONTROL, so Of leads from a control row to its line
    // in the derived table without a search.
    ObservationRows(const Grid& g, int obsNoCol) {
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            if (g.Outline().IsSubTotal(r)) continue;
            auto n = vb::ParseNumber(g.TextView(r, obsNoCol));
            // The upper limit keeps the conversion to an index in range; numbers below 0 have no
            // place in the vector.
            if (!n || *n < 0 || *n > 1e9) continue;
            size_t at = static_cast<size_t>(*n);
            if (at >= rows_.size()) rows_.resize(at + 1, -1);
            if (rows_[at] < 0) rows_[at] = r;
        }
    }
    int Of(int obsNo) const {
        return obsNo >= 0 && static_cast<size_t>(obsNo) < rows_.size() ? rows_[obsNo] : -1;
    }

private:
    std::vector<int> rows_;
};

// A station named by an observation but missing from the station table stops the run.
struct MissingStation {
    // Thrown by Station and caught in DoLeastSquares before a file is opened for writing, so the
    // files of the last run stay as they were.
    std::string name;
};

// Build has to run before the other public methods, which only read what it gathered. The two row
// indexes are made in the constructor, so the observation tables must keep their rows until Build
// is done.
class DataFileBuilder {
public:
    DataFileBuilder(Computation& c, int mode)
        : c_(c), mode_(mode), settings_(c.Settings()), haRows_(c.tables.VSHA, HAObsNo),
          lineRows_(mode == kLsqPlan ? c.tables.VSHDist : c.tables.VSVDist, LnObsNo) {}

    void Build() {
        // The order matters: the observations decide which stations are used, BuildPoints writes
        // only those and counts the fixed ones, bearings add to the count, and ApplyDatum holds
        // further stations only where the count is too low.
        BuildSetupBlocks();
        if (mode_ == kLsqLevels) BuildLevelLines();
        BuildPoints();
        if (mode_ == kLsqPlan) BuildFixedBearings();
        ApplyDatum();
    }
    // Fixed points, held points and bearings count alike; a plan network with fewer than two of
    // them is not tied down, so no run is made.
    bool Skip() const { return mode_ == kLsqPlan && planFixed_ < 2; }
    bool NothingUsed() const {
        for (char in : used_.in)
            if (in) return false;
        return true;
    }
    const StationSet& Used() const { return used_; }

    std::string Text(const std::string& date) const {
        std::string out;
        auto line = [&](const std::string& text) { out += text + kCrLf; };
        line("OVERSKRIFT:");
        line("Varnel Least Squares ");
        line(date);
        line("&_Coordinate System: LOCAL");
        line("&_Decimals E,N: 3");
        line("&_Decimals, Z: 3");
        line("&_Refraction Coefficient: 0.15");
        line("&_SE Refraction Coefficient: 0.03");
        line(kKnownTitle);
        line(kPointHeader);
        out += kCrLf;
        std::string known = knownLines_ + heldLines_;
        out += known + kCrLf;
        line(kProvisionalTitle);
        line(kProvisionalHeader);
        out += known;
        // BuildPoints queued the held stations as provisional before ApplyDatum chose them;
        // without this test they would stand twice in the section.
        for (const auto& [row, text] : provisional_)
            if (!held_.Has(row)) out += text;
        out += kCrLf;
        out += Apriori() + kCrLf;
        if (mode_ == kLsqPlan) out += bearings_ + kCrLf;
        out += kCrLf + observations_ + kCrLf;
        return out;
    }

private:
    std::string Apriori() const {
        std::string out = std::string(kAprioriTitle) + kCrLf;
        auto line = [&](const char* label, const std::string& value) { out += label + value + kCrLf; };
        line("&_SE Instrument Centring (mm): ", Num(settings_.SEInstCen));
        line("&_SE Target Centring (mm): ", Num(settings_.SETgtCen));
        line("&_SE Horizontal Angle (secs): ", SecondsText(settings_.SEHA));
        line("&_SE Vertical Angle (secs): ", SecondsText(settings_.SEVA));
        line("&_SE Slope Distance (mm): ", Num(settings_.SEconstSD));
        line("&_SE Slope Distance (ppm): ", Num(settings_.SEppmSD));
        line("&_SE Instrument Height (mm): ", Num(settings_.SEInstHt));
        line("&_SE Target Height (mm): ", Num(settings_.SETgtHt));
        line("&_Spirit Levelling SE (mm): ", Num(settings_.SELevel));
        return out;
    }

    int Station(const std::string& name) {
        int row = StationRow(c_, name);
        if (row < 0) throw MissingStation{name};
        return row;
    }

    // The round stands in the VSHA target text between the bracket and the colon, so "T5(2:1)"
    // gives 2. A reading with no VSHA row or no bracket counts as round 0.
    int RoundOf(int controlRow) {
        int row = haRows_.Of(controlRow);
        if (row < 0) return 0;
        std::string text = c_.tables.VSHA.TextMatrix(row, HATo);
        size_t open = text.find('(');
        if (open == std::string::npos) return 0;
        return vb::ClampedInt(vb::Val(text.substr(open + 1, text.find(':', open) - open - 1)));
    }

    void CloseBlock() {
        // A block that nothing marked for keeping is dropped together with its stations; they
        // would otherwise be written as points that no observation reaches.
        if (keep_) {
            observations_ += kCrLf + block_;
            used_.AddAll(running_);
        }
        keep_ = false;
        running_ = {};
    }

    void BuildSetupBlocks() {
        Grid& g = c_.tables.gridCONTROL;
        double lastSetup = 0;
        int lastRound = 0;
        for (int i = 1; i < g.Rows(); ++i) {
            vn::KeepWindowAlive();
            std::string HA = g.TextMatrix(i, CtlHA), VA = g.TextMatrix(i, CtlVA), SD = g.TextMatrix(i, CtlSD);
            std::string from = g.TextMatrix(i, CtlFrom), to = g.TextMatrix(i, CtlTo);
            if (HA.empty() && VA.empty() && SD.empty()) continue;
            if (UseUnticked(g, i) || from.empty() || to.empty()) continue;
            std::string upper = vb::UCase(to);
            if (upper == kRefused[0] || upper == kRefused[1] || upper == kRefused[2]) continue;
            int k = Station(from), l = Station(to);
            std::string setupText = g.TextMatrix(i, CtlSetup);
            // Rows of set-up 0 write no observation. Their stations only join the running set, and
            // so enter the run if the block open at that moment is kept.
            if (setupText == "0") {
                running_.Add(k);
                running_.Add(l);
                continue;
            }
            // Only plan distances take the scale factor; the level run keeps the slope distance as
            // measured.
            if (mode_ == kLsqPlan && !SD.empty()) SD = Num(vb::Val(SD) * settings_.LSF);
            int round = RoundOf(i);
            double setup = vb::Val(setupText);
            // A higher set-up number opens a new block, and in plan so does a change of round:
            // set-up 1 with rounds 1, 1, 2 followed by set-up 2 with round 1 makes three blocks.
            // The numbers are expected to rise down the grid, as a lower one opens nothing by
            // itself.
            if ((setup > lastSetup && !from.empty()) || (mode_ == kLsqPlan && round != lastRound)) {
                lastSetup = setup;
                // This has to come before the row's own stations are added to running_, or they
                // would be credited to the block that is ending.
                CloseBlock();
                block_ = std::string("NET") + kCrLf + kObservationHeader + kCrLf + "OPST  " + PointField(k) +
                         Blanks(37) + Metres3(g.TextMatrix(i, CtlInstHt)) + kCrLf;
                lastRound = round;
            }
            running_.Add(k);
            running_.Add(l);
            AddObservation(i, HA, VA, SD, from, to, l);
        }
        CloseBlock();
    }

    void AddObservation(int i, const std::string& HAtext, const std::string& VAtext, const std::string& SD,
                        const std::string& from, const std::string& to, int l) {
        Grid& g = c_.tables.gridCONTROL;
        double HA = Qivutils::DMSToRad(HAtext), VA = Qivutils::DMSToRad(VAtext);
        // Face two is written as face one, both rounded to the whole second first.
        if (!VAtext.empty() && VA > Qivutils::kPi) {
            // HA 190 degrees with VA 271 degrees becomes HA 10 with VA 89: half a turn is added to
            // the direction, and the vertical angle is taken from the full circle.
            HA = Qivutils::DMSToRad(Qivutils::RadToDMS(Normalised(HA + Qivutils::kPi)));
            VA = Qivutils::DMSToRad(Qivutils::RadToDMS(Normalised(2 * Qivutils::kPi - VA)));
        }
        std::optional<double> direction, zenith, distance;
        if (mode_ == kLsqPlan) {
            const Grid& ha = c_.tables.VSHA;
            int row = haRows_.Of(i);
            if (row >= 0) {
                // A direction is written only when its own row and the outline rows above it, up
                // to two levels where they exist, are ticked. A ticked grandparent keeps the whole
                // block, even when this one direction falls out.
                if (IsTicked(ha, row) && !HAtext.empty()) direction = HA;
                int parent = ParentRow(ha, row);
                if (parent >= 0 && !IsTicked(ha, parent)) direction.reset();
                int grandparent = ParentRow(ha, parent);
                if (grandparent >= 0) {
                    if (IsTicked(ha, grandparent))
                        keep_ = true;
                    else
                        direction.reset();
                }
            }
        }
        // Zenith and distance are set as a pair, so a slope distance without a vertical angle is
        // not written.
        if (!VAtext.empty() && VA != 0) {
            double z = Normalised(VA);
            if (!SD.empty() && vb::Val(SD) != 0) {
                zenith = z;
                distance = vb::Val(SD);
                keep_ = true;
            } else if (mode_ == kLsqLevels) {
                StnInfo a = GetStnInfo(c_, from), b = GetStnInfo(c_, to);
                // Without plan positions there is no distance: the observation is left out.
                bool placed = a.E != kNoValue && a.N != kNoValue && b.E != kNoValue && b.N != kNoValue;
                // Dividing the plan distance by the sine of the zenith angle gives the slope
                // distance: 100 m at 60 degrees becomes 115.47 m. Stations at one position give 0
                // and are left out by the test below.
                double d = placed ? Qivutils::Dist2D(a.E, a.N, b.E, b.N) / std::sin(z) : 0;
                if (d > 0) {
                    zenith = z;
                    distance = d;
                    keep_ = true;
                }
            }
        }
        Grid& lines = mode_ == kLsqPlan ? c_.tables.VSHDist : c_.tables.VSVDist;
        // The line's tick governs zenith and distance together; the direction has its own ticks in
        // VSHA and is not touched here.
        if (int row = lineRows_.Of(i); row >= 0) {
            int parent = ParentRow(lines, row);
            if (UseUnticked(lines, row) || (parent >= 0 && UseUnticked(lines, parent)))
                zenith.reset(), distance.reset();
        }
        if (!direction && !zenith && !distance) return;
        // A missing value is replaced by blanks of its full width, 9 for an angle and 10 for a
        // distance, so that the values after it keep their columns.
        block_ += "SATS1 " + PointField(l) + Blanks(9) + (direction ? Gon(*direction) : Blanks(9)) +
                  (zenith ? Gon(*zenith) : Blanks(9)) +
                  (distance ? ZeroPadded(*distance, 4, 4) : Blanks(10)) + Metres3(g.TextMatrix(i, CtlTgtHt)) +
                  kCrLf;
    }

    void BuildLevelLines() {
        const Grid& book = c_.tables.VSLevel;
        for (int r = 1; r < book.Rows(); ++r) {
            vn::KeepWindowAlive();
            // AddLevelPoints has given the book's points their station rows before this runs; a
            // name that still has none is passed over.
            int f = StationRow(c_, book.TextMatrix(r, LvPoint));
            if (f < 0) continue;
            auto reading = [&](int col) {
                observations_ +=
                    std::string(kCrLf) + "NIV   " + PointField(f) + " " + Padded(book.TextMatrix(r, col), 10);
            };
            // Fore comes before back on purpose: at a change point the foresight belongs to the
            // instrument position that is ending, and the backsight below opens the next GEOM
            // block.
            if (!book.TextView(r, LvFore).empty()) reading(LvFore);
            if (!book.TextView(r, LvInter).empty()) reading(LvInter);
            if (!book.TextView(r, LvBack).empty()) {
                observations_ += std::string(kCrLf) + kCrLf + kCrLf + "GEOM" + kCrLf + kLevelHeader + kCrLf +
                                 "OPST " + std::to_string(r);
                reading(LvBack);
            }
            used_.Add(f);
        }
    }

    void BuildPoints() {
        const Grid& g = c_.tables.STNGrid;
        for (int r = 1; r < g.Rows(); ++r) {
            vn::KeepWindowAlive();
            if (!used_.Has(r)) continue;
            const StationStatus status(g.TextView(r, StnStatus));
            StnInfo s = GetStnInfo(c_, g.TextMatrix(r, StnName));
            std::string number = PointField(r);
            // A full fix serves both modes, so it counts towards the plan datum and the height
            // datum at once.
            if (status.Is(StationStatus::kFix)) {
                knownLines_ +=
                    " " + number + " " + PlanField(s.N) + PlanField(s.E) + KnownZField(s.Z) + kCrLf;
                ++planFixed_;
                heightFixed_ = true;
            } else if (status.Is(StationStatus::kFixEN) && mode_ == kLsqPlan) {
                knownLines_ += " " + number + " " + PlanField(s.N) + PlanField(s.E) + kCrLf;
                ++planFixed_;
            } else if (status.HasHeightMark() && mode_ == kLsqLevels) {
                // In the level column, as the held datum's line has it.
                knownLines_ += " " + number + " " + Blanks(26) + KnownZField(s.Z) + kCrLf;
                heightFixed_ = true;
            } else if (mode_ == kLsqPlan) {
                // Kept with its row number rather than written at once, since ApplyDatum may still
                // turn this station into a held one.
                provisional_.emplace_back(r, " " + number + " " + PlanField(s.N) + PlanField(s.E) + kCrLf);
            } else {
                provisional_.emplace_back(r, " " + number + Blanks(27) + ProvisionalZField(s.Z) + kCrLf);
            }
        }
    }

    void BuildFixedBearings() {
        Grid& g = c_.tables.gridCONTROL;
        for (int i = 1; i < g.Rows(); ++i) {
            vn::KeepWindowAlive();
            std::string bearing = g.TextMatrix(i, CtlBearing);
            if (!IsTicked(g, i) || bearing.empty()) continue;
            int k = Station(g.TextMatrix(i, CtlFrom)), l = Station(g.TextMatrix(i, CtlTo));
            bearings_ += std::string("NET") + kCrLf + kBearingHeader + kCrLf + "OPST  " + PointField(k) +
                         Blanks(37) + "0.000" + kCrLf + "GYRO  " + PointField(l) + Blanks(9) +
                         Gon(Qivutils::DMSToRad(WithoutAssumedMark(bearing))) + kCrLf + kCrLf;
            // A bearing counts as one fixing: one fixed point and one ticked bearing make 2,
            // enough for a plan run with no assumed station held.
            ++planFixed_;
        }
    }

    void Hold(int r, const std::string& line) {
        heldLines_ += line;
        held_.Add(r);
    }

    void ApplyDatum() {
        const Grid& g = c_.tables.STNGrid;
        // Below two fixings, every assumed station of the run is held, not just as many as are
        // lacking: one fixed point and three assumed ones end with a count of 4.
        if (mode_ == kLsqPlan && planFixed_ < 2) {
            for (int r = 1; r < g.Rows(); ++r) {
                vn::KeepWindowAlive();
                if (!used_.Has(r) || !StationStatus(g.TextView(r, StnStatus)).IsAssumed()) continue;
                StnInfo s = GetStnInfo(c_, g.TextMatrix(r, StnName));
                Hold(r, " " + PointField(r) + " " + PlanField(s.N) + PlanField(s.E) + KnownZField(s.Z) +
                            Blanks(12) + "0000" + Blanks(7) + "0000" + kCrLf);
                ++planFixed_;
            }
        }
        if (mode_ == kLsqLevels && !heightFixed_) {
            // The datum is taken among the stations of the run, so that it holds the network.
            auto first = [&](auto test) {
                for (int r = 1; r < g.Rows(); ++r)
                    if (used_.Has(r) && test(StationStatus(g.TextView(r, StnStatus)))) return r;
                return -1;
            };
            // One height is enough for a level datum. The first station fixed in plan is
            // preferred, then the first assumed one, then the first station of the run whatever
            // its status.
            int r = first([](const StationStatus& s) { return s.Is(StationStatus::kFixEN); });
            if (r < 0) r = first([](const StationStatus& s) { return s.IsAssumed(); });
            if (r < 0) r = first([](const StationStatus&) { return true; });
            if (r > 0) {
                StnInfo s = GetStnInfo(c_, g.TextMatrix(r, StnName));
                Hold(r, " " + PointField(r) + " " + Blanks(26) + KnownZField(s.Z) + kCrLf);
            }
        }
    }

    Computation& c_;
    int mode_;
    const vn::CompSettings& settings_;
    ObservationRows haRows_, lineRows_;
    // used_ holds the stations of kept blocks and of the levelling book, running_ those of the
    // block being built, and held_ those that ApplyDatum wrote as known.
    StationSet used_, running_, held_;
    std::string block_, observations_, bearings_, knownLines_, heldLines_;
    std::vector<std::pair<int, std::string>> provisional_;
    // Set by the first usable reading of a block and cleared by CloseBlock, so it always speaks of
    // the current block.
    bool keep_ = false;
    int planFixed_ = 0;
    bool heightFixed_ = false;
};

// Level points: every levelling station gets a station row; a numeric change
// point is one "Temp" station per row, named after the point and the row.
void AddLevelPoints(Computation& c) {
    Grid& book = c.tables.VSLevel;
    Grid& stations = c.tables.STNGrid;
    for (int r = 1; r < book.Rows(); ++r) {
        vn::KeepWindowAlive();
        std::string name = book.TextMatrix(r, LvPoint);
        std::string suffix = "(" + std::to_string(r) + ")";
        // Taking off the suffix of an earlier run keeps names from growing: "5(12)" in row 12
        // becomes "5", then "5(12)" again if station 5 is still not in the table. Once station 5
        // exists, the row takes that name.
        if (name.ends_with(suffix)) name.erase(name.size() - suffix.size());
        std::string level = book.TextMatrix(r, LvLevel);
        // Gives a new station a provisional height even when the book has no level for it yet.
        if (level.empty()) level = Num(c.Settings().StartZ);
        std::string status;
        if (StationRow(c, name) < 0 && vb::Val(name) != 0) {
            name += suffix;
            status = StationStatus::kTemp;
        }
        book.SetTextMatrix(r, LvPoint, name);
        if (StationRow(c, name) >= 0) continue;
        int row = InsertRow(stations);
        stations.SetTextMatrix(row, StnStatus, status);
        stations.SetTextMatrix(row, StnName, name);
        stations.SetTextMatrix(row, StnZ, level);
        // The index must learn of the new row at once, so that a later book row with the same name
        // finds it and no second station is made.
        c.stationIndex.Note(row, name);
    }
}

std::string Columns(const std::string& line, size_t first, size_t last) { // 1-based, inclusive
    if (line.size() < first) return "";
    return line.substr(first - 1, last - first + 1);
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
        size_t end = text.find(' ', at);
        words.push_back(text.substr(at, end - at));
        // After the last word end is npos; the next search from there finds nothing and ends the
        // loop.
        at = end;
    }
    return words;
}

// A file that cannot be opened gives no lines, which ReadBack reports in the same way as an empty
// listing.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    int file = Qivutils::OpenFile(path, Qivutils::Input, false);
    if (file < 0) return lines;
    std::string line;
    while (Qivutils::ReadTextLine(file, line)) lines.push_back(line);
    Qivutils::CloseFile(file);
    return lines;
}

void ApplyPoints(Computation& c, const std::vector<ListedPoint>& points, int mode) {
    const Grid& g = c.tables.STNGrid;
    for (const ListedPoint& p : points) {
        vn::KeepWindowAlive();
        std::string name = g.TextMatrix(p.row, StnName);
        const StationStatus status(g.TextView(p.row, StnStatus));
        // Fixed values are never overwritten by the adjustment, and kNoValue is passed for the
        // coordinates that this mode does not solve.
        if (mode == kLsqLevels && !status.IsHeightFixed())
            UpdateStation(c, name, kNoValue, kNoValue, p.Z, "");
        if (mode == kLsqPlan && !status.IsPlanFixed())
            UpdateStation(c, name, p.E, p.N, kNoValue, status.AdjustedText(), p.major, p.minor, p.bearing);
    }
}

// Brings an angle of the listing into the text form of RadToDMS, because ApplyCircleCorrections
// compares it with the HA cell as text.
std::string WholeSeconds(const std::string& angleText) {
    return Qivutils::RadToDMS(Qivutils::DMSToRad(angleText));
}

// Circle corrections: each set-up's orientation from the listing, written to the
// control rows of that set-up from its first matching observation on.
void ApplyCircleCorrections(Computation& c, const std::vector<std::string>& lines, size_t from) {
    Grid& g = c.tables.gridCONTROL;
    const Grid& stations = c.tables.STNGrid;
    // The listing names stations by the row numbers that PointField wrote; a text that is not a
    // row of the table is returned as it stands.
    auto nameOf = [&](const std::string& numberText) {
        std::string trimmed = vb::Trim(numberText);
        double n = vb::Val(trimmed);
        return n > 0 && n < stations.Rows() ? stations.TextMatrix(static_cast<int>(n), StnName) : trimmed;
    };
    // Each set-up's ticked rows, in row order (this pass writes neither the set-up
    // names nor the ticks): the first at or after the search's start is looked up.
    std::unordered_map<std::string, std::vector<int>> tickedFrom;
    for (int r = 1; r < g.Rows(); ++r)
        if (IsTicked(g, r)) tickedFrom[g.TextMatrix(r, CtlFrom)].push_back(r);
    const auto firstFrom = [&](const std::string& setupName, int start) {
        auto at = tickedFrom.find(setupName);
        if (at == tickedFrom.end()) return g.Rows();
        // The binary search relies on ascending rows, which the loop above ensures by adding them
        // from the top down.
        auto row = std::lower_bound(at->second.begin(), at->second.end(), start);
        return row == at->second.end() ? g.Rows() : *row;
    };
    int searchStart = 1;
    for (size_t i = from; i < lines.size(); ++i) {
        vn::KeepWindowAlive();
        if (!lines[i].starts_with("  Station")) continue;
        // The set-up line stands two lines below the heading and is known by the bracket in column
        // 12. The observation lines follow it and end at the first blank line.
        i += 2;
        if (i >= lines.size() || Columns(lines[i], 12, 12) != "(") continue;
        std::string orientation = WholeSeconds(Columns(lines[i], 13, 22));
        std::string setupName = nameOf(Columns(lines[i], 1, 11));
        for (++i; i < lines.size() && !vb::Trim(lines[i]).empty(); ++i) {
            std::string target = nameOf(Columns(lines[i], 1, 10));
            std::string direction = WholeSeconds(Columns(lines[i], 13, 22));
            // Only the next ticked row of this set-up is tried. If target or direction differ, the
            // search start stays where it is and the following listing line is tried against the
            // same row.
            const int row = firstFrom(setupName, searchStart);
            if (row >= g.Rows()) continue;
            if (g.TextMatrix(row, CtlTo) != target || g.TextMatrix(row, CtlHA) != direction) continue;
            int setup = static_cast<int>(CellNumber(g, row, CtlSetup));
            // Runs on through the rows with the same set-up number, unticked ones included, so one
            // match is enough to fill the rest of the set-up.
            for (int r = row; r < g.Rows() && static_cast<int>(CellNumber(g, r, CtlSetup)) == setup; ++r)
                g.SetTextMatrix(r, CtlCircleCorrection, orientation);
            // Moving past the matched row lets a station that was occupied twice match its later
            // rows the second time.
            searchStart = row + 1;
        }
    }
    // Going downwards lets a run of unticked rows hand the value on from one to the next. Row 1 is
    // left out, as only the header stands above it.
    for (int r = 2; r < g.Rows(); ++r)
        if (UseUnticked(g, r))
            g.SetTextMatrix(r, CtlCircleCorrection, g.TextMatrix(r - 1, CtlCircleCorrection));
}

void RefreshLevelColumn(Computation& c) {
    Grid& stations = c.tables.STNGrid;
    Grid& book = c.tables.VSLevel;
    // The book's rows by point, looked up once a station (the points are not written here).
    std::unordered_map<std::string, std::vector<int>> bookRows;
    for (int b = 1; b < book.Rows(); ++b) bookRows[book.TextMatrix(b, LvPoint)].push_back(b);
    for (int r = 1; r < stations.Rows(); ++r) {
        vn::KeepWindowAlive();
        // A point can stand in several rows of the book, and each of them takes the station's
        // height.
        if (auto at = bookRows.find(stations.TextMatrix(r, StnName)); at != bookRows.end())
            for (int b : at->second) book.SetTextMatrix(b, LvLevel, stations.TextMatrix(r, StnZ));
        // The stations made for numeric change points serve the adjustment only, so they are shown
        // just while debugging.
        if (StationStatus(stations.TextView(r, StnStatus)).IsTemporary())
            stations.SetRowHidden(r, !vn::DebugFlag());
    }
}

bool WriteWhole(const std::string& path, const std::string& text) {
    int file = Qivutils::OpenFile(path, Qivutils::Output, true);
    if (file < 0) return false;
    // The result is kept until the file is closed, so a failed write does not leave it open.
    bool written = Qivutils::WriteText(file, text);
    Qivutils::CloseFile(file);
    return written;
}

// Reads the listing back; false (with a message) when it is not a listing of this run.
bool ReadBack(Computation& c, const LsqFiles& files, int mode, const StationSet& used) {
    std::vector<std::string> lines = ReadLines(files.listing);
    if (lines.empty()) {
        VN5::ShowMessage("The adjustment listing " + files.listing +
                             " is missing or empty: nothing was read back.",
                         vb::OKOnly + vb::Exclamation, "Least Squares");
        return false;
    }
    try {
        // Receives the index of the blank line that ended the coordinates; the search for
        // orientations starts there.
        size_t next = 0;
        std::vector<ListedPoint> points = ReadFinalCoordinates(lines, mode, c.tables.STNGrid.Rows(), next);
        // The whole list is checked before ApplyPoints writes anything, so a listing that names a
        // foreign point changes no station.
        for (const ListedPoint& p : points)
            if (!used.Has(p.row))
                throw ListingError{"it lists point " + std::to_string(p.row) + ", which is not in this run"};
        ApplyPoints(c, points, mode);
        if (mode == kLsqPlan) ApplyCircleCorrections(c, lines, next);
    } catch (const ListingError& e) {
        VN5::ShowMessage("The adjustment listing " + files.listing + " cannot be read back: " + e.what +
                             ". Nothing was read back.",
                         vb::OKOnly + vb::Exclamation, "Least Squares");
        return false;
    }
    return true;
}

} // namespace

std::vector<ListedPoint> ReadFinalCoordinates(const std::vector<std::string>& lines, int mode,
                                              int stationRows, size_t& next) {
    size_t i = 0;
    while (i < lines.size() && !lines[i].starts_with("' Pt.nr ")) ++i;
    if (i == lines.size()) throw ListingError{"it holds no final coordinates"};
    std::vector<ListedPoint> points;
    // Starts two lines below the header line that was found, and reads up to the first blank line.
    for (i += 2; i < lines.size() && !vb::Trim(lines[i]).empty(); ++i) {
        vn::KeepWindowAlive();
        const std::string& line = lines[i];
        ListedPoint p;
        auto number = vb::ParseNumber(vb::Trim(Columns(line, 1, 10)));
        // A number has to be whole and lie between 1 and the last station row: with 40 grid rows,
        // 39 passes while 40, 0 and 12.5 are refused. Row 0 is the header.
        if (!number || *number < 1 || *number >= stationRows || *number != std::floor(*number))
            throw ListingError{"the point number of the line \"" + line + "\" is not a station of this run"};
        p.row = static_cast<int>(*number);
        if (mode == kLsqLevels) {
            p.Z = vb::Val(vb::Trim(Columns(line, 37, 45)));
        } else {
            p.E = vb::Val(vb::Trim(Columns(line, 12, 23)));
            p.N = vb::Val(vb::Trim(Columns(line, 25, 35)));
            std::vector<std::string> words = Words(Columns(line, 46, std::string::npos / 2));
            // The first word is passed over and the next three are stored. A line with fewer than
            // four words leaves these members at their defaults and is still accepted.
            if (words.size() >= 4) {
                p.major = vb::Val(words[1]);
                p.minor = vb::Val(words[2]);
                p.bearing = Qivutils::DMSToRad(words[3]);
            }
        }
        points.push_back(p);
    }
    // A complete list is closed by a blank line; reaching the end of the file without one means
    // that the listing was cut off, so no part of it is used.
    if (i == lines.size()) throw ListingError{"it ends inside the final coordinates"};
    next = i;
    return points;
}

LsqFiles LsqFilesOf(const Computation& c, int mode) {
    // Each mode has its own stem, UPlan.txt beside Uelev.txt for instance, so the level run does
    // not overwrite the files of the plan run.
    std::string stem = mode == kLsqLevels ? "elev.txt" : "Plan.txt";
    std::string folder = c.workFolder.empty() ? "." : c.workFolder;
    auto resolved = [&](const char* first) { return Qivutils::ResolveFileName(folder + "/" + first + stem); };
    return {resolved("U"), resolved("B"), resolved("K")};
}

void DoLeastSquares(Computation& c, int mode) {
    Guarded("DoLeastSquares", 1723, [&] {
        BusyScope busy(c.run);
        // Has to come before the builder is made: it adds the station rows whose numbers go into
        // the data file.
        if (mode == kLsqLevels) AddLevelPoints(c);
        DataFileBuilder builder(c, mode);
        try {
            builder.Build();
        } catch (const MissingStation& missing) {
            VN5::ShowMessage(
                "Station \"" + missing.name +
                    "\" is observed but is not in the station table: the least-squares run stops.",
                vb::OKOnly + vb::Exclamation, "Least Squares");
            return;
        }
        // A plan run without two fixings ends here, with files and tables as they were.
        if (builder.Skip()) return;
        LsqFiles files = LsqFilesOf(c, mode);
        std::string date = c.lsqDate.empty() ? ShortDate() : c.lsqDate;
        if (!WriteWhole(files.data, builder.Text(date))) vn::Raise(75, "cannot write " + files.data);
        // Emptied before the run so that results of an earlier adjustment cannot be read back as
        // if they were new.
        if (!WriteWhole(files.listing, "") || !WriteWhole(files.coordinates, ""))
            vn::Raise(75, "cannot empty the adjustment listing " + files.listing);
        // With no station in the run the data file is still written, but the library is not
        // called.
        if (!builder.NothingUsed()) {
            NetadjLibrary& library = NetadjLibrary::At(c.netadjPath);
            if (!library.Loaded()) {
                VN5::ShowMessage(library.Error(), vb::OKOnly + vb::Critical, "Least Squares");
            } else if (library.Run(files.data, files.listing, files.coordinates, c.workFolder, mode,
                                   c.lsqProgress) == 0) {
                // The listing is read only when the library returns 0. If reading back fails, the
                // levelling book is left as it was.
                if (!ReadBack(c, files, mode, builder.Used())) return;
            }
        }
        // Also reached when the library was not run or did not return 0; the book then takes the
        // heights that the station table already has.
        RefreshLevelColumn(c);
    });
}

void btnLsq_Click_Handler(Computation& c) {
    Guarded("btnLsq_Click_Handler", 1729, [&] {
        c.run.bBusy = true;
        // Plan goes first because the level run works out a missing slope distance from the plan
        // positions, which this run may have changed.
        DoLeastSquares(c, kLsqPlan);
        if (c.diagram) AddStnObsToPlan(c, *c.diagram);
        c.run.bBusy = true;
        DoLeastSquares(c, kLsqLevels);
        LoadReports(c);
        ComputeMeanHAHDistVDistLevel(c);
        c.run.bRawDataChanged = false;
        c.run.bBusy = false;
    });
}

void UseLevelAdjustment(Computation& c) {
    c.levelAdjustment = [](Computation& run) {
        // Unlike LsqFilesOf, which falls back to the current folder, this step does nothing
        // without a work folder, so it leaves no files in an unexpected place.
        if (!run.workFolder.empty()) DoLeastSquares(run, kLsqLevels);
    };
}

} // namespace vn::compute::modVarnelComps

namespace vn::compute {
void InstallLeastSquaresSteps(Computation& c) {
    modVarnelComps::UseLevelAdjustment(c);
}
} // namespace vn::compute
