#include "frmExports.h"
#include "survey/FeatureLevels.h"

#include "ConversionScripts.h"
#include "ExportFormats.h"
#include "ExportSupport.h"
#include "FileTypes.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/hosts/ShellServices.h"
#include "importer/DVN5FileImporter.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/grid/GridFile.h"
#include "survey/DocumentViewer.h"
#include "survey/frmGrids.h"
#include "survey/frmGridsRawRows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace vn::exchange {

namespace {

using survey::kPointLevel;
using survey::kStringLevel;
// About the length of one coordinate line, to size an export's text once.
constexpr std::size_t kBytesPerLine = 48;
// The importer control's mode of the comma record file.
constexpr int kRecordFileMode = -107;
// The importer control's modes that write nothing to their target.
constexpr int kNoFileMode = -104, kDwyMode = -105;
constexpr const char* kGenioFilter =
    "GENIO Files (*.crd,*.txt,*.mos,*.inp,*.gio)|*.crd;*.txt;*.mos;*.inp;*.gio|All Files (*.*)|*.*";

// The feedback line of a written export ("12 points written to site.xyz").
void Feedback(const std::string& line) {
    if (ShellServices* shell = vn::App().pShell) shell->AddFeedBack(line);
}

std::string Counted(long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// An export with nothing to write fails and writes nothing: an earlier file stays.
[[noreturn]] void RefuseNothingToExport(const std::string& what, const std::string& file) {
    vn::RefuseInput("Nothing to export: " + what + "; " + file + " was not written", vn::kInputRefused,
                    "Export");
}

std::vector<std::string> SplitText(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Whether the importer control writes the coordinate export: every mode above
// 0, and its own formats that are not the XYZ text (the ARE job -100 of ".are",
// the comma text -101 of ".pts", the 400 upload -102, the SRT file -106 and the
// record file -107). The XYZ text (-103, 0 and unknown modes) is laid out here
// in the user's order; -104 and -105 write no file of coordinates.
bool ImporterWritesCoordinates(int mode) {
    switch (mode) {
    case -100:
    case -101:
    case -102:
    case -106:
    case -107:
        return true;
    default:
        return mode > 0;
    }
}

std::string ExportMode(const std::string& file) {
    return VN5::GetVN5ImporterMode(vb::LCase(Qivutils::GetExtension(file)), VN5::kExportDirection);
}

bool PointIdItalic(const OrlithGrid& raw, int row, int idCol) {
    const vn::grid::CellProps* props = idCol >= 0 ? raw.VSFlexgrid().CellPropsAt(row, idCol) : nullptr;
    return props && props->italic;
}

// The raw row a point row names, or 0 when it names none that may be exported
// (rawIdCol: the raw grid's point-id column, whose italics mark a deleted row).
int LiveRawRow(const OrlithGrid& feat, const OrlithGrid& raw, int pointRow, int rawCol, int rawIdCol) {
    const std::string_view cell = feat.VSFlexgrid().TextView(pointRow, rawCol);
    int rawRow = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), rawRow);
    if (error != std::errc() || end != cell.data() + cell.size()) rawRow = vb::ClampedInt(vb::Val(cell));
    if (rawRow <= 0 || rawRow >= raw.Rows() || PointIdItalic(raw, rawRow, rawIdCol)) return 0;
    return rawRow;
}

// The live shots (raw rows of no kind), each with why, with a plan position that no
// point of the feature tree stands for: a shot without a code where the library
// has no SPOT feature gets none, and a coordinate export cannot write it.
std::vector<std::string> ShotsWithoutFeature(const OrlithGrid& raw, const std::vector<bool>& exported,
                                             bool limited) {
    std::vector<std::string> ids;
    const int idCol = raw.Columns().Index("5"), xyzCol = raw.Columns().Index("373839"),
              codeCol = raw.Columns().Index("4");
    if (idCol < 0 || xyzCol < 0) return ids;
    const vn::grid::Grid& cells = raw.VSFlexgrid();
    for (int row = raw.FixedRows(); row < raw.Rows(); ++row) {
        if (exported[static_cast<std::size_t>(row)] || !cells.TextView(row, 0).empty()) continue;
        if (cells.TextView(row, idCol).empty() || PointIdItalic(raw, row, idCol)) continue;
        if ((limited && !raw.IsSelected(row)) || !HasPlanPosition(cells.TextView(row, xyzCol))) continue;
        const std::string_view code = codeCol >= 0 ? cells.TextView(row, codeCol) : std::string_view();
        // A shot without a code is given the code SPOT when the features are made.
        const bool noCode = code.empty() || code == "SPOT";
        ids.push_back(std::string(cells.TextView(row, idCol)) +
                      (noCode ? " (no code, and the library has no SPOT feature)"
                              : " (no feature for its code \"" + std::string(code) + "\")"));
    }
    return ids;
}

// "; 1 shot without a feature left out: G1 (no code, ...)": the first ten named.
std::string WithoutFeatureText(const std::vector<std::string>& ids) {
    if (ids.empty()) return {};
    constexpr std::size_t kMostNamed = 10;
    std::string named;
    for (std::size_t i = 0; i < ids.size() && i < kMostNamed; ++i) named += (i > 0 ? ", " : "") + ids[i];
    if (ids.size() > kMostNamed) named += ", ...";
    return "; " + Counted(static_cast<long>(ids.size()), "shot", "shots") +
           " without a feature left out: " + named;
}

// How many points of a string one symbol of a generation method takes:
// "Girth & Spread" 1, the two-point symbols 2, the three-point ones 3; 0 for a
// method that draws no such symbol.
int SymbolPointCount(int method) {
    switch (method) {
    case 2:
        return 1;
    case 10:
    case 12:
        return 2;
    case 11:
    case 13:
        return 3;
    default:
        return 0;
    }
}

// The symbol inserts the drawing generation made from points, found through
// the depends table: the first row whose master is the point and whose details
// begin ",SYM," and name the generation method (",GEN<method>,"). The rows are
// indexed by master on the first look-up.
class GeneratedSymbols {
public:
    explicit GeneratedSymbols(const vn::grid::Grid& depends) : depends_(depends) {}

    std::optional<cadengine::Point3> InsertionOf(const std::string& master, int method,
                                                 const cadengine::Document* drawing) {
        if (!drawing || master.empty()) return std::nullopt;
        if (!indexed_) Index();
        const auto found = rowsOf_.find(master);
        if (found == rowsOf_.end()) return std::nullopt;
        const std::string generated = ",GEN" + std::to_string(method) + ",";
        for (int row : found->second) {
            const std::string_view details = depends_.TextView(row, 2);
            if (!details.starts_with(",SYM,") || details.find(generated) == std::string_view::npos) continue;
            const cadengine::Entity* entity = drawing->FindByHandle(std::string(depends_.TextView(row, 1)));
            const auto* insert = entity ? cadengine::As<const cadengine::InsertEntity>(entity) : nullptr;
            if (!insert) return std::nullopt;
            return insert->insertion;
        }
        return std::nullopt;
    }

private:
    void Index() {
        indexed_ = true;
        if (depends_.Cols() < 3) return;
        for (int row = 0; row < depends_.Rows(); ++row)
            if (!depends_.TextView(row, 0).empty())
                rowsOf_[std::string(depends_.TextView(row, 0))].push_back(row);
    }

    const vn::grid::Grid& depends_;
    bool indexed_ = false;
    std::unordered_map<std::string, std::vector<int>> rowsOf_;
};

} // namespace

std::string ExportFilter(const std::string& fileTypes, bool forXYZ) {
    if (fileTypes.empty())
        return forXYZ
                   ? "Geodimeter.job Files(*.job)|*.job|XYZ Files (*.xyz)|*.xyz|Trimble dc Files (*.dc)|*.dc|"
                     "All Files|*.*"
                   : "Geodimeter.job Files(*.job)";
    std::string filter;
    for (const std::string& row : SplitText(fileTypes, '|')) {
        const std::vector<std::string> fields = SplitText(row, '\t');
        const std::string extension = fields[0];
        const std::string name = fields.size() > 2 ? fields[2] : std::string();
        filter += "|" + name + " (*." + extension + ")|*." + extension;
    }
    filter = filter.substr(1) + "|All Files (*.*)|*.*";
    if (forXYZ && vb::UCase(filter).find("XYZ") == std::string::npos)
        filter = "XYZ File (*.xyz)|*.xyz|" + filter;
    return filter;
}

frmExports::frmExports(frmGrids& grids, ExportServices services)
    : grids_(grids), services_(std::move(services)) {}

void frmExports::show(const std::string& path) {
    if (services_.showFile) return services_.showFile(path);
    try {
        SystemDocumentViewer().ShowTextFile(path);
    } catch (const std::exception&) {
        // The file is written; a viewer that cannot start is no failure of the export.
    }
}

ImporterControl frmExports::importer() {
    return services_.createImporter ? services_.createImporter() : CreateImporterControl();
}

namespace {

// The importer's messages during an export, shown by the program's routine with
// the file the importer writes (beside the target, in a hidden folder) named as
// the user's target.
class NamingTheTarget final : public vn::MessageRoutine {
public:
    NamingTheTarget(std::string written, std::string target)
        : written_(std::move(written)), target_(std::move(target)) {}
    int ShowMessage(const std::string& prompt, int buttons, const std::string& title,
                    const std::string& helpFile, long helpContext) override {
        std::string named = prompt;
        for (std::size_t at = named.find(written_); !written_.empty() && at != std::string::npos;
             at = named.find(written_, at + target_.size()))
            named.replace(at, written_.size(), target_);
        return VN5::ShowMessage(named, buttons, title, helpFile, helpContext);
    }

private:
    std::string written_, target_;
};

// The importer library keeps one routine for all its controls: after an export
// it is the program's, as the import window sets it.
NamingTheTarget& ProgramRoutine() {
    static NamingTheTarget routine({}, {});
    return routine;
}

} // namespace

bool frmExports::convertFile(const std::string& source, const std::string& target, int mode,
                             const std::string& shownAs) {
    ImporterControl control = importer();
    NamingTheTarget messages(target, shownAs);
    control->SetMessageRoutine(&messages);
    std::string newFile = target;
    std::int32_t iMode = mode;
    const bool converted = control->ConvertFile(source, newFile, iMode);
    control->SetMessageRoutine(&ProgramRoutine());
    return converted;
}

// The raw grid as the raw exports read it: a shot erased (shown in italics) is
// no longer the survey's, and is left out. A save writes the whole grid again.
std::string frmExports::saveRawGridToWorkFolder() {
    const std::string grid = vn::App().strWorkFolder + "/RAW.GRD";
    const OrlithGrid& raw = grids_.gridRAW;
    std::vector<int> erased;
    for (int row = 1; row < raw.Rows(); ++row)
        if (RawRows::IsShot(raw, row, true) && !RawRows::IsShot(raw, row, false)) erased.push_back(row);
    if (erased.empty()) {
        raw.SaveGrid(grid);
        return grid;
    }
    vn::grid::Grid kept(raw.VSFlexgrid());
    kept.RemoveItems(erased); // in one pass
    vn::grid::SaveGridFile(kept, grid);
    return grid;
}

// ---- coordinate export ----

void frmExports::SaveXYZ(std::string file) {
    vn::Guarded("SaveXYZ", 1851, [&] {
        if (file.empty())
            file =
                ChooseTarget(ExportFilter(VN5::VN5GetINI("exportsettings", "FileTypes"), true), "XYZFILES");
        if (file.empty()) RefuseNoFileChosen();
        if (!exportXYZfile(file, false)) return;
        // A selection of raw rows limits the export: the line says so.
        const std::string points = ofAll_ > 0 ? Counted(written_, "selected point", "selected points") +
                                                    " of " + std::to_string(ofAll_)
                                              : Counted(written_, "point", "points");
        Feedback(points + " written to " + file +
                 (leftOut_ > 0 ? "; " + Counted(leftOut_, "point", "points") + " without coordinates left out"
                               : std::string()) +
                 WithoutFeatureText(withoutFeature_));
        show(file);
    });
}

bool frmExports::exportXYZfile(const std::string& file, bool exportAll) {
    return vn::Guarded("exportXYZfile", 1852, [&] {
        const std::string modeText = ExportMode(file);
        const std::optional<double> parsed = vb::ParseNumber(modeText);
        if (!parsed) vn::Raise(13, "The export mode \"" + modeText + "\" of " + file + " is not a number");
        const int mode = vb::ClampedInt(*parsed);
        const bool throughImporter = ImporterWritesCoordinates(mode);
        OrlithGrid& feat = grids_.gridFeat;
        OrlithGrid& raw = grids_.gridRAW;
        if (feat.Rows() <= feat.FixedRows()) RefuseNothingToExport("the project has no points", file);
        const vn::exchange::XYZLayout layout =
            ParseXYZLayout(VN5::VN5GetINI("fraExport", "XYZOrder"), VN5::VN5GetINI("fraExport", "XYZSep"),
                           vb::ClampedInt(vb::Val(VN5::VN5GetINI("fraExport", "XYZdp"))));
        const vn::grid::Grid& featCells = feat.VSFlexgrid();
        const vn::grid::Grid& rawCells = raw.VSFlexgrid();
        const int rawCol = feat.Columns().Index("Raw"), idCol = feat.Columns().Index("ID"),
                  xyzCol = raw.Columns().Index("373839");
        const int rawIdCol = raw.Columns().Index("5");
        const bool limited = !exportAll && raw.SelectedRows() >= 2;
        std::string text, code;
        long points = 0, withoutPosition = 0, unselected = 0;
        std::vector<bool> exported(static_cast<std::size_t>(raw.Rows()), false);
        // The record file groups its points by the string id of a sixth field.
        const bool recordFile = mode == kRecordFileMode || mode == -kRecordFileMode;
        text.reserve(static_cast<std::size_t>(feat.Rows()) * kBytesPerLine); // grown once, not copied on
        for (int row = feat.FixedRows(); row < feat.Rows(); ++row) {
            const int level = feat.RowOutlineLevel(row);
            if (level == kStringLevel) {
                code = grids_.mkStringId(row, false);
                if (code.empty()) code = feat.TextMatrix(row, 0);
            }
            if (level != kPointLevel) continue;
            const int rawRow = LiveRawRow(feat, raw, row, rawCol, rawIdCol);
            if (rawRow == 0) continue;
            const std::string_view xyz = xyzCol >= 0 ? rawCells.TextView(rawRow, xyzCol) : std::string_view();
            if (limited && !raw.IsSelected(rawRow)) {
                if (HasPlanPosition(xyz)) ++unselected;
                continue;
            }
            exported[static_cast<std::size_t>(rawRow)] = true;
            const std::string_view id = featCells.TextView(row, idCol);
            // A point with no plan position has no place in a coordinate file:
            // it is left out and counted, never written as 0,0.
            if (!HasPlanPosition(xyz)) {
                ++withoutPosition;
                continue;
            }
            // The importer's writers read their fields by place, not by the user's order.
            if (throughImporter)
                AppendImporterXYZRecord(text, layout.decimals, id, xyz, code, recordFile);
            else
                AppendXYZLine(text, layout, id, xyz, code);
            text += "\r\n";
            ++points;
        }
        if (points == 0)
            RefuseNothingToExport(withoutPosition > 0 ? "no live point has coordinates"
                                  : limited           ? "none of the selected raw rows is a live point"
                                                      : "the project has no live points",
                                  file);
        written_ = points;
        leftOut_ = withoutPosition;
        ofAll_ = limited ? points + unselected : 0;
        withoutFeature_ = ShotsWithoutFeature(raw, exported, limited);
        if (!throughImporter) return WriteExportFile(file, text);
        // Through the importer control: the records as a grid file in the hidden
        // folder where the importer writes, so the intermediate takes no name of
        // the user's and goes with that folder; its messages name the target.
        placeWritten(file, "the export mode " + modeText, [&](const std::string& beside) {
            const std::string records = Qivutils::GetFolder(beside) + "/records.grd";
            WriteExportFile(records, text, file);
            vn::grid::Grid scratch;
            scratch.LoadGrid(records, vn::grid::GridFileCommaText);
            // The importer reads from row 1 (row 0 is a grid's header): an empty
            // header row keeps the first point.
            scratch.AddItem("", 0);
            scratch.SetFixedRows(1); // and a writer that leaves out fixed rows leaves it out
            scratch.SaveGrid(records);
            if (!convertFile(records, beside, mode, file)) RefuseUnwritten(file);
        });
        return true;
    });
}

// ---- raw-data export ----

void frmExports::ExportRaw(std::string file) {
    vn::Guarded("ExportRaw", 1853, [&] {
        if (file.empty())
            file = ChooseTarget(ExportFilter(VN5::VN5GetINI("exportsettings", "FileTypes"), false),
                                "RAWDATAEXPORT");
        if (file.empty()) RefuseNoFileChosen();
        const OrlithGrid& raw = grids_.gridRAW;
        if (raw.Rows() <= raw.FixedRows()) RefuseNothingToExport("the project has no raw data", file);
        const std::string modeText = ExportMode(file);
        if (vb::LCase(modeText).ends_with(".php")) return exportRawThroughScript(file, modeText);
        const int mode = vb::ClampedInt(vb::Val(modeText));
        // Mode 0 is an extension no export file type names: there is no format to
        // write, and the surveyor is told rather than handed an empty file.
        if (mode == 0) {
            const std::string extension = vb::LCase(Qivutils::GetExtension(Qivutils::GetFileName(file)));
            vn::RefuseInput(extension.empty() ? "No raw data export format is set up for a name without an "
                                                "extension (the extension chooses the format): " +
                                                    file + " was not written"
                                              : "No raw data export format is set up for \"." + extension +
                                                    "\" files: " + file + " was not written",
                            vn::kInputRefused, "ExportRaw");
        }
        if (mode >= 1 && mode <= 99) {
            // The job the converter reads is an intermediate: a hidden name of
            // its own beside the target (never a user's "<target>.job"), gone
            // once read, whatever happens.
            // A job that cannot be written is told by the target's name and
            // the reason, never by the intermediate's.
            const HiddenIntermediate job(file, ".job");
            if (job.Path().empty() ||
                !vn::files::ReplaceFileContents(job.Path(), GeodimeterJobText(grids_.gridRAW))) {
                const std::string why = vn::files::WhyUnwritable(Qivutils::NativePath(file));
                vn::RefuseInput(file + " was not written" + (why.empty() ? "" : ": " + why),
                                Qivutils::kWriteRefused, "ExportRaw");
            }
            RawConverter& converter = services_.converter ? *services_.converter : ConverterLibrary();
            if (!converter.Convert(job.Path(), file, -mode).converted) RefuseUnwritten(file);
            return Feedback("Raw data written to " + file);
        }
        // The importer control's modes that write no file from a grid: the Dwy
        // conversion (its own files, never the target) and the empty mode.
        if (mode == kNoFileMode || mode == -kNoFileMode || mode == kDwyMode || mode == -kDwyMode)
            vn::RefuseInput("The export mode " + modeText + " of \"." +
                                vb::LCase(Qivutils::GetExtension(file)) +
                                "\" files writes no raw data file: " + file + " was not written",
                            vn::kInputRefused, "ExportRaw");
        const std::string grid = saveRawGridToWorkFolder();
        placeWritten(file, "the export mode " + modeText, [&](const std::string& beside) {
            if (!convertFile(grid, beside, mode, file)) RefuseUnwritten(file);
        });
        Feedback("Raw data written to " + file);
    });
}

// The raw grid prepared by the importer control, then the conversion script
// writes the target's file beside it; only a file with data is put in place.
void frmExports::exportRawThroughScript(const std::string& file, const std::string& script) {
    const std::string grid = saveRawGridToWorkFolder();
    convertFile(grid, grid, -108, grid);
    placeWritten(file, "the conversion script " + script,
                 [&](const std::string& beside) { VN5::RunPHPScript(grid, beside, script); });
    Feedback("Raw data written to " + file);
}

void frmExports::placeWritten(const std::string& file, const std::string& writer,
                              const std::function<void(const std::string&)>& write) {
    switch (WriteBesideThenPlace(file, write)) {
    case BesideResult::Placed:
        return;
    case BesideResult::Empty:
        RefuseNothingToExport(writer + " wrote no data", file);
    case BesideResult::Missing: {
        const std::string why = vn::files::WhyUnwritable(Qivutils::NativePath(file));
        vn::RefuseInput(file + " was not written: " + (why.empty() ? writer + " wrote no file" : why),
                        Qivutils::kWriteRefused, "Export");
    }
    }
}

bool frmExports::SaveGeodimeter(std::string file) {
    return vn::Guarded("SaveGeodimeter", 1854, [&] {
        if (file.empty()) file = ChooseTarget("Geodimeter Job File (*.job)|*.job", "JOBFILES");
        if (file.empty()) return false;
        return WriteExportFile(file, GeodimeterJobText(grids_.gridRAW));
    });
}

// ---- GENIO ----

void frmExports::SaveGENIO(std::string file) {
    vn::Guarded("SaveGENIO", 1855, [&] {
        if (file.empty())
            file = services_.chooseGenioTarget ? services_.chooseGenioTarget(kGenioFilter, "GENIOFILES")
                                               : ChooseTarget(kGenioFilter, "GENIOFILES");
        file = file.substr(0, file.find('\0'));
        if (file.empty()) RefuseNoFileChosen();
        const int layout =
            VN5::VN5GetINI("GENIOExportOptions", "MXcoordFormat") == "1" ? kGenioDouble : kGenioFixed;
        if (!exportGENIOfile(file, layout)) return;
        Feedback(Counted(written_, "string", "strings") + " written to " + file);
        show(file);
    });
}

void frmExports::loadGenioSettings() {
    genioSettings_.clear();
    const std::string settings = VN5::VN5GetINI("GENIOExportOptions", "File");
    if (settings.empty()) return;
    const std::optional<std::string> text = vn::files::ReadWholeFile(Qivutils::ResolveFileName(settings));
    if (!text) return;
    for (const std::string& line : vn::files::SplitLines(*text))
        genioSettings_.push_back(SplitText(line, ','));
}

bool frmExports::HasGenioMapping(const std::string& feature) const {
    return std::any_of(genioSettings_.begin(), genioSettings_.end(),
                       [&](const std::vector<std::string>& row) { return row[0] == feature; });
}

std::string frmExports::GetGenioLabelPrefix(const std::string& feature) const {
    for (const std::vector<std::string>& row : genioSettings_)
        if (row[0] == feature) return row.size() > 1 ? row[1] : std::string();
    const OrlithGrid& feat = grids_.gridFeat;
    const int group = feat.FindRow(vn::grid::GridValue(feature + " Features"), 1, 0, true, true);
    const int modelCol = feat.Columns().Index("Model");
    const bool pointFeature = group > 0 && group + 1 < feat.Rows() &&
                              feat.RowOutlineLevel(group + 1) == kStringLevel && modelCol >= 0 &&
                              feat.TextMatrix(group + 1, modelCol) == "P";
    return feature.substr(0, pointFeature ? 4 : 2);
}

// The lines of one GENIO file, gathered before the file is put in place.
struct frmExports::GenioWriter {
    int layout;
    std::string text;
    bool labelledFormat =
        false; // the format lines in force are the labelled records' (the header writes them)
    long strings = 0, texts = 0; // written so far

    void Line(std::string_view line) {
        text += line;
        text += "\r\n";
    }
    // The format and order lines of labelled records (the stations') or of
    // unlabelled ones, written where the records change from one to the other,
    // so that every record is read by the layout it is written in.
    void Format(bool labelled) {
        if (labelled == labelledFormat) return;
        labelledFormat = labelled;
        if (labelled) {
            Line(layout == kGenioDouble ? "001,FORMAT(3D23.17,A4)" : "001,FORMAT(3F15.3,A4)");
            Line("003,ORDER,4=1,1,2,3,4");
        } else {
            Line(layout == kGenioDouble ? "001,FORMAT(3D23.17)" : "001,FORMAT(3F15.3)");
            Line("003,ORDER,4=1,1,2,3");
        }
    }
    // One coordinate record from an "X,Y,Z" text ("" for the closing 0, 0, 0).
    void Record(std::string_view xyz, std::string_view label) {
        AppendGenioXYZ(text, xyz, label, layout);
        text += "\r\n";
    }
    static std::string Rounded(const cadengine::Point3& p) {
        return vb::NumberText(vb::RoundHalfAway(p.x, 3)) + "," + vb::NumberText(vb::RoundHalfAway(p.y, 3)) +
               "," + vb::NumberText(vb::RoundHalfAway(p.z, 3));
    }
    void Polyline(const cadengine::PolylineEntity& polyline) {
        for (const cadengine::Vertex& v : polyline.vertices) Record(Rounded(v.point), "");
        if (polyline.IsClosed() && !polyline.vertices.empty()) {
            const cadengine::Point3 &first = polyline.vertices.front().point,
                                    &last = polyline.vertices.back().point;
            if (first.x != last.x || first.y != last.y || first.z != last.z) Record(Rounded(first), "");
        }
    }
    void Texts(const cadengine::Document* drawing) {
        if (!drawing) return;
        bool first = true;
        for (const auto& entity : drawing->Model().entities) {
            const auto* text = entity ? cadengine::As<const cadengine::TextEntity>(entity.get()) : nullptr;
            if (!text || !text->visible) continue;
            if (first) Line(GenioTextFormatLine(layout)), first = false;
            ++texts;
            for (const std::string& line : GenioTextLines(text->text, text->insertion.x, text->insertion.y,
                                                          text->height, text->rotation, layout))
                Line(line);
        }
    }
};

bool frmExports::exportGENIOfile(const std::string& file, int layout) {
    return vn::Guarded("exportGENIOfile", 1856, [&] {
        loadGenioSettings();
        const cadengine::Document* drawing = services_.drawing ? services_.drawing() : nullptr;

        GenioWriter out{layout, {}, false, 0, 0};
        const std::string name = vb::UCase(Qivutils::GetFileTitle(file));
        out.Line("delete," + name);
        out.Line("create," + name);
        out.Line("genio," + name);
        out.Format(true);

        const OrlithGrid& feat = grids_.gridFeat;
        const OrlithGrid& raw = grids_.gridRAW;
        const int modelCol = feat.Columns().Index("Model"), handleCol = feat.Columns().Index("Handle");
        out.text.reserve(static_cast<std::size_t>(feat.Rows()) * kBytesPerLine);
        const int rawCol = feat.Columns().Index("Raw"), idCol = feat.Columns().Index("ID"),
                  xyzCol = raw.Columns().Index("373839");
        const int rawIdCol = raw.Columns().Index("5");
        const int methodCol = feat.Columns().Index("Method");
        GeneratedSymbols symbols(grids_.gridDepends.VSFlexgrid());
        std::string feature, prefix;
        long stringNumber = 0;
        bool station = false, stringOpen = false;
        for (int row = feat.FixedRows(); row < feat.Rows(); ++row) {
            const int level = feat.RowOutlineLevel(row);
            if (level < kStringLevel) {
                feature.clear();
                continue;
            }
            if (level == kStringLevel) {
                if (feature.empty()) {
                    feature = feat.TextMatrix(row, 0);
                    prefix = GetGenioLabelPrefix(feature);
                    stringNumber = 0;
                }
                if (stringOpen) out.Record("", ""); // the previous string's closing record
                stringOpen = true;
                ++stringNumber;
                ++out.strings;
                station = feature == "STATION";
                out.Format(station);
                if (station) {
                    out.Line("080,PSSA,SSTA,5=0.0,6=0.0,7704");
                } else {
                    // A point feature's strings carry its name alone (up to four
                    // characters): a string number would read back as part of
                    // the name ("PEG1" for PEG).
                    const bool pointFeature = modelCol >= 0 && feat.TextMatrix(row, modelCol) == "P";
                    const std::string label = pointFeature && !HasGenioMapping(feature)
                                                  ? prefix
                                                  : MakeGenioStringLabel(prefix, stringNumber);
                    out.Line("080," + label + ",5=0.0,6=0.0,7703");
                }
                const std::string handle = handleCol >= 0 ? feat.TextMatrix(row, handleCol) : std::string();
                const bool drawn = !handle.empty() && feat.TextMatrix(row, modelCol) != "P";
                if (drawn) {
                    if (cadengine::Entity* entity = drawing ? drawing->FindByHandle(handle) : nullptr) {
                        const auto* polyline = cadengine::As<const cadengine::PolylineEntity>(entity);
                        if (!polyline)
                            throw std::runtime_error("The string " + handle + " of " + feature +
                                                     " is not drawn as a polyline");
                        out.Polyline(*polyline);
                    }
                    // Its points are not written: the drawn string stands for them.
                    while (row + 1 < feat.Rows() && feat.RowOutlineLevel(row + 1) > kStringLevel) ++row;
                }
                continue;
            }
            const std::string_view methodText =
                methodCol >= 0 ? feat.VSFlexgrid().TextView(row, methodCol) : std::string_view();
            if (const int method = methodText.empty() ? 0 : vb::ClampedInt(vb::Val(methodText));
                SymbolPointCount(method) > 0) {
                // The symbol's insertion point stands for the points it was drawn from.
                const std::string handle = handleCol >= 0 ? feat.TextMatrix(row, handleCol) : std::string();
                if (const auto at = symbols.InsertionOf(handle, method, drawing))
                    out.Record(GenioWriter::Rounded(*at), "");
                for (int other = 1; other < SymbolPointCount(method) && row + 1 < feat.Rows() &&
                                    feat.RowOutlineLevel(row + 1) == kPointLevel;
                     ++other)
                    ++row;
                continue;
            }
            const int rawRow = LiveRawRow(feat, raw, row, rawCol, rawIdCol);
            if (rawRow == 0 || xyzCol < 0) continue;
            // A shot without coordinates would read as 0,0,0: the record that ends a string.
            const std::string_view xyz = raw.VSFlexgrid().TextView(rawRow, xyzCol);
            if (xyz.empty()) continue;
            out.Record(xyz, station ? feat.VSFlexgrid().TextView(row, idCol) : std::string_view());
        }
        if (stringOpen) out.Record("", "");
        out.Texts(drawing);
        if (out.strings == 0 && out.texts == 0)
            RefuseNothingToExport("the project has no strings or texts", file);
        written_ = out.strings;
        out.Line("999");
        out.Line("fini");
        return WriteExportFile(file, out.text);
    });
}

} // namespace vn::exchange
