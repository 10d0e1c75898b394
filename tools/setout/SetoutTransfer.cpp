/*
 * Carries the setting-out list out of the program in three separate ways. ConvertSetoutFile works
 * from a saved grid file, such as the one SaveSetoutGrid writes, and takes its export mode from
 * the path's extension, which ExportFilter and WithChosenTypeExtension help to settle.
 * SendToLinkEngine and WriteDeviceFiles read the grid directly. SendToLinkEngine reports a missing
 * engine or connection in its returned text, while ConvertSetoutFile refuses the command.
 */
#include "SetoutTransfer.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/SharedUtils.h"
#include "core/VbNumber.h"
#include "exchange/ExportSupport.h"
#include "exchange/FileTypes.h"
#include "exchange/LoadedLibraries.h"
#include "exchange/TrimLink.h"
#include "importer/DVN5FileImporter.h"
#include "platform/cadengine/DrawingFiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace vn::setout {

namespace {

// Empty parts in the middle are kept, but a separator at the very end adds none: a||b| gives a, an
// empty part and b. Empty text gives no parts.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

} // namespace

std::string ExportFilter(const std::string& fileTypes) {
    if (fileTypes.empty()) return "Nikon 400|*.400|Nikon 500/700|*.xyz|Geodi Area|*.are";
    std::string filter;
    for (const std::string& entry : Split(fileTypes, '|')) {
        if (entry.empty()) break;
        const std::vector<std::string> f = Split(entry, '\t');
        const std::string extension = f.empty() ? "" : f[0];
        const std::string description = f.size() > 2 ? f[2] : "";
        // An entry with extension xyz and name Nikon adds |Nikon (*.xyz)|*.xyz, and the first bar
        // is cut off at the end.
        filter += "|" + description + " (*." + extension + ")|*." + extension;
    }
    return (filter.empty() ? filter : filter.substr(1)) + "|All Files (*.*)|*.*";
}

std::string WithChosenTypeExtension(const std::string& path, const std::string& filter, int filterIndex) {
    if (path.empty() || !Qivutils::GetExtension(Qivutils::GetFileName(path)).empty()) return path;
    const std::vector<std::string> parts = Split(filter, '|');
    // Names and patterns alternate, so type 1 has its pattern at index 1, type 2 at 3 and type 3
    // at 5. An index below 1 counts as 1; one past the list leaves the path as it is.
    const size_t patterns = 2 * static_cast<size_t>(std::max(filterIndex, 1)) - 1;
    if (patterns >= parts.size()) return path;
    // Where a type has several patterns joined by semicolons, the first decides. The pattern *.*
    // yields the extension *, which the wildcard test below turns away.
    const std::string first = parts[patterns].substr(0, parts[patterns].find(';'));
    const std::string extension = first.starts_with("*.") ? first.substr(2) : std::string();
    if (extension.empty() || extension.find_first_of("*?") != std::string::npos) return path;
    return path + "." + extension;
}

std::string SaveSetoutGrid(const SetoutList& list, const std::string& workFolder) {
    const std::string path = (std::filesystem::path(workFolder) / "setout.grd").string();
    list.grid.SaveGrid(path);
    return path;
}

void ConvertSetoutFile(const std::string& gridFile, const std::string& path, int points) {
    const std::string extension = vb::LCase(Qivutils::GetExtension(path));
    const std::int32_t mode =
        VN5::ReadFileMode(VN5::GetVN5ImporterMode(extension, VN5::kExportDirection)).mode;
    if (mode == 0)
        RefuseInput("No setting-out export format is set up for \"." + extension +
                        "\" files (the extension has no export mode): " + path + " was not written",
                    kInputRefused, "ConvertSetoutFile");
    bool converted = true;
    const exchange::BesideResult result =
        exchange::WriteBesideThenPlace(path, [&](const std::string& beside) {
            exchange::ImporterControl importer = exchange::CreateImporterControl();
            std::string target = beside;
            std::int32_t exportMode = mode;
            converted = importer->ConvertFile(gridFile, target, exportMode);
        });
    // Tested before the empty case, so a failed conversion of an empty list is refused and not
    // written as an empty file.
    if (!converted) exchange::RefuseUnwritten(path); // the importer has told the user why
    // An empty list is written as the empty file it gives; points that gave
    // nothing are a format that writes no setting-out data.
    if (result == exchange::BesideResult::Empty && points == 0) {
        exchange::WriteExportFile(path, "");
        return;
    }
    if (result != exchange::BesideResult::Placed)
        RefuseInput("The export mode " + std::to_string(mode) + " of \"." + extension +
                        "\" files wrote no setting-out data: " + path + " was not written",
                    kInputRefused, "ConvertSetoutFile");
}

std::string SendToLinkEngine(const SetoutList& list, std::int64_t ownerWindow) {
    if (list.DataRows() == 0) return {};
    std::unique_ptr<TrimLink> engine = CreateTrimLink();
    if (!engine) return "The Trimble Link Engine is not installed on this system: no points were sent";
    // A result of 0 means no connection: the function leaves before BeginPoints, and the
    // unique_ptr releases the engine.
    if (engine->Connect(ownerWindow, TrimLinkKind::Points, App().strMyData, "Varnel5", 0) == 0)
        return "The Trimble Link Engine did not connect: no points were sent";
    const auto& g = list.grid;
    engine->BeginPoints();
    // Starts at 1 to pass over the header. Northing is handed over before easting, the reverse of
    // the grid's column order.
    for (int r = 1; r < g.Rows(); ++r)
        engine->AddPoint(g.TextMatrix(r, ColId), vb::Val(g.TextView(r, ColN)), vb::Val(g.TextView(r, ColE)),
                         vb::Val(g.TextView(r, ColZ)), g.TextMatrix(r, ColFeature));
    engine->EndPoints();
    engine->ClosePoints();
    return std::to_string(list.DataRows()) + " points sent to the Trimble Link Engine";
}

std::vector<PairedDevice> PairedDevices(const std::string& partners, const std::string& documentsFolder) {
    std::vector<PairedDevice> devices;
    for (const std::string& entry : Split(partners, '|')) {
        const size_t equals = entry.find('=');
        // Skips an entry without an equals sign, a name or a folder. The split is at the first
        // equals sign, so the folder may contain more of them. Tablet=Sync gives the device Tablet
        // with Sync under the documents folder.
        if (equals == std::string::npos || equals == 0 || equals + 1 == entry.size()) continue;
        std::filesystem::path folder = entry.substr(equals + 1);
        if (folder.is_relative()) folder = std::filesystem::path(documentsFolder) / folder;
        devices.push_back({entry.substr(0, equals), folder.string()});
    }
    return devices;
}

std::string DocumentsFolder() {
    const char* home = std::getenv("HOME");
    // Without HOME the result is Documents under the current folder.
    return (std::filesystem::path(home ? home : ".") / "Documents").string();
}

std::string WriteDeviceFiles(const SetoutList& list, const PairedDevice& device,
                             const std::string& projectFile, const cadengine::Document* drawing) {
    std::error_code ignored;
    // A failure is not reported here; it shows when the text file is written into the folder.
    std::filesystem::create_directories(device.folder, ignored);
    const std::string name =
        projectFile.empty() ? std::string("Setout") : std::filesystem::path(projectFile).filename().string();
    const std::string base = (std::filesystem::path(device.folder) / name).string();
    // A project's extension is swapped, so Site.abc gives Site.txt. The bare name Setout gets .txt
    // first, which gives ChangeExtension an extension to replace.
    const std::string textFile = INIutils::ChangeExtension(projectFile.empty() ? base + ".txt" : base, "txt");
    std::string text;
    const auto& g = list.grid;
    for (int r = 0; r < g.Rows(); ++r) {
        for (int c = 0; c < g.Cols(); ++c) {
            if (c) text += ',';
            text += g.TextView(r, c);
        }
        text += "\r\n";
    }
    Qivutils::WriteUserFile(textFile, text);
    // Comes after the text file, so a refusal there means the drawing is not saved either. A null
    // drawing leaves the text file alone.
    if (drawing) cadengine::SaveDrawing(*drawing, INIutils::ChangeExtension(textFile, "dxf"));
    return textFile;
}

} // namespace vn::setout
