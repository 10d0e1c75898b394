#pragma once
// The previous version's library set into the current feature library: the
// text styles ("fnt") into the text-style table of "Global Settings", features
// ("txt") with their type and visualisation rows (a line row for strings and
// areas, a symbol row for points, a text row per item of the feature's
// annotation set from "fan"), symbols ("wsf", long names from "wsd") written as
// ".vdf" drawing files in a folder of the symbols folder named after the "wsf"
// file, and field codes ("fbs") with the library cells their old modes set.
//
// Lines and symbols that cannot be read are left out, each named with its file
// and line (or symbol number) in the program log and in one message at the
// end; every sound line is imported. A missing or empty "txt" file, or a
// missing "fbs" file whose choice the user cancels, ends the import with what
// was imported before it kept.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OldLibraryFormats.h"

class frmLib;

namespace vn::exchange {

// Each member left empty takes the program's own at the time of the import.
struct OldLibrarySettings {
    // The symbols folder; a folder named after the "wsf" file is made in it.
    std::string symbolsFolder;
    // The size text of imported symbol rows (the previous version's user
    // settings: its paper symbol size, with "mm" when symbols had a fixed size).
    std::optional<std::string> symbolSize;
    // Asked for a field-code file when the set has none; "" when cancelled.
    // The program's file dialog of kind "FBSFILE" by default.
    std::function<std::string()> chooseFieldCodeFile;
};

// The symbol size text from the previous version's user settings file: [OPTION]
// txtPaperSymSize (default "2"), followed by "mm" when [OPTION] chkFixSyms is
// "1"; "" when there is no such file.
std::string OldSymbolSizeText(const std::string& userSettingsFile);
// The same, the file found through the registry value "userini" of the
// previous version's program key.
std::string OldSymbolSizeText();

// Appends a row to the visualisation table the library window shows (gridVis),
// its cells from column 0.
void AppendVisRow(frmLib& lib, const std::vector<std::string>& cells);

class OldLibraryImport {
public:
    OldLibraryImport(frmLib& lib, OldLibrarySettings settings);

    // One file of the set (its extension is replaced for each member); isNew
    // starts from a new default library. Error 1700.
    void ImportOldLibrary(const std::string& file, bool isNew);
    // Writes the symbols as drawing files; each list entry becomes the symbol's
    // path from the symbols folder ("<wsf title>\<name>"). Error 1701.
    void ImportOldWSF(const std::string& path, std::vector<std::string>& symbols);
    // The field codes into their sections. Error 1702.
    void ImportOldFBS(const std::string& path);

    // What the last import left out, one text each.
    const std::vector<std::string>& Dropped() const { return notes_.lines; }

private:
    void importTextStyles(const std::string& path);
    void importFeature(const oldlib::OldFeature& feature, const std::vector<std::string>& symbols);
    void addTextRows(int annotationSet);
    void applyTreeSymbols(int sectionRow);
    void reportDropped() const;
    std::string chooseFieldCodeFile() const;

    frmLib& lib_;
    OldLibrarySettings settings_;
    oldlib::DroppedNotes notes_;
    std::vector<oldlib::AnnotationSet> annotationSets_;
    std::vector<std::string> importedStyles_; // names of the "fnt" styles, by number
    std::string symbolSize_;                  // the size text of this import
};

} // namespace vn::exchange
