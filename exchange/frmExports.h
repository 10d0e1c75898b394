#pragma once
// The export procedures of the (never shown) export window: the coordinate
// export (SaveXYZ, exportXYZfile), the raw-data export (ExportRaw) routed by the
// target's extension through the importer control, the converter library or a
// conversion script, the Geodimeter job writer (SaveGeodimeter) and the GENIO
// export (SaveGENIO, exportGENIOfile).
//
// Every file these procedures write themselves is built whole and then put in
// place by a safe replacement: a folder that cannot be written or a disk that
// fills leaves any earlier file of that name whole, and the user is told so.
#include <functional>
#include <string>
#include <vector>

#include "LoadedLibraries.h"

class frmGrids;
namespace cadengine {
class Document;
}

namespace vn::exchange {

struct ExportServices {
    // The converter; the library QPLFileIn when null.
    RawConverter* converter = nullptr;
    // Makes the importer control; the library prjVN5FileImporter when empty.
    std::function<ImporterControl()> createImporter;
    // The drawing (GENIO's drawn strings and texts); empty or null: the export
    // has the survey points only.
    std::function<cadengine::Document*()> drawing;
    // Shows a written file; the text viewer when empty.
    std::function<void(const std::string& path)> showFile;
    // The GENIO export's save dialog (filter, folder key), which also offers
    // the export settings files; the plain save dialog when empty.
    std::function<std::string(const std::string& filter, const std::string& folderKey)> chooseGenioTarget;
};

// The chooser's filter over an export file-type table ("ext<TAB>mode<TAB>name"
// rows joined by "|"); forXYZ adds the XYZ entry when the table lacks one.
std::string ExportFilter(const std::string& fileTypes, bool forXYZ);

class frmExports {
public:
    explicit frmExports(frmGrids& grids, ExportServices services = {});

    // The coordinate export; an empty name lets the user choose; the feedback
    // says how many points went to the file. Error 1851.
    void SaveXYZ(std::string file);
    // Writes the coordinate file; false when nothing was written. No point to
    // write refuses the command (vn::CommandRefused), an earlier file kept. Error 1852.
    bool exportXYZfile(const std::string& file, bool exportAll);
    // The raw-data export; an empty name lets the user choose. Error 1853.
    void ExportRaw(std::string file);
    // The raw grid as a Geodimeter job; false when nothing was written. Error 1854.
    bool SaveGeodimeter(std::string file);
    // The GENIO export; an empty name lets the user choose; the feedback says
    // how many strings went to the file. Error 1855.
    void SaveGENIO(std::string file);
    // Writes the GENIO file in layout 1 or 2; false when nothing was written.
    // No string and no text refuses the command, an earlier file kept. Error 1856.
    bool exportGENIOfile(const std::string& file, int layout);
    // The label prefix of a feature's strings (settings file, else its name).
    std::string GetGenioLabelPrefix(const std::string& feature) const;
    // Whether the export settings file maps the feature to a label prefix.
    bool HasGenioMapping(const std::string& feature) const;

private:
    struct GenioWriter;
    ImporterControl importer();
    // The importer control writes target from source in the mode; its messages
    // name shownAs (the user's file) where they name target.
    bool convertFile(const std::string& source, const std::string& target, int mode,
                     const std::string& shownAs);
    std::string saveRawGridToWorkFolder();
    void exportRawThroughScript(const std::string& file, const std::string& script);
    // Has write make the target's file beside it and puts it in place; refuses
    // the command, naming the writer, when it left nothing or an empty file.
    void placeWritten(const std::string& file, const std::string& writer,
                      const std::function<void(const std::string&)>& write);
    void loadGenioSettings();
    void show(const std::string& path);

    frmGrids& grids_;
    ExportServices services_;
    std::vector<std::vector<std::string>> genioSettings_; // the scratch table of GENIO prefixes
    long written_ = 0;                                    // the points or strings the last export wrote
    long leftOut_ = 0; // the points the last coordinate export left out (no plan position)
    // With two or more raw rows selected, the points the last coordinate export
    // would have written without the selection; 0 when it took every point.
    long ofAll_ = 0;
    // The shots with a plan position the last coordinate export left out because
    // no point of the feature tree stands for them (no code, no SPOT feature).
    std::vector<std::string> withoutFeature_;
};

} // namespace vn::exchange
