/*
 * Writes the members of an old library set into the open library through its grids.
 * ImportOldLibrary runs the steps in a fixed order: styles, annotation sets and symbols come
 * before the features, because a feature looks up its symbol and set by number and a set's items
 * look up style names by number. Field codes come last and may alter rows the features have made.
 * The lookup lists and the notes live in the object for one import. Visualisation rows go to the
 * section MakeCurrent chose last, so a section must be selected before its rows are written.
 */
#include "OldLibraryImport.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/ShellServices.h"
#include "platform/cadengine/BlockFiles.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/profile/FileContents.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/registry/RegistrySettings.h"
#include "survey/LibraryStyles.h"
#include "survey/frmLib.h"

#include <filesystem>

namespace vn::exchange {

namespace fs = std::filesystem;
using namespace oldlib;

namespace {

constexpr const char* kOldProgramKey = "Software\\brantmoor\\varnel\\";

// The member of the set with another extension, found in any case.
std::string MemberPath(const std::string& file, const std::string& extension) {
    // The dot is looked for in the file name alone, so a dot in a folder name is not cut: for
    // "lib.v1/style.fnt" the 4 characters ".fnt" go and "lib.v1/style" is kept. A name without a
    // dot loses nothing and just gains the extension.
    const std::string name = Qivutils::GetFileName(file);
    const std::size_t dot = name.rfind('.');
    const std::string base = file.substr(0, file.size() - (dot == std::string::npos ? 0 : name.size() - dot));
    return Qivutils::ResolveFileName(base + "." + extension);
}

// A file that cannot be read gives no lines, the same as an empty one, so callers test FileHasData
// first where the difference matters.
std::vector<std::string> LinesOf(const std::string& path) {
    const auto bytes = vn::files::ReadWholeFile(path);
    return bytes ? vn::files::SplitLines(*bytes) : std::vector<std::string>();
}

// A name from a file that becomes a file name: no folder parts, no "." or "..".
bool IsSafeFileName(const std::string& name) {
    // Control characters are refused along with the separators. The loop reads unsigned chars so
    // that bytes above 127, as in accented names, do not count as negative and fall under the
    // limit of 32.
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c < 32 || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

// Replaces every point, those inside field tokens too: "$Gir1.2$" goes into the library as
// "$Gir1,2$".
std::string WithCommas(std::string text) {
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

} // namespace

std::string OldSymbolSizeText(const std::string& userSettingsFile) {
    // An empty name is turned away before it is resolved to a path, so an unset name and a missing
    // or empty file both end in an empty size text.
    if (userSettingsFile.empty() || !Qivutils::FileHasData(Qivutils::ResolveFileName(userSettingsFile)))
        return {};
    const std::string file = Qivutils::ResolveFileName(userSettingsFile);
    std::string size = vn::profile::GetString(file, "OPTION", "txtPaperSymSize", "2");
    if (vn::profile::GetString(file, "OPTION", "chkFixSyms") == "1") size += "mm";
    return size;
}

std::string OldSymbolSizeText() {
    return OldSymbolSizeText(INIutils::GetRegString(vn::HKEY_CURRENT_USER, "userini", kOldProgramKey));
}

// The library is held by reference and must outlive this object.
OldLibraryImport::OldLibraryImport(frmLib& lib, OldLibrarySettings settings)
    : lib_(lib), settings_(std::move(settings)) {}

void OldLibraryImport::ImportOldLibrary(const std::string& file, bool isNew) {
    // The lists are filled by appending and read by index, so entries left from an earlier import
    // would shift the numbers of this one.
    notes_.lines.clear();
    annotationSets_.clear();
    importedStyles_.clear();
    try {
        vn::Guarded("ImportOldLibrary", 1700, [&] {
            // Checked before the library changes, so that a set without its
            // feature list leaves the library the user had.
            const std::string txt = MemberPath(file, "txt");
            if (!Qivutils::FileHasData(txt)) vn::Raise(53, "Error Opening " + txt);
            // A size that is set but empty still counts as given; the old settings are read only
            // when the option holds no value.
            symbolSize_ = settings_.symbolSize ? *settings_.symbolSize : OldSymbolSizeText();
            if (isNew) lib_.CreateNewLibrary();
            // The text-style table belongs to the globals row, so that row must be current before
            // the styles are written.
            lib_.MakeCurrent(0);
            const std::string fnt = MemberPath(file, "fnt");
            if (Qivutils::FileHasData(fnt)) importTextStyles(fnt);
            const std::string fan = MemberPath(file, "fan");
            if (Qivutils::FileHasData(fan))
                annotationSets_ = ReadAnnotationSets(LinesOf(fan), Qivutils::GetFileName(fan), notes_);
            // Sized for every symbol number a feature can hold (0 to 254), because importFeature
            // indexes the list without a test. Without a symbol file the entries stay empty.
            std::vector<std::string> symbols(kSymbolListSize);
            const std::string wsf = MemberPath(file, "wsf");
            if (Qivutils::FileHasData(wsf)) ImportOldWSF(wsf, symbols);
            for (const OldFeature& feature : ReadFeatures(LinesOf(txt), Qivutils::GetFileName(txt), notes_))
                importFeature(feature, symbols);
            // importFeature leaves the last feature's section current. Going back to the globals
            // here also covers the case where no field-code file is chosen and ImportOldFBS does
            // not run.
            lib_.MakeCurrent(0);
            std::string fbs = MemberPath(file, "fbs");
            if (!Qivutils::FileHasData(fbs)) fbs = chooseFieldCodeFile();
            if (!fbs.empty()) ImportOldFBS(fbs);
        });
    } catch (...) {
        // What was written before the failure stays in the library. The notes gathered so far are
        // shown before the error goes on to the caller.
        lib_.MakeCurrent(0);
        reportDropped();
        throw;
    }
    reportDropped();
}

void OldLibraryImport::importTextStyles(const std::string& path) {
    vn::grid::Grid& styles = lib_.grdTextStyles;
    if (styles.Rows() < 2) styles.AddItem(""); // the spare row new entries go into
    for (const OldTextStyle& style : ReadTextStyles(LinesOf(path), Qivutils::GetFileName(path), notes_)) {
        // The last row is the spare one: it is filled, then a new empty row is added, so the table
        // ends with a spare row again after each style.
        const int row = styles.Rows() - 1;
        // -1 is no colour number and is kept as it stands; other values become a palette index.
        const std::string colour = style.colour == -1 ? "-1" : std::to_string(PaletteIndexOf(style.colour));
        const std::string cells[] = {style.name, style.font, style.height, colour, "0"};
        for (int col = 0; col < 5; ++col) styles.SetTextMatrix(row, col, cells[col]);
        styles.AddItem("");
        importedStyles_.push_back(style.name);
    }
}

void OldLibraryImport::importFeature(const OldFeature& feature, const std::vector<std::string>& symbols) {
    const int row = lib_.FindSection(feature.name).Row();
    if (row == 0) { // the globals row holds settings, not a feature's cells
        notes_.lines.push_back("the feature \"" + feature.name +
                               "\" names the library's global settings; it was left out");
        return;
    }
    // AppendVisRow writes to the table of the current section, so without this the rows would land
    // in the section selected before.
    lib_.MakeCurrent(row);
    const int type = feature.type == OldFeatureType::String ? 1
                     : feature.type == OldFeatureType::Area ? 2
                                                            : 0;
    // The type is kept in two places, the library row and the current feature's field; both must
    // be set to the same number.
    lib_.gridLib.SetTextMatrix(row, 2, std::to_string(type));
    lib_.feature.cboFeatType = type;
    const std::string colour = std::to_string(PaletteIndexOf(feature.colour));
    // The symbol cell holds "title\name" when ImportOldWSF wrote a drawing for it, otherwise the
    // short name from the symbol file. Strings and areas get neither symbol nor size.
    if (feature.type == OldFeatureType::Point)
        AppendVisRow(lib_,
                     {std::string(LibraryStyles::kSymbolItem), colour, symbols[feature.symbol], symbolSize_});
    else
        AppendVisRow(lib_, {std::string(LibraryStyles::kLineItem), colour});
    addTextRows(feature.annotationSet);
}

void OldLibraryImport::addTextRows(int annotationSet) {
    // Set numbers count from 1, so set 3 is read at index 2. Zero, a negative number or one beyond
    // the sets read adds no rows.
    if (annotationSet < 1 || annotationSet > static_cast<int>(annotationSets_.size())) return;
    const AnnotationSet& set = annotationSets_[annotationSet - 1];
    for (const AnnotationItem& item : set.items) {
        // With 4 styles imported the last valid number is 3, so an item naming 4 is noted and left
        // out while the rest of its set goes on. When no style file was read, the list is empty
        // and this holds from number 0.
        if (item.style >= static_cast<int>(importedStyles_.size())) {
            notes_.lines.push_back("annotation set " + set.title + ": an item names text style " +
                                   std::to_string(item.style) +
                                   ", which the text-style file does not have; the item was left out");
            continue;
        }
        // Text rows use column 2 for the style name, 3 for the position letter and 5 for the text;
        // column 4 stays blank.
        AppendVisRow(lib_, {std::string(LibraryStyles::kTextItem), "0", importedStyles_[item.style],
                            std::string(1, item.position), "", WithCommas(item.text)});
    }
}

void AppendVisRow(frmLib& lib, const std::vector<std::string>& cells) {
    vn::grid::Grid& vis = lib.gridVis;
    // The table is widened when too narrow but not cut when wider. The row count is taken before
    // AddItem because it is then the index of the new row: with 5 rows the new one is row 5.
    if (vis.Cols() < LibraryStyles::kVisColumns) vis.SetCols(LibraryStyles::kVisColumns);
    const int row = vis.Rows();
    vis.AddItem("");
    for (std::size_t col = 0; col < cells.size(); ++col)
        vis.SetTextMatrix(row, static_cast<int>(col), cells[col]);
}

void OldLibraryImport::ImportOldWSF(const std::string& path, std::vector<std::string>& symbols) {
    vn::Guarded("ImportOldWSF", 1701, [&] {
        std::string error;
        const auto bytes = vn::files::ReadWholeFile(path, &error);
        if (!bytes) vn::Raise(53, "Error Opening " + path + ": " + error);
        const std::vector<OldSymbol> read = ReadSymbols(*bytes, Qivutils::GetFileName(path), notes_);
        // The list grows for a file with more symbols than it has entries, so symbols[k] is valid
        // below. It is not shortened, and entries past the file's last symbol keep their value.
        if (symbols.size() < read.size()) symbols.resize(read.size());
        cadengine::Document drawing;
        for (std::size_t k = 0; k < read.size(); ++k) {
            // The short name stands until the drawing is written. A symbol that is unreadable, a
            // dot, badly named or not written therefore keeps it.
            symbols[k] = read[k].name;
            // Blocks are named by symbol number, so two symbols with the same name do not collide
            // in the shared drawing. The write loop below builds the same name again to find its
            // block.
            cadengine::Block& block =
                drawing.Tables().AddBlock("OLDSYMBOL" + std::to_string(k), {0.0, 0.0, 0.0});
            for (const auto& vertices : read[k].polylines) {
                auto polyline = drawing.NewEntity<cadengine::PolylineEntity>();
                for (const SymbolVertex& v : vertices) polyline->vertices.push_back({{v.x, v.y, 0.0}, 0.0});
                // The symbol records carry no colour of their own, so the lines take that of their
                // layer.
                polyline->colour = cadengine::kColourByLayer;
                drawing.Add(std::move(polyline), &block.entities);
            }
        }
        const std::string title = Qivutils::GetFileTitle(path);
        const std::string& symbolsFolder = settings_.symbolsFolder.empty()
                                               ? vn::App().UserSettings.strSymbolsFolder
                                               : settings_.symbolsFolder;
        // With an empty folder the path below would be relative and the drawings would land in the
        // current directory.
        if (symbolsFolder.empty()) vn::Raise(1701, "no symbols folder is set for the symbols of " + path);
        const fs::path folder = fs::path(symbolsFolder) / title;
        fs::create_directories(folder);
        const std::string names = MemberPath(path, "wsd");
        for (std::size_t k = 0; k < read.size(); ++k) {
            // Unreadable symbols are already in the notes from ReadSymbols, and dots are skipped
            // without a note.
            if (!read[k].readable || IsDotSymbol(read[k])) continue;
            // Long names are keyed by the symbol's number in the file; a symbol without an entry
            // uses its short name. The result comes from a file either way, so it is tested before
            // it becomes part of a path.
            std::string name = vn::profile::GetString(names, "SYMNAMES", std::to_string(k), read[k].name);
            if (!IsSafeFileName(name)) {
                notes_.lines.push_back(Qivutils::GetFileName(path) + ": symbol " + std::to_string(k) +
                                       " name \"" + name +
                                       "\" cannot be a file name; the symbol was not written");
                continue;
            }
            const std::string file = (folder / (name + ".vdf")).string();
            if (cadengine::WriteBlockFile(drawing, "OLDSYMBOL" + std::to_string(k), {0.0, 0.0, 0.0}, file))
                symbols[k] = title + "\\" + name;
        }
    });
}

void OldLibraryImport::ImportOldFBS(const std::string& path) {
    vn::Guarded("ImportOldFBS", 1702, [&] {
        if (!Qivutils::FileHasData(path)) vn::Raise(53, "Error Opening " + path);
        lib_.MakeCurrent(0);
        vn::grid::Grid& table = lib_.gridLib;
        for (const OldFieldCode& code : ReadFieldCodes(LinesOf(path), Qivutils::GetFileName(path), notes_)) {
            // The section is found anew for each code, so the codes of one feature need not stand
            // together in the file.
            const vn::grid::GridNode section = lib_.FindSection(code.section);
            const int row = lib_.AddToSection(section, code.code).Row();
            table.SetRowData(row, vn::grid::GridValue(code.code));
            if (const auto cell = CellForOldMode(code.mode))
                table.SetTextMatrix(row, cell->first, cell->second);
            // Dimensions 0, 1 and 2 go to columns 6, 7 and 8. They are written after the mode's
            // cell, so a dimension wins where both name the same column.
            for (int d = 0; d < 3; ++d)
                if (!code.dimensions[d].empty()) table.SetTextMatrix(row, 6 + d, code.dimensions[d]);
            // The globals row is no feature and has no symbol to change. The call makes the
            // feature's section current, which is why the globals are selected again after the
            // loop.
            if (code.mode == 2 && section.Row() != 0) applyTreeSymbols(section.Row());
        }
        lib_.MakeCurrent(0);
    });
}

// A tree code: the feature's first symbol shows the spread, and a circle the girth.
void OldLibraryImport::applyTreeSymbols(int sectionRow) {
    lib_.MakeCurrent(sectionRow);
    vn::grid::Grid& vis = lib_.gridVis;
    // A table with just its heading row is left as it is, without a girth circle.
    if (vis.Rows() <= 1) return;
    const int symbolRow = vis.FindRow(LibraryStyles::kSymbolItem, 1, 0, true);
    // A circle is passed over so that its girth is not replaced by the spread. For a feature with
    // line rows alone, the first tree code adds the circle, and a second one finds that circle as
    // the first symbol.
    if (symbolRow >= 1 && !vb::EqualsNoCase(vis.TextMatrix(symbolRow, 2), "circle"))
        vis.SetTextMatrix(symbolRow, 3, "Spr:");
    // Looking for "Gir:" in the size column first keeps several tree codes of one feature from
    // adding a circle each.
    if (vis.FindRow("Gir:", 1, 3, true) < 1)
        AppendVisRow(lib_, {std::string(LibraryStyles::kSymbolItem), "18", "circle", "Gir:"});
}

std::string OldLibraryImport::chooseFieldCodeFile() const {
    // A function from the settings goes before the program's dialog. Without a shell the answer is
    // empty, which the import takes as a cancelled choice.
    if (settings_.chooseFieldCodeFile) return settings_.chooseFieldCodeFile();
    ShellServices* shell = vn::App().pShell;
    return shell ? shell->SelectFile("FBSFILE", true, "FEATURELIB") : std::string();
}

void OldLibraryImport::reportDropped() const {
    // Each note is logged on its own line, while the user gets them joined in a single message.
    if (notes_.lines.empty()) return;
    std::string text = "Parts of the library files could not be read and were left out:";
    for (const std::string& line : notes_.lines) {
        INIutils::WriteLog(std::string_view("ImportOldLibrary: " + line));
        text += "\r\n" + line;
    }
    VN5::ShowMessage(text, vb::OKOnly + vb::Exclamation, vn::kProgramTitle);
}

} // namespace vn::exchange
