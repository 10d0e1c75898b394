// The feature tree (gridFeat) built from the raw grid's coded shots: group rows
// per feature, string rows per string, point rows per shot, and the attribute
// line of each point.
#include "FeatureLevels.h"
#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

#include "AttributeLine.h"
#include "FeatureTreeBuilder.h"
#include "FeatureTreeStore.h"
#include "FieldOrder.h"
#include "LibraryAdditions.h"
#include "ModelPointNumbers.h"
#include "OrlithNode.h"
#include "StringEditMarks.h"
#include "TreeEditMarks.h"
#include "core/AppGlobals.h"
#include "core/ProgressSteps.h"
#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/TwipRect.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/ShellServices.h"
#include "frmGridsRawRows.h"
#include "frmLib.h"
#include "modMyGetFeature.h"
#include "vn5enum.h"

namespace {

using survey::kGroupLevel;
using survey::kPointLevel;
using survey::kStringLevel;
// Values of Method with handling of their own: kParallel loses its dimensions after each shot,
// kTextMethod closes on the fourth point, kGeismar takes in rail rows, and kDepends is set by
// BuildAttributeLine for a SOURCE: text.
constexpr int kParallel = 1, kTextMethod = 19, kGeismar = 18, kDepends = 15;
constexpr int kKindColumnWidth = 2000 / vn::kTwipsPerPixel; // 2000 twips in the grid's pixels
constexpr int kProgressEvery = 1000;                        // live shots between progress lines
// The code an uncoded first shot takes when the library names no first-point code.
constexpr const char* kUncodedShot = "SPOT";

// A value with a blank in it is quoted so that it stays one token of the attribute line: 2 x 4
// becomes '2 x 4', while 0.5 is left bare.
std::string Quoted(const std::string& value) {
    return value.find(' ') == std::string::npos ? value : "'" + value + "'";
}

// Undo recording of the survey grids off while it lives, on again however the
// scope ends (a build that throws part-way must not leave recording off). A
// build inside a whole-grid change of the tree (the tree built again as one
// undo step) is recorded whole: recording is left as it is.
class UndoPause {
public:
    UndoPause(ShellServices* shell, const OrlithGrid& tree)
        : shell_(tree.History().InWholeGridChange() ? nullptr : shell) {
        if (shell_) shell_->DisableAllUndo();
    }
    ~UndoPause() {
        if (shell_) shell_->EnableAllUndo();
    }
    // A copy would turn recording on again when it ends, while the first pause is still meant to
    // hold.
    UndoPause(const UndoPause&) = delete;
    UndoPause& operator=(const UndoPause&) = delete;

private:
    ShellServices* shell_;
};

// The codes met on shots that the library did not know, each given a default
// section once (a code that still does not parse is not tried again).
struct UnknownCodes {
    std::set<std::string> tried;
    std::vector<std::string> added;

    // True only on the first try of a code, and only when the library knows it after the default
    // section was added. The name goes into tried before the attempt, so a failing code costs the
    // library work once per build.
    bool Add(frmLib& library, const std::string& code) {
        if (!tried.insert(code).second) return false;
        survey::AddDefaultFeatures(library, {code});
        if (!survey::IsKnownFieldCode(library, code)) return false;
        added.push_back(code);
        return true;
    }
    std::string Text() const {
        std::string text;
        for (const std::string& code : added) text += (text.empty() ? "" : ", ") + code;
        return text;
    }
};

// The count of the rows sorted, on the command line while the build runs; the
// line is cleared when the build ends, on every path, so it never outlives it.
class SortingCount {
public:
    explicit SortingCount(ShellServices* shell) : shell_(shell) {}
    // shown_ is set only by a Show that had a shell, so the pointer needs no test here, and a
    // build too short to show a count leaves the command line alone.
    ~SortingCount() {
        if (shown_) shell_->SetCommandLine("");
    }
    SortingCount(const SortingCount&) = delete;
    SortingCount& operator=(const SortingCount&) = delete;
    void Show(int row, int rows) {
        if (!shell_) return;
        shell_->SetCommandLine("Sorting " + std::to_string(row) + "/" + std::to_string(rows));
        shown_ = true;
    }

private:
    ShellServices* shell_;
    bool shown_ = false;
};

// The raw columns a build reads, looked up once.
struct BuildColumns {
    int code, id, height, adjio, adjlr;
};

} // namespace

FeatureTreeBuilder::FeatureTreeBuilder(OrlithGrid& raw, OrlithGrid& feat, frmLib& library,
                                       ShellServices* shell, Recoordinate recoordinate,
                                       ProgressPort* progress)
    : raw_(raw), feat_(feat), lib_(library), shell_(shell), recoordinate_(std::move(recoordinate)),
      progress_(progress) {}

void FeatureTreeBuilder::feedback(const std::string& text) {
    if (shell_) shell_->AddFeedBack(text);
}

// Later shots without a code take over the previous one in Build; the first shot has none to take
// over, so its code is written into the raw grid itself.
void FeatureTreeBuilder::EnsureFirstShotCoded() {
    vn::Guarded("EnsureFirstShotCoded", 1514, [&] {
        int codeCol = rawCol("4");
        for (int row = 1; row < raw_.Rows(); ++row) {
            if (!RawRows::IsShot(raw_, row, false)) continue;
            if (codeCol > 0 && raw_.TextMatrix(row, codeCol).empty()) {
                std::string code = lib_.GetFieldCodeList("1STPT");
                raw_.SetTextMatrix(row, codeCol, code.empty() ? kUncodedShot : code);
            }
            // Stands outside the test for an empty cell: the search ends at the first shot whether
            // or not it had a code.
            return;
        }
    });
}

std::string FeatureTreeBuilder::RemoveStartEndCondtions(const std::string& code) {
    return vn::Guarded("RemoveStartEndCondtions", 1515, [&] {
        const LibraryTable& table = lib_.Table();
        // An ending code is a library row marked global with a number above 0 in its column 3; a
        // text that is not found is none.
        auto isEndingGlobal = [&](std::string_view text) {
            int row = table.Find(text);
            if (row <= 0 || !vn5enum::GetLibraryIsGlobal(table, row)) return false;
            return vb::Val(lib_.gridLib.TextView(row, 3)) > 0;
        };
        std::size_t blank = code.find(' ');
        // With this global set to 1, conditions are words of their own. The first word is kept
        // untested and later words are dropped when they are ending codes, so EP - 0.5 becomes EP
        // 0.5 where - is such a code.
        if (lib_.GetLibGlobal(GlobalSpaces) == "1") {
            std::string result = code.substr(0, blank);
            while (blank != std::string::npos) {
                std::size_t next = code.find(' ', blank + 1);
                std::string word =
                    code.substr(blank + 1, next == std::string::npos ? next : next - blank - 1);
                if (!isEndingGlobal(word)) result += " " + word;
                blank = next;
            }
            return result;
        }
        if (blank == std::string::npos) return code;
        std::string first = code.substr(0, blank);
        // The longest library code at the front is set apart first, so that an ending which is
        // also the tail of the feature's own code is not cut from it.
        auto [row, length] = table.LongestPrefix(first, [](int) { return true; });
        std::string remainder = first.substr(length);
        bool cut = true;
        while (cut && !remainder.empty()) {
            cut = false;
            // The longest tail is tried first, and after each cut the search starts over on what
            // is left. If - and + are ending codes but +- is not, the remainder 1+- loses -, then
            // +, and 1 stays.
            for (std::size_t n = remainder.size(); n > 0 && !cut; --n)
                if (isEndingGlobal(std::string_view(remainder).substr(remainder.size() - n))) {
                    remainder.resize(remainder.size() - n);
                    cut = true;
                }
        }
        return first.substr(0, length) + remainder + code.substr(blank);
    });
}

// Build keeps one definition across shots and resets it only when the code changes. What belongs
// to a single shot is cleared here, or its offsets, parallel dimensions and start or end mark
// would show up on the next point.
void FeatureTreeBuilder::RemoveUnStickyAttributes(FeatureDefinition& definition) {
    definition.ADJIO = 0;
    definition.ADJLR = 0;
    if (definition.Method == kParallel) {
        definition.Method = 0;
        definition.Dim1.clear(), definition.Dim2.clear(), definition.Dim3.clear();
    }
    definition.StartEnd = 0;
}

// How many points one placing of the method takes; appendTo starts a new point string once the
// last one holds that many.
int FeatureTreeBuilder::MultiPointsRequired(int method) {
    if (method == 10 || method == 12) return 2;
    if (method == 11 || method == 13) return 3;
    return 1;
}

// Walks back over the siblings before pointRow and stops at the first other method. The point's
// own method is not looked at, and fewer than count earlier siblings give false.
bool FeatureTreeBuilder::SamePreviousGenMethod(int pointRow, int method, int count) {
    int matched = 0;
    for (auto point = feat_.getNode(pointRow).getNode(vn::grid::NodePreviousSibling);
         point && matched < count; point = point->getNode(vn::grid::NodePreviousSibling)) {
        if (vb::Val(feat_.TextMatrix(point->Row(), FieldOrder.FeatMethod)) != method) return false;
        ++matched;
    }
    return matched == count;
}

// Says for a point already in the grid what PointsBeforeClosing and SamePreviousMethod decide
// during a build. The two method tables must be kept alike: 3 is ready at once, 4, 5, 7 and 17 on
// the second point, 6 and 8 on the third, 19 on the fourth.
bool FeatureTreeBuilder::LinearGeneratedFeatueReadyForClosing(int pointRow, int method) {
    switch (method) {
    case 3:
        return true;
    case 4:
    case 5:
    case 7:
    case 17:
        return SamePreviousGenMethod(pointRow, method, 1);
    case 6:
    case 8:
        return SamePreviousGenMethod(pointRow, method, 2);
    case kTextMethod:
        return SamePreviousGenMethod(pointRow, method, 3);
    default:
        return false;
    }
}

// Only an open string closes: "}" (how 3), "]" (how 4) or "!" (any other).
void FeatureTreeBuilder::closeString(TreeStore& store, int string, int how) {
    std::string mark = store.Mark(string);
    std::size_t open = mark.find('*');
    if (open == std::string::npos) return;
    // Only the star is replaced, so the string number survives: 12* becomes 12} for how 3 and 12!
    // for how 1. A mark that is P or already closed has no star and was left above.
    mark[open] = how == 3 ? '}' : how == 4 ? ']' : '!';
    store.SetMark(string, mark);
}

void FeatureTreeBuilder::CloseFeature(int stringRow, int how) {
    vn::Guarded("CloseFeature", 1516, [&] {
        GridTreeStore store(feat_);
        closeString(store, stringRow, how);
    });
}

void FeatureTreeBuilder::endAllOpenStrings(TreeStore& store) {
    store.ForEachString([&](int string) { closeString(store, string, 1); });
}

void FeatureTreeBuilder::EndAllOpenStrings() {
    vn::Guarded("EndAllOpenStrings", 1518, [&] {
        if (feat_.Rows() < 2) return;
        GridTreeStore store(feat_);
        endAllOpenStrings(store);
    });
}

// Gives the text in column 0, a # and the string number: EP with the mark 12* gives EP#12. A point
// row is answered for its parent string; group rows and strings marked P give an empty text.
std::string FeatureTreeBuilder::mkStringId(int row, bool unique) {
    return vn::Guarded("mkStringId", 1519, [&] {
        int level = feat_.RowOutlineLevel(row);
        if (level == kPointLevel) row = feat_.GetNodeRow(row, vn::grid::NodeParent), level = kStringLevel;
        if (row < 0 || level != kStringLevel) return std::string();
        std::string mark = feat_.TextMatrix(row, FieldOrder.FeatModel2);
        if (mark == "P") return std::string();
        // The last run of digits in the mark (12* and 12! both give 12).
        std::size_t end = mark.find_last_of("0123456789");
        std::string number;
        if (end != std::string::npos) {
            std::size_t start = end;
            while (start > 0 && std::isdigit(static_cast<unsigned char>(mark[start - 1]))) --start;
            number = mark.substr(start, end - start + 1);
        }
        // A mark without digits, such as the bare * from AddFeatureTypeMarker, falls back on the
        // grid row. Such an id holds only until rows are added or removed above it.
        if (number.empty() || unique) number = std::to_string(row);
        return feat_.TextMatrix(row, 0) + "#" + number;
    });
}

// stringRow must be a string row: the walk covers the deeper rows right below it and ends at the
// next string or group.
bool FeatureTreeBuilder::isPtIDinThisString(int stringRow, const std::string& pointId) {
    for (int row = stringRow + 1; row < feat_.Rows() && feat_.RowOutlineLevel(row) > kStringLevel; ++row)
        if (feat_.TextMatrix(row, 0) == pointId) return true;
    return false;
}

// A feature the library does not have, or one of type 0 or no type, is marked P as loose points;
// any other type is marked as an open string, without a number.
void FeatureTreeBuilder::AddFeatureTypeMarker(int row, const std::string& featureName) {
    int feature = lib_.Table().Find(featureName);
    std::string type = feature > 0 ? lib_.gridLib.TextMatrix(feature, 2) : std::string();
    feat_.SetTextMatrix(row, FieldOrder.FeatModel2, type.empty() || type == "0" ? "P" : "*");
}

std::string FeatureTreeBuilder::GetUserColumnAttributes(int rawRow) {
    std::string tokens;
    for (int col = 1; col < raw_.Cols(); ++col) {
        double key = vb::Val(raw_.Columns().Key(col));
        // Takes the columns keyed 94 to 98. A cell holding oak under key 94 gives USER94:'oak';
        // the text is quoted here even without a blank, unlike in Quoted.
        if (!(key > 93 && key < 99) || raw_.Columns().Key(col).empty()) continue;
        std::string text = raw_.TextMatrix(rawRow, col);
        if (text.empty()) continue;
        tokens +=
            (tokens.empty() ? "" : " ") + std::string("USER") + raw_.Columns().Key(col) + ":'" + text + "'";
    }
    return tokens;
}

// consumed is the number of leading dimensions already written under a key of their own; the loop
// near the end writes the others as DIM1: to DIM3:. With method 3, Dim1 0.5 and Dim2 7, the line
// gets CIRRAD:0.5 and DIM2:7. The definition is not const because adjustments found among its
// dimensions are stored back into it.
std::string FeatureTreeBuilder::BuildAttributeLine(FeatureDefinition& d, const std::string& featureName,
                                                   int& method) {
    std::string line = d.InitialAttributes;
    auto token = [&](const std::string& key, const std::string& value) {
        AttributeLine::AddAttributeToken(line, key, value);
    };
    int consumed = 0;
    switch (d.Method) {
    case 0:
        // The text goes in as it stands, since it already carries its key. Only the caller's
        // method changes; d.Method stays 0, and that is what appendTo looks at when it decides on
        // closing.
        if (vb::UCase(d.Dim1).find("SOURCE:") != std::string::npos) {
            line += " " + d.Dim1;
            method = kDepends;
            consumed = 1;
        }
        break;
    case 1:
        token("HOR:", Quoted(d.Dim1)), token("VER:", Quoted(d.Dim2));
        token("PCODE:", Quoted(d.Dim3.empty() ? featureName : d.Dim3));
        consumed = 3;
        break;
    case 2: {
        // The order in which the two were typed does not matter: the smaller goes to GIR: and the
        // larger to SPR:, so 300 and 25 give GIR:25 and SPR:300.
        bool firstSmaller = vb::Val(d.Dim1) <= vb::Val(d.Dim2);
        token("GIR:", Quoted(firstSmaller ? d.Dim1 : d.Dim2));
        token("SPR:", Quoted(firstSmaller ? d.Dim2 : d.Dim1));
        consumed = 2;
        break;
    }
    case 3:
        token("CIRRAD:", Quoted(d.Dim1)), consumed = 1;
        break;
    case 7:
    case 12:
        token("WID:", Quoted(d.Dim1)), consumed = 1;
        break;
    case 9:
        token("SIZE:", Quoted(d.Dim1)), consumed = 1;
        break;
    case 13:
        token("STEPS:", Quoted(d.Dim1)), consumed = 1;
        break;
    // Two dimensions are a left and a right width, the first alone is a thickness. A second
    // without a first consumes nothing and comes out as DIM2: below.
    case 16:
        if (!d.Dim1.empty() && !d.Dim2.empty()) {
            token("WIDL:", Quoted(d.Dim1)), token("WIDR:", Quoted(d.Dim2));
            consumed = 2;
        } else if (!d.Dim1.empty()) {
            token("THICK:", Quoted(d.Dim1));
            consumed = 1;
        }
        break;
    default:
        break;
    }
    // Has to run before the offsets and the DIM tokens are written: a dimension L0.5 sets ADJLR to
    // -0.5 here and raises consumed, so it is not repeated as a plain dimension.
    if (!d.Dim1.empty() || !d.Dim2.empty() || !d.Dim3.empty()) FindHardcodedAdjustments(consumed, d);
    if (d.ADJIO != 0) token("ADJIO:", vb::NumberText(d.ADJIO));
    if (d.ADJLR != 0) token("ADJLR:", vb::NumberText(d.ADJLR));
    const std::string* dims[] = {&d.Dim1, &d.Dim2, &d.Dim3};
    for (int k = 1; k <= 3; ++k)
        if (!dims[k - 1]->empty() && consumed < k)
            token("DIM" + std::to_string(k) + ":", Quoted(*dims[k - 1]));
    if (!d.Text.empty() || !d.UserAttributes.empty()) {
        // Trimmed before the test because either part may be empty or blank, and a USER: token
        // with nothing in it is not wanted.
        std::string user = vb::Trim(d.Text + " " + vb::Trim(d.UserAttributes));
        if (!user.empty()) token("USER:", Quoted(user));
    }
    // Added without quoting, since GetUserColumnAttributes has already built whole tokens.
    if (!d.ExtraAttributes.empty()) line += " " + d.ExtraAttributes;
    if (d.NoText != 0) token("TXT:", "NO");
    // Parts joined with a leading blank leave one at the front when there were no initial
    // attributes.
    return line.empty() ? line : vb::Trim(line);
}

TreePoint FeatureTreeBuilder::pointCells(FeatureDefinition& d, const std::string& pointId, int rawRow) {
    TreePoint p;
    p.id = pointId;
    // BRK wins over DTM: a definition with both set to 1 gets 2, DTM alone gets 1, neither gets 0.
    p.model = std::to_string(d.BRK == 1 ? 2 : d.DTM == 1 ? 1 : 0);
    p.curve = std::to_string(d.Curve);
    // A point the user took out of the model or curved keeps that.
    survey::ApplyTreeEdits(raw_, rawRow, d.Name, p.model, p.curve);
    // A copy, so that the SOURCE: case changes the method cell without changing the definition.
    int method = d.Method;
    p.attribute = BuildAttributeLine(d, d.Name, method);
    p.method = std::to_string(method);
    p.raw = std::to_string(rawRow);
    if (d.CalcLevel != 0) p.methodData = "ZGEN:" + std::to_string(d.CalcLevel) + " ";
    return p;
}

void FeatureTreeBuilder::AddFeatureDetails(int row, FeatureDefinition& d) {
    vn::Guarded("AddFeatureDetails", 1520, [&] {
        // The empty id and raw row 0 do not reach the grid: only the model, curve, method and
        // attribute cells are taken from the result.
        TreePoint p = pointCells(d, "", 0);
        feat_.SetTextMatrix(row, FieldOrder.FeatModel, p.model);
        feat_.SetTextMatrix(row, FieldOrder.FeatCurve, p.curve);
        feat_.SetTextMatrix(row, FieldOrder.FeatMethod, p.method);
        feat_.SetTextMatrix(row, FieldOrder.FeatAttribute, p.attribute);
    });
}

// Whether the points before the newest one of a string all carry the method.
static bool SamePreviousMethod(TreeStore& store, int string, int method, int count) {
    // The new point is already in the string and counts, so three earlier points need a string of
    // at least four. Step back 0 is the newest point, which is why the loop begins at 1.
    if (store.PointCount(string) <= count) return false;
    for (int back = 1; back <= count; ++back)
        if (vb::Val(store.PointMethod(string, back)) != method) return false;
    return true;
}

// How many points of the same method must stand before the new one for the string to close by
// itself; -1 means the method does not close a string.
static int PointsBeforeClosing(int method) {
    switch (method) {
    case 3:
        return 0;
    case 4:
    case 5:
    case 7:
    case 17:
        return 1;
    case 6:
    case 8:
        return 2;
    case 19:
        return 3;
    default:
        return -1;
    }
}

// Puts one shot into the tree: finds or makes the group and the string, adds the point, then
// closes the string if the shot ends it. Returns the string, or -1 for a duplicate; pointRow is
// set only when a point was added. The definition can lose its dimensions on the way.
int FeatureTreeBuilder::appendTo(TreeStore& store, FeatureDefinition& d, const std::string& pointId,
                                 int rawRow, bool checkDuplicate, int& pointRow) {
    const std::string& n = d.StringNumber;
    auto newString = [&](int group) {
        return store.NewString(group, d.Name, d.Name + "#" + n, vb::Val(d.FeatureType) > 0 ? n + "*" : "P");
    };
    int group = store.FindGroup(d.Name);
    int string = -1;
    bool existed = false;
    if (group < 0) {
        string = newString(store.NewGroup(d.Name));
    } else {
        int last = store.LastString(group);
        // The mark of the group's last string tells which kind of group this is: P means loose
        // points, anything else numbered strings that are looked up by number.
        if (last >= 0 && store.Mark(last) != "P") {
            string = store.OpenString(group, n + "*");
            // A start condition on a number that is still open closes the old string and begins
            // another with the same number.
            if (string >= 0 && d.StartEnd == 1) {
                closeString(store, string, 1);
                string = -1;
            }
        } else if (last >= 0) {
            // Loose points gather in one string unless the newest point's method takes several.
            // With method 11 the first three points share a string and the fourth opens the next.
            int required = MultiPointsRequired(vb::ClampedInt(vb::Val(store.PointMethod(last, 0))));
            if (!(required > 1 && store.PointCount(last) >= required)) string = last;
        }
        existed = string >= 0;
        if (!existed) string = newString(group);
    }
    // A string made just above holds no points yet, so leaving here cannot leave an empty one
    // behind.
    if (checkDuplicate && store.HasPoint(string, pointId)) return -1;
    // Default dimensions from the library belong to the first point of a string. Later points drop
    // them, while those given on the shot stay, because updateDimensions sets DimsFromLibrary to
    // 0.
    if (existed && store.Mark(string) != "P" && d.DimsFromLibrary == -1)
        d.Dim1.clear(), d.Dim2.clear(), d.Dim3.clear();
    TreePoint point = pointCells(d, pointId, rawRow);
    // Kept before the point is moved into the store, because Build hands this line to
    // recoordinate_.
    lastAttributeLine_ = point.attribute;
    pointRow = store.AddPoint(string, std::move(point));
    // Closing is decided after AddPoint, as SamePreviousMethod counts the new point too.
    int before = PointsBeforeClosing(d.Method);
    // An explicit end wins over closing by point count, and its value picks the mark: 3 gives }, 4
    // gives ], and 2 gives !.
    if (d.StartEnd >= 2 || d.Curve == 2)
        closeString(store, string, d.StartEnd >= 2 ? d.StartEnd : 1);
    else if (before >= 0 && (before == 0 || SamePreviousMethod(store, string, d.Method, before)))
        closeString(store, string, d.Method == kTextMethod ? 3 : 1);
    return string;
}

// Adds to the grid directly, outside a build. An empty name returns false and leaves both row
// results as they were; a duplicate returns false with stringRow at -1.
bool FeatureTreeBuilder::AppendFeature(FeatureDefinition& d, const std::string& pointId, int rawRow,
                                       bool checkDuplicate, int& stringRow, int& pointRow) {
    return vn::Guarded("AppendFeature", 1521, [&] {
        if (d.Name.empty()) return false;
        GridTreeStore store(feat_);
        stringRow = appendTo(store, d, pointId, rawRow, checkDuplicate, pointRow);
        return stringRow >= 0;
    });
}

// Walks the raw rows once, turning each code of a shot into a point through appendTo, then writes
// the tree, removes the rail rows and puts the user's string edits back. With all false only the
// selected raw rows are added to the tree already there, and nothing happens when none is
// selected.
void FeatureTreeBuilder::Build(bool all, bool endPerFile) {
    vn::Guarded("CreateFeatureGrid", 1522, [&] {
        std::string separator = lib_.GetLibGlobal(GlobalSeparator);
        if (separator.empty()) separator = ",";
        int firstSelected = -1; // looked for only when the selection is rebuilt
        for (int row = 1; !all && row < raw_.Rows() && firstSelected < 0; ++row)
            if (raw_.IsSelected(row)) firstSelected = row;
        if (!all && firstSelected < 0) return;
        auto started = std::chrono::steady_clock::now();
        feedback("Creating Features...");
        const BuildColumns c{rawCol("4"), rawCol("5"), rawCol("6"), rawCol("72"), rawCol("73")};
        const DimensionColumns dims = dimensionColumns();
        EnsureFirstShotCoded();
        ShellServices* shell = shell_;
        // Only a full build pauses recording; a rebuild of the selection has to remain undoable.
        UndoPause undoOff(all ? shell : nullptr, feat_);
        if (all) feat_.SetRows(1);
        // The tree is assembled aside and the grid written once; a selected
        // rebuild starts from the tree the grid holds and is undone as one step.
        // Row by row in the grid only when that is no plain tree.
        AsideTreeStore aside;
        const bool useAside = all || (!selectedInPlace_ && aside.Seed(feat_.VSFlexgrid()));
        std::optional<WholeGridChange> oneUndo;
        // Lives to the end of the build, so the write from the aside store and the string edits
        // that follow both happen within it.
        if (!all && useAside) oneUndo.emplace(feat_);
        GridTreeStore inPlace(feat_);
        TreeStore& store = useAside ? static_cast<TreeStore&>(aside) : inPlace;
        const vn::ProgressSteps bar(progress_, "Creating Features", raw_.Rows());
        SortingCount sorting(shell);
        FeatureDefinition d;
        std::string previousCode = "UNK";
        std::string previousDims[3];
        bool outOfDtm = false;
        int liveShots = 0;
        // Rail rows of method 18 are collected while the rows are walked (they are
        // no shots of their own) and removed afterwards, bottom up, with the raw
        // references shifted for each.
        std::set<int> railRows;
        UnknownCodes unknownCodes;
        auto text = [&](int row, int col) { return std::string(rawView(row, col)); };
        // Consecutive shots mostly carry the same code: its form without start and
        // end conditions is kept for the next one.
        std::string bareFor, bare;
        bool bareKnown = false;
        auto withoutStartEnd = [&](const std::string& code) -> const std::string& {
            // bareKnown is needed for the first call, when an empty code would equal the still
            // empty bareFor. The reference returned is good only until the next call.
            if (!bareKnown || code != bareFor) bare = RemoveStartEndCondtions(code), bareFor = code;
            bareKnown = true;
            return bare;
        };
        for (int row = all ? 1 : firstSelected; row < raw_.Rows(); ++row) {
            if (!all && !raw_.IsSelected(row)) continue;
            if (!railRows.empty() && railRows.count(row)) continue;
            // Done before the test for a shot, as the row that begins a new part need not be one.
            // Without it a string could run on across that row.
            if (endPerFile && raw_.RowOutlineLevel(row) == 1) endAllOpenStrings(store);
            std::string pointId = text(row, c.id);
            if (RawRows::IsShot(raw_, row, false)) {
                std::string_view height = rawView(row, c.height);
                // A shot without a height keeps the state of the one before. After a height of -99
                // points stay out of the model until a height within 98 of zero is met.
                if (!height.empty()) outOfDtm = std::abs(vb::Val(height)) > 98;
                std::string codeText = text(row, c.code);
                if (separator != ",") codeText = Qivutils::ReplaceAll(codeText, separator, ",");
                int fields = static_cast<int>(std::count(codeText.begin(), codeText.end(), ',')) + 1;
                std::string field;
                for (int j = 0; j < fields; ++j) {
                    if (codeText.empty() && pointId.empty()) break;
                    field = fields == 1 ? codeText : Qivutils::GetCommaField(j, codeText);
                    // An empty first field in a list ends the running code: after EP, the entry
                    // ,FL is read as EP with an end mark and then FL. Any other empty field
                    // carries on with the previous code without its start or end.
                    if (field.empty())
                        field = codeText.find(',') != std::string::npos && j == 0
                                    ? AppendEndCondtion(previousCode)
                                    : RemoveStartEndCondtions(previousCode);
                    // Compared without start and end conditions, so that a shot which merely ends
                    // the running code keeps what the definition has gathered so far.
                    if (withoutStartEnd(field) != previousCode) VN5::ResetFeature(d);
                    d.UserAttributes.clear();
                    if (c.adjio > 0 && c.adjlr > 0) {
                        d.ADJIO = vb::Val(rawView(row, c.adjio));
                        d.ADJLR = vb::Val(rawView(row, c.adjlr));
                    }
                    // A code that is only a global needs a feature to act on, so a lone - after EP
                    // is parsed as EP -.
                    std::string parsed =
                        vn5enum::isJustGlobalCode(lib_.Table(), field) ? previousCode + " " + field : field;
                    if (!modMyGetFeature::MyGetFeature(lib_.Table(), parsed, d)) {
                        // A code written on the shot that the library does not
                        // know gets a default section: the shot stays a feature.
                        // SPOT, the code an uncoded first shot is given, is none.
                        if (codeText.empty() || field == kUncodedShot || !unknownCodes.Add(lib_, field))
                            continue;
                        // The failed parse may have left values in the definition. The offsets are
                        // read again because they were put in before this reset.
                        VN5::ResetFeature(d);
                        if (c.adjio > 0 && c.adjlr > 0) {
                            d.ADJIO = vb::Val(rawView(row, c.adjio));
                            d.ADJLR = vb::Val(rawView(row, c.adjlr));
                        }
                        parsed = field;
                        if (!modMyGetFeature::MyGetFeature(lib_.Table(), parsed, d)) continue;
                    }
                    // For a point 12 the first later rows with the ids 12LRAIL and 12RRAIL are
                    // taken. Looking only downwards is enough for the skip at the top of the loop,
                    // which has not reached them yet.
                    if (d.Method == kGeismar)
                        for (const char* side : {"LRAIL", "RRAIL"})
                            for (int r = row + 1; r < raw_.Rows(); ++r)
                                if (text(r, c.id) == pointId + side) {
                                    railRows.insert(r);
                                    break;
                                }
                    // An exact repeat of the code takes over the dimensions last used instead of
                    // those just parsed. A repeated parallel becomes method 0, so the parallel is
                    // made once and not at each following shot.
                    if (field == previousCode) {
                        if (d.Method == kParallel) d.Method = 0;
                        d.Dim1 = previousDims[0], d.Dim2 = previousDims[1], d.Dim3 = previousDims[2];
                    }
                    // Comes after the dimensions taken over from the last shot, so that cells of
                    // this raw row win over them.
                    updateDimensions(d, row, dims);
                    // Must follow the parsing, which may set DTM again.
                    if (outOfDtm) d.DTM = 0;
                    int pointRow = -1;
                    bool added = !d.Name.empty() && appendTo(store, d, pointId, row, false, pointRow) >= 0;
                    // Must come before RemoveUnStickyAttributes, which sets both offsets to 0.
                    // They are tested after appendTo because a dimension such as L0.5 only becomes
                    // an offset there.
                    if (added && (c.adjio > 0 || c.adjlr > 0) && (d.ADJIO != 0 || d.ADJLR != 0))
                        recoordinate_(row, lastAttributeLine_);
                    RemoveUnStickyAttributes(d);
                }
                if (++liveShots % kProgressEvery == 0) {
                    bar.Step(row);
                    sorting.Show(row, raw_.Rows());
                }
                // The last field counts as the previous code: after EP,FL the next uncoded shot
                // continues FL. The loop may have ended before setting a field, and then the older
                // code is kept.
                previousCode = field.empty() ? previousCode : field;
                previousDims[0] = d.Dim1, previousDims[1] = d.Dim2, previousDims[2] = d.Dim3;
            } else if (std::string_view kind = raw_.VSFlexgrid().TextView(row, 0);
                       kind == kKindSetup || kind == kKindControl || kind == "STNINFO") {
                // A definition of its own, so that a setup or control row between two shots does
                // not disturb what the running code carries. The duplicate check keeps a station
                // id from being listed twice in its string.
                FeatureDefinition station;
                std::string code = "STATION";
                int pointRow = -1;
                if (modMyGetFeature::MyGetFeature(lib_.Table(), code, station) && !station.Name.empty())
                    appendTo(store, station, pointId, row, true, pointRow);
            }
        }
        // The tree must be in the grid before the rail rows go, because RemoveRawRows corrects the
        // raw references in the grid's cells, and until then they use the old numbering.
        if (useAside) std::move(aside).WriteInto(feat_);
        if (!unknownCodes.added.empty())
            feedback("Field codes not in the library, added to it with default styles: " +
                     unknownCodes.Text());
        RemoveRawRows({railRows.begin(), railRows.end()});
        // The strings the user joined, broke, reversed or put a point into.
        survey::ApplyStringEdits(raw_, feat_);
        feat_.Outline(1);
        feat_.SetRow(0);
        feat_.Columns().SetWidth(0, kKindColumnWidth);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        feedback("Features Created in " + vb::NumberText(vb::RoundHalfEven(seconds, 2)) + " seconds");
    });
}

// The raw row's own dimensions, free text, user columns and initial attributes
// override what the code and the library gave.
FeatureTreeBuilder::DimensionColumns FeatureTreeBuilder::dimensionColumns() const {
    return {{rawCol("91"), rawCol("92"), rawCol("93")}, rawCol("99"), rawCol("94"), rawCol("0")};
}

void FeatureTreeBuilder::UpdateDimensions(FeatureDefinition& d, int rawRow) {
    vn::Guarded("UpdateDimensions", 1527, [&] { updateDimensions(d, rawRow, dimensionColumns()); });
}

void FeatureTreeBuilder::updateDimensions(FeatureDefinition& d, int rawRow, const DimensionColumns& c) {
    std::string* dims[] = {&d.Dim1, &d.Dim2, &d.Dim3};
    for (int k = 0; k < 3; ++k) {
        // An empty cell leaves the parsed dimension alone. A filled one also marks the dimensions
        // as not from the library, which keeps appendTo from clearing them on a continued string.
        std::string value = rawText(rawRow, c.dims[k]);
        if (!value.empty()) *dims[k] = value, d.DimsFromLibrary = 0;
    }
    // Free text and user columns are replaced even by empty cells, so they do not carry over to
    // the next shot; initial attributes change only when the cell has some.
    if (c.attrib > 0) d.Text = rawText(rawRow, c.attrib);
    if (c.user > 0) d.ExtraAttributes = GetUserColumnAttributes(rawRow);
    std::string initial = rawText(rawRow, c.initial);
    if (!initial.empty()) d.InitialAttributes = initial;
}

void FeatureTreeBuilder::ShiftRawRowRefs(int fromRow, int delta) {
    int rawCol = FieldOrder.FeatRaw;
    for (int row = 1; row < feat_.Rows(); ++row) {
        double raw = vb::Val(feat_.VSFlexgrid().TextView(row, rawCol));
        // Moves references at or after fromRow: with fromRow 10 and delta 1, 10 becomes 11 and 9
        // stays. Rows without a reference read as 0 and are passed over.
        if (raw > 0 && raw >= fromRow) feat_.SetTextMatrix(row, rawCol, vb::NumberText(raw + delta));
    }
}

void FeatureTreeBuilder::RemoveRawRows(std::vector<int> rows) {
    // The search below needs the rows in rising order without repeats, and a row outside the grid
    // would be counted though nothing was removed for it.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r <= 0 || r >= raw_.Rows(); }),
               rows.end());
    if (rows.empty()) return;
    // Told before the removal, with the row numbers still in the old numbering.
    ModelPointNumbers::FollowRemovedRawRows(vn::App().strSurfaceFile, rows);
    // The rows go in one pass, and each point's reference drops once by the
    // rows removed before it (not the whole tree read again for each row).
    raw_.RemoveItems(rows);
    const int rawCol = FieldOrder.FeatRaw;
    for (int row = 1; row < feat_.Rows(); ++row) {
        const double raw = vb::Val(feat_.VSFlexgrid().TextView(row, rawCol));
        if (raw <= 0) continue;
        // Each removed row r moved the references from r + 1 on.
        const auto removedBefore =
            std::upper_bound(rows.begin(), rows.end(), raw, [](double v, int r) { return v < r + 1.0; }) -
            rows.begin();
        // With rows 5, 6 and 9 removed, a reference to 7 drops by two to 5 and one to 12 drops by
        // three to 9. A reference to a removed row drops only by those before it, so 9 becomes 7.
        if (removedBefore > 0)
            feat_.SetTextMatrix(row, rawCol, vb::NumberText(raw - static_cast<double>(removedBefore)));
    }
}

std::string FeatureTreeBuilder::AppendEndCondtion(const std::string& code) {
    return vn::Guarded("AppendEndCondtion", 1546, [&] {
        FeatureDefinition definition;
        // Parsed from a copy, so the code that is returned has just the end mark added to it.
        std::string parsed = code;
        modMyGetFeature::MyGetFeature(lib_.Table(), parsed, definition);
        // A feature of type 0 has no string to end, so its code is returned unchanged.
        if (definition.FeatureType == "0") return code;
        return code + (lib_.GetLibGlobal(GlobalSpaces) == "1" ? " -" : "-");
    });
}

bool FeatureTreeBuilder::isAadjustment(const std::string& text, double& inOut, double& leftRight) {
    return vn::Guarded("isAadjustment", 1524, [&] {
        if (text.empty()) return false;
        char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        if (kind != 'L' && kind != 'R' && kind != 'I' && kind != 'O') return false;
        std::string number = text.substr(1);
        if (number.find_first_not_of("0123456789.-") != std::string::npos) return false;
        double value = vb::Val(Qivutils::Format3DP(number));
        if (kind == 'L') leftRight = -value;
        if (kind == 'R') leftRight = value;
        if (kind == 'I') inOut = -value;
        if (kind == 'O') inOut = value;
        return true;
    });
}

void FeatureTreeBuilder::FindHardcodedAdjustments(int& consumed, FeatureDefinition& definition) {
    vn::Guarded("FindHardcodedAdjustments", 1525, [&] {
        const std::string* dims[] = {&definition.Dim1, &definition.Dim2, &definition.Dim3};
        // The adjustment is tested first so that it takes effect even for a dimension already
        // consumed. When two dimensions set the same offset the later one wins: L1 and then R2
        // leave ADJLR at 2.
        for (int k = 1; k <= 3; ++k)
            if (isAadjustment(*dims[k - 1], definition.ADJIO, definition.ADJLR) && consumed < k) consumed = k;
    });
}
