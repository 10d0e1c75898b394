// The CAD control's drawing files: new, open and save by extension (native,
// JPG with its world file, DXF prepared for export, DGN through GDAL; DWG
// refused with a message naming the format), the DXF conversion of a file, the quick polyline
// export, the entity list, the drawing split and the block files.
#include "AnswerQueue.h"
#include "AppGlobals.h"
#include "BlockFiles.h"
#include "CADcontrol.h"
#include "DrawingExport.h"
#include "DrawingFiles.h"
#include "DrawingSplit.h"
#include "GeometricEdits.h"
#include "MemberLog.h"
#include "Messages.h"
#include "QivFiles.h"
#include "SettingsStore.h"
#include "SharedUtils.h"
#include "VnError.h"
#include "core/ProgramLog.h"

#include <chrono>
#include <filesystem>

namespace cad {

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWithUpper(const std::string& path, const std::string& tail) {
    const std::string up = Upper(path);
    return up.size() >= tail.size() && up.compare(up.size() - tail.size(), tail.size(), tail) == 0;
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    const std::string stem =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    return stem + "." + extension;
}

void WriteText(const std::string& path, const std::string& text) {
    cadengine::ReplaceFileWith(path, text);
}

// The work folder; without one (no project started) the folder of the path.
std::string WorkFolderOr(const std::string& path) {
    if (!vn::App().strWorkFolder.empty()) return vn::App().strWorkFolder;
    const std::string folder = Qivutils::GetFolder(path);
    return folder.empty() ? "." : folder;
}

std::string Setting(const char* section, const char* key) {
    return VN5::VN5GetINI(section, key);
}

// Milliseconds since the epoch, kept to 31 bits: a suffix that makes block names unique.
long long MillisecondStamp() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() & 0x7fffffff;
}

} // namespace

// The text viewer shows a written file; headless only the feedback names it.
void CADcontrol::ShowText(const std::string& path) {
    if (showTextFile)
        showTextFile(path);
    else if (vn::ui::IsHeadless())
        Feedback("Written " + path);
    else
        VN5::myNotepad(path);
}

void CADcontrol::newDWG() {
    vn::Guarded("newDWG", 1152, [&] {
        Trace("newDWGreq");
        const bool projectDrawing = iDrawingType == 0;
        Trace("VD vised");
        main_.document.New();
        Trace("VD Newed");
        const std::string templ = projectDrawing ? Setting("option", "Template") : "";
        if (!templ.empty() && Qivutils::FileHasData(templ)) cadengine::OpenDrawing(main_.document, templ);
        AfterOpenReInit();
        Trace("VD Reinited");
        Trace("VD textstylesloaded");
        Redraw();
    });
}

void CADcontrol::openDWG(const std::string& file) {
    vn::Guarded("openDWG", 1154, [&] {
        SETREDRAW(false);
        try {
            for (const std::string& note : cadengine::OpenDrawing(main_.document, file)) Feedback(note);
        } catch (const cadengine::DrawingFileError& refused) {
            VN5::ShowMessage(refused.what()); // the document keeps its content
        }
        AfterOpenReInit();
        SETREDRAW(true);
        Redraw();
    });
}

void CADcontrol::SaveDWG(const std::string& file) {
    vn::Guarded("SaveDWG", 1162, [&] {
        PurgeUnusedBlocks(main_.document);
        const cadengine::DrawingFormat format = cadengine::FormatOfPath(file);
        if (format == cadengine::DrawingFormat::Native) {
            const bool symbol = iDrawingType == 3;
            if (symbol) iDrawingType = -3;
            cadengine::SaveDrawing(main_.document, file);
            if (symbol) iDrawingType = 3;
        } else if (EndsWithUpper(file, ".JPG")) {
            SaveJpg(file);
        } else if (format == cadengine::DrawingFormat::Dxf) {
            ExportDxf(file);
        } else if (format == cadengine::DrawingFormat::Dgn) {
            cadengine::SaveDrawing(main_.document, file); // GDAL's DGN writer; failures raise
        } else if (format == cadengine::DrawingFormat::Dwg) {
            try {
                cadengine::SaveDrawing(main_.document, file);
            } catch (const cadengine::DrawingFileError& refused) {
                VN5::ShowMessage(refused.what()); // the message names the format
            }
        }
    });
}

// The export is prepared on a copy read back from the work folder's native
// save; the user's drawing waits aside, whole, and comes back afterwards, also
// when the preparation or the write fails. The "BAK" copy stays in the work
// folder. The construction display is hidden meanwhile: its labels are screen
// aids, and the preparation's capture pass would otherwise turn them into
// texts of the export.
void CADcontrol::ExportDxf(const std::string& file) {
    const std::string copy = WorkFolderOr(file) + "/" + Qivutils::GetFileTitle(file) + ".VDF";
    cadengine::SaveDrawing(main_.document, copy);
    fs::copy_file(copy, WithExtension(copy, "BAK"), fs::copy_options::overwrite_existing);
    cadengine::Document users;
    users.Journal().SetRecording(false);
    users.TakeDrawingOf(main_.document);
    bool keepPrepared = false;
    TempHideConstruction();
    try {
        cadengine::OpenDrawing(main_.document, copy);
        std::string target = file;
        PrepareDrawingForDWGExport(target);
        cadengine::SaveDrawing(main_.document, target);
        PatchExportDxf(target);
        keepPrepared = Setting("GENERAL", "ISME") == "1" && !vn::ui::IsHeadless() &&
                       VN5::ShowMessage("Reopen Original?", vb::YesNo) == vb::No;
    } catch (...) {
        TempRestoreConstruction();
        main_.document.TakeDrawingOf(users);
        AfterOpenReInit();
        fs::remove(copy);
        throw;
    }
    TempRestoreConstruction();
    if (!keepPrepared) {
        main_.document.TakeDrawingOf(users);
        AfterOpenReInit();
    }
    fs::remove(copy);
    Feedback("Save Complete");
}

void CADcontrol::PrepareDrawingForDWGExport(std::string& target) {
    vn::Guarded("PrepareDrawingForDWGExport", 1159, [&] {
        const bool make2D = Setting("DWGExportOptions", "bMake2D") == "1";
        const bool byLayer = Setting("DWGExportOptions", "ColourByLayer") == "1";
        const bool join = Setting("DWGExportOptions", "bJoinContours") == "1";
        main_.document.SetActiveLayout("Model");
        Feedback("Relayering");
        SetInvisibleLines(-1);
        Feedback("Exploding");
        Explode(99, "");
        if (make2D) Feedback("Making 2D");
        Make2dForExport(main_.document, make2D, byLayer);
        if (join) {
            Feedback("Joining Contours");
            edits_.JoinAllTouchingLines("$DTM-CONTOUR");
        }
        Feedback("Purging");
        main_.document.Purge();
        ExportImagesForDWG(target);
        RelayerForExport();
    });
}

void CADcontrol::ExportImagesForDWG(std::string& target) {
    vn::Guarded("ExportImagesForDWG", 11581, [&] {
        auto wanted = [] {
            return VN5::ShowMessage("This File contains images.  Do you wish to export them so they are "
                                    "available in AutoCAD ?",
                                    vb::YesNo | vb::Question, "Export Images ?") == vb::Yes;
        };
        std::vector<std::string> missing;
        // The drawing being prepared was read back from the work folder's copy.
        target = ExportImagesBeside(main_.document, target, WorkFolderOr(target), wanted, missing);
        for (const std::string& image : missing) Feedback("Image not found, not exported: " + image);
    });
}

void CADcontrol::RelayerForExport() {
    vn::Guarded("RelayerForExport", 1157, [&] {
        if (layerOverrides) RelayerByOverrides(main_.document, layerOverrides);
        const std::string mapFile = Setting("DWGExportOptions", "File");
        if (mapFile.empty() || !Qivutils::FileHasData(mapFile)) return;
        const auto map = ReadLayerMap(cadengine::ReadWholeFile(mapFile));
        RelayerByMap(main_.document, map,
                     [this](const std::string& from, const std::string& to) { SafeRenameLayer(from, to); });
    });
}

void CADcontrol::ToDxf12(const std::string& file) {
    vn::Guarded("ToDxf12", 1161, [&] {
        Feedback("Converting " + file);
        const std::string target = WithExtension(file, "DXF");
        std::error_code ignored;
        fs::remove(target, ignored);
        cadengine::ConvertDrawing(file, target);
        // The source goes only once the DXF is written in full.
        if (Qivutils::FileHasData(target)) fs::remove(file, ignored);
    });
}

void CADcontrol::QuickExport(const std::string& projectFile) {
    const std::string path = WithExtension(projectFile, "XYZ");
    try {
        WriteText(path, QuickExportText(main_.document));
    } catch (const QuickExportOverflow& overflow) {
        VN5::ShowMessage(std::string(overflow.what()) + ": nothing was written to " + path);
        return;
    }
    ShowText(path);
}

void CADcontrol::ListEntities() {
    vn::Guarded("ListEntities", 1351, [&] {
        const cadengine::SelectionSet* click = main_.document.FindSelectionSet("Click");
        if (!click || click->Count() == 0) return;
        const std::string path = WorkFolderOr(".") + "/LIST.TXT";
        WriteText(path, ListEntitiesText(*click));
        ShowText(path);
    });
}

void CADcontrol::SplitDWG(std::string& fileName, double size) {
    const std::string file = fileName;
    fileName = Qivutils::GetFileTitle(fileName);
    try {
        const SplitReport report =
            cad::SplitDWG(main_.document, file, size, [this](const std::string& line) { Feedback(line); });
        Feedback(std::to_string(report.tilesWritten) + " tiles written");
    } catch (const std::exception& failure) {
        throw vn::VnError(1, failure.what(), "SplitDWG");
    }
    ZoomFactor(-1);
}

void CADcontrol::WritePart(const std::string& blockName, double originX, double originY,
                           const std::string& file) {
    vn::Guarded("WritePart", 1403,
                [&] { cad::WritePart(main_.document, blockName, originX, originY, file); });
}

void CADcontrol::UniqueissBlockNames(const std::string& block) {
    vn::Guarded("UniqueissBlockNames", 1247, [&] {
        const std::string suffix = std::to_string(MillisecondStamp());
        cad::UniqueissBlockNames(main_.document, block, suffix);
    });
}

} // namespace cad
