#pragma once
// Where the setting-out list goes: an instrument or controller file written by
// the importer control in the mode of the chosen extension, the points sent one
// by one through the data-transfer engine, or a text file and the drawing as
// DXF in the synchronisation folder of a paired field handheld.
//
// Field handhelds: Linux has no device partnerships. The paired devices are the
// settings' list [LM80] "Partners": entries "<display name>=<folder>" separated
// by "|"; a relative folder lies under the user's documents folder.
#include "SetoutList.h"

#include <functional>
#include <string>
#include <vector>

namespace cadengine {
class Document;
}

namespace vn::setout {

// The save dialog's filter over the user's export table ("extension<TAB>mode
// <TAB>name" rows joined by "|"): its types then "All Files", or the three
// default types alone when the table is empty. "|"-separated, as the file
// dialogs of the program take it.
std::string ExportFilter(const std::string& fileTypes);

// The export file as chosen in the dialog: a name typed without extension
// takes the extension of the file type chosen (filterIndex from 1, as the
// dialog counts its types); a name with one keeps it. "All Files" adds none.
std::string WithChosenTypeExtension(const std::string& path, const std::string& filter, int filterIndex);

// "<work folder>/setout.grd": the whole list in the grid file format.
std::string SaveSetoutGrid(const SetoutList& list, const std::string& workFolder);

// Writes the export file through the importer control in the export mode of
// the path's extension: made beside the path and put in place when it holds
// data (an empty list of points gives its empty file). An extension with no
// export mode, or a mode that writes nothing for the points, refuses the
// command with the reason (vn::CommandRefused), the earlier file kept.
void ConvertSetoutFile(const std::string& gridFile, const std::string& path, int points);

// Sends every point through the data-transfer engine. The answer says what
// happened: "" when there was nothing to send, else a line for the feedback.
std::string SendToLinkEngine(const SetoutList& list, std::int64_t ownerWindow);

struct PairedDevice {
    std::string name;
    std::string folder; // the synchronisation folder
};
std::vector<PairedDevice> PairedDevices(const std::string& partners, const std::string& documentsFolder);
// The user's documents folder ($HOME/Documents).
std::string DocumentsFolder();

// The device files: "<base>.txt" (the list, header included, cells joined by
// "," and rows ended by CR LF) and "<base>.dxf" (the drawing). The base name is
// the project file's name, "Setout" for a project never saved. Returns the
// text file's path. The text file is replaced whole: when it cannot be written
// the earlier one stays and the command is refused (Qivutils::WriteUserFile).
std::string WriteDeviceFiles(const SetoutList& list, const PairedDevice& device,
                             const std::string& projectFile, const cadengine::Document* drawing);

} // namespace vn::setout
