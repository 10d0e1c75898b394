/*
 * Brings missing field codes into a feature library by two routes, both asking MyGetFeature
 * whether a code already parses. One walks another library's grid, where code rows follow their
 * section row, and copies cells across; the other has only code texts and passes a name and type
 * to ExternalFeatureAdd. Codes are handled one at a time, each tested after the additions made for
 * those before it.
 */
#include "LibraryAdditions.h"

#include "FeatureDefinition.h"
#include "core/VnError.h"
#include "frmLib.h"
#include "modMyGetFeature.h"
#include "platform/grid/Grid.h"

namespace survey {

namespace {

constexpr int kLibrarySectionLevel = 1, kLibraryCodeLevel = 2;

// The code without digits, ":" and brackets (a feature name of its letters).
std::string CodeLetters(const std::string& code) {
    std::string kept;
    // ':' comes straight after '9' in ASCII, so one range covers both: "A1:(2)" gives "A".
    for (char c : code)
        if (!(c >= '0' && c <= ':') && c != '(' && c != ')') kept += c;
    return kept;
}

// The target's columns before LibDescription stay as they are, and the narrower grid sets the end.
void CopyLibraryCells(const vn::grid::Grid& from, int fromRow, vn::grid::Grid& to, int toRow) {
    for (int col = LibDescription; col < from.Cols() && col < to.Cols(); ++col)
        to.SetTextMatrix(toRow, col, std::string(from.TextView(fromRow, col)));
}

} // namespace

// A parse that succeeds without giving a feature name still counts as unknown.
bool IsKnownFieldCode(const frmLib& library, const std::string& code) {
    FeatureDefinition definition;
    modMyGetFeature::ResetFeature(definition);
    std::string parsed = code;
    return modMyGetFeature::MyGetFeature(library.Table(), parsed, definition) && !definition.Name.empty();
}

std::vector<std::string> AddFeaturesOfOtherLibrary(frmLib& library, const vn::grid::Grid& other) {
    return vn::Guarded("AddFeaturesOfOtherLibrary", 1594, [&] {
        std::vector<std::string> added;
        for (int section = 1; section < other.Rows(); ++section) {
            if (other.Outline().Level(section) != kLibrarySectionLevel) continue;
            const std::string name(other.TextView(section, LibName));
            // Stops at the first row of another level; the outer loop then passes over these code
            // rows, since it acts on section rows alone.
            for (int code = section + 1;
                 code < other.Rows() && other.Outline().Level(code) == kLibraryCodeLevel; ++code) {
                const std::string text(other.TextView(code, LibName));
                if (text.empty() || IsKnownFieldCode(library, text)) continue;
                // Must be asked before FindSection, which yields a row even for a name the table
                // lacked. Only a new section takes the other library's cells; an existing one
                // keeps its own.
                const bool had = library.Table().Find(name) >= 0;
                const vn::grid::GridNode target = library.FindSection(name);
                if (!had) CopyLibraryCells(other, section, library.gridLib, target.Row());
                CopyLibraryCells(other, code, library.gridLib, library.AddToSection(target, text).Row());
                added.push_back(text);
            }
        }
        return added;
    });
}

void AddDefaultFeatures(frmLib& library, const std::vector<std::string>& codes) {
    vn::Guarded("AddDefaultSectionsForUnknownCodes", 1552, [&] {
        for (const std::string& original : codes) {
            if (original.empty()) continue;
            std::string code = original;
            FeatureDefinition definition;
            modMyGetFeature::ResetFeature(definition);
            if (modMyGetFeature::MyGetFeature(library.Table(), code, definition)) {
                if (!definition.FeatureType.empty())
                    library.ExternalFeatureAdd(definition.Name, definition.FeatureType);
                continue;
            }
            // A failed parse can leave text in StringNumber alone; it becomes the name.
            if (definition.Name.empty()) {
                definition.Name = definition.StringNumber;
                definition.StringNumber.clear();
            }
            // The search starts at the second character, so a leading digit does not count: "W3"
            // becomes "W" with type "1", while "3W" stays. A type already found is kept.
            if (definition.FeatureType.empty() && library.GetLibGlobal(GlobalNumberingStyle) == "1" &&
                definition.Name.size() > 1 &&
                definition.Name.find_first_of("0123456789(", 1) != std::string::npos) {
                definition.Name = CodeLetters(original);
                definition.FeatureType = "1";
            }
            library.ExternalFeatureAdd(definition.Name, definition.FeatureType);
        }
    });
}

} // namespace survey
