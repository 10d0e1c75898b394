/*
 * Recolours entities across a tree of symbol drawings and counts what was done.
 * ChangeSymbolColours checks the command text before a drawing is opened, then UpdateSymbolColours
 * starts the recursion, which handles a folder's own drawings before its sub-folders. One
 * SymbolRecolouring is passed by reference through the whole walk, so its totals cover the tree. A
 * drawing that throws is reported through feedback and the walk goes on.
 */
#include "SymbolColours.h"

#include "core/Messages.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

namespace vn::shell {

namespace fs = std::filesystem;

namespace {

bool IsSymbolDrawing(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::toupper);
    return extension == ".VDF";
}

// The folder's entries of one kind, in name order.
std::vector<fs::path> Entries(const fs::path& folder, bool folders) {
    std::vector<fs::path> entries;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (folders ? entry.is_directory() : entry.is_regular_file() && IsSymbolDrawing(entry.path()))
            entries.push_back(entry.path());
    // Directory iteration has no set order; sorting makes the work and its feedback follow the
    // same order on each run.
    std::sort(entries.begin(), entries.end());
    return entries;
}

void Recolour(const fs::path& file, int from, int to, SymbolRecolouring& done,
              const std::function<void(const std::string&)>& feedback) {
    try {
        cadengine::Document symbol;
        cadengine::OpenDrawing(symbol, file.string());
        int changed = 0;
        for (const auto& e : symbol.Model().entities)
            if (e->colour == from) e->colour = to, ++changed;
        cadengine::SaveDrawing(symbol, file.string());
        // Counted only once the save has returned, so a drawing that throws adds to neither total.
        ++done.drawings;
        done.entities += changed;
    } catch (const std::exception& e) {
        feedback("Symbol drawing " + file.string() + " left as it was: " + e.what());
    }
}

void RecolourFolder(const fs::path& folder, int from, int to, SymbolRecolouring& done,
                    const std::function<void(const std::string&)>& feedback) {
    for (const fs::path& file : Entries(folder, false)) Recolour(file, from, to, done, feedback);
    for (const fs::path& sub : Entries(folder, true)) RecolourFolder(sub, from, to, done, feedback);
}

bool ColourIndex(const std::string& text, int& colour) {
    const std::optional<double> value = vb::ParseNumber(text);
    // The round trip through int refuses fractions: "7.5" becomes 7, which differs from 7.5. Both
    // ends pass, so 0 and 256 are taken and 257 is not.
    if (!value || *value != double(int(*value)) || *value < 0 || *value > 256) return false;
    colour = int(*value);
    return true;
}

} // namespace

SymbolRecolouring UpdateSymbolColours(const std::string& folder, int from, int to,
                                      const std::function<void(const std::string&)>& feedback) {
    SymbolRecolouring done;
    RecolourFolder(folder, from, to, done, feedback);
    return done;
}

void ChangeSymbolColours(const std::string& argument,
                         const std::function<void(const std::string&)>& feedback) {
    std::vector<std::string> fields;
    std::istringstream in(argument);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    int from = 0, to = 0;
    // The size test comes first because fields 1 and 2 may not exist; fields after the third are
    // ignored.
    if (fields.size() < 3 || !ColourIndex(fields[1], from) || !ColourIndex(fields[2], to))
        vn::RefuseInput(
            "updatesymcolours needs <folder>,<from colour>,<to colour> (whole numbers 0 to 256): \"" +
            argument + "\"; nothing changed");
    if (!fs::is_directory(fields[0])) vn::RefuseInput("No folder " + fields[0] + "; nothing changed");
    const SymbolRecolouring done = UpdateSymbolColours(fields[0], from, to, feedback);
    feedback(std::to_string(done.entities) + " entities recoloured in " + std::to_string(done.drawings) +
             " symbol drawings");
}

} // namespace vn::shell
