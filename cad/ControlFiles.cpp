// The CAD control's drawing files: new, open and save by extension (native,
// JPG with its world file, DXF prepared for export, DGN through GDAL; DWG
// refused with a message naming the format), the DXF conversion of a file, the quick polyline
// export, the entity list, the drawing split and the block files.
#include "ControlFiles.h"
#include "DrawingExport.h"
#include "DrawingKind.h"
#include "DrawingSplit.h"
#include "GeometricEdits.h"
#include "MemberLog.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/SharedUtils.h"
#include "core/VnError.h"
#include "platform/cadengine/BlockFiles.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/NativeFile.h"
#include "platform/headless/AnswerQueue.h"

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

// A disk that refuses the file fails the command with the reason.
void WriteText(const std::string& path, const std::string& text) {
    Qivutils::WriteUserFile(path, text);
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

// A DGN has no missing level: a point, symbol, text or vertex at the survey's
// mark of none is written flat (0), as a DXF writes it, from a copy, so that
// the user's drawing keeps its marks.
void SaveDgn(const cadengine::Document& drawing, const std::string& file) {
    if (!HasNoLevelMarks(drawing)) return cadengine::SaveDrawing(drawing, file); // GDAL's DGN writer
    cadengine::Document copy;
    copy.Journal().SetRecording(false);
    cadengine::ReadNativeDrawing(copy, cadengine::NativeDrawingBytes(drawing), "the drawing exported");
    FlattenNoLevelMarks(copy);
    cadengine::SaveDrawing(copy, file);
}

} // namespace

// The text viewer shows a written file; headless only the feedback names it.
void ControlFiles::ShowText(const std::string& path) {
    if (showTextFile)
        showTextFile(path);
    else if (vn::ui::IsHeadless())
        Feedback("Written " + path);
    else
        VN5::myNotepad(path);
}

void ControlFiles::newDWG() {
    vn::Guarded("newDWG", 1152, [&] {
        Trace("newDWGreq");
        const bool projectDrawing = entities_.iDrawingType == 0;
        Trace("VD vised");
        drawing_.New();
        Trace("VD Newed");
        const std::string templ = projectDrawing ? Setting("option", "Template") : "";
        if (!templ.empty() && Qivutils::FileHasData(templ)) OpenTemplate(templ);
        steps_.afterOpenReInit();
        Trace("VD Reinited");
        Trace("VD textstylesloaded");
        entities_.Redraw();
    });
}

// A template that cannot be read is told and the new drawing stays empty.
void ControlFiles::OpenTemplate(const std::string& templ) {
    try {
        cadengine::OpenDrawing(drawing_, templ);
    } catch (const cadengine::DrawingFileError& refused) {
        drawing_.New();
        VN5::ShowMessage("The template drawing " + templ + " was not used: " + refused.what());
    }
}

void ControlFiles::openDWG(const std::string& file) {
    vn::Guarded("openDWG", 1154, [&] {
        entities_.SETREDRAW(false);
        try {
            for (const std::string& note : cadengine::OpenDrawing(drawing_, file)) Feedback(note);
        } catch (const cadengine::DrawingFileError& refused) {
            VN5::ShowMessage(refused.what()); // the document keeps its content
        }
        steps_.afterOpenReInit();
        entities_.SETREDRAW(true);
        entities_.Redraw();
    });
}

void ControlFiles::SaveDWG(const std::string& file) {
    vn::Guarded("SaveDWG", 1162, [&] {
        try {
            SaveByFormat(file);
        } catch (const cadengine::DrawingFileError& refused) { // the user's disk or drawing
            throw vn::CommandRefused(1162, refused.what(), "SaveDWG");
        }
    });
}

void ControlFiles::SaveByFormat(const std::string& file) {
    PurgeUnusedBlocks(drawing_);
    const cadengine::DrawingFormat format = cadengine::FormatOfPath(file);
    if (format == cadengine::DrawingFormat::Native) {
        SaveNative(file);
    } else if (EndsWithUpper(file, ".JPG")) {
        steps_.saveJpg(file);
    } else if (format == cadengine::DrawingFormat::Dxf) {
        ExportDxf(file);
    } else if (format == cadengine::DrawingFormat::Dgn) {
        SaveDgn(drawing_, file); // failures raise
    } else if (format == cadengine::DrawingFormat::Dwg) {
        try {
            cadengine::SaveDrawing(drawing_, file);
        } catch (const cadengine::DrawingFileError& refused) {
            VN5::ShowMessage(refused.what()); // the message names the format
        }
    }
}

// A library drawing (title block, symbol, line style) is saved as it is shown
// when used: on the library background, its view the extents, without the
// construction display; a line style with every layer on but its repeat-length
// lines. An autosave writes the drawing as it stands. A symbol is marked as
// being saved while it is written.
void ControlFiles::SaveNative(const std::string& file) {
    const std::int16_t type = entities_.iDrawingType;
    const bool library =
        (type == kTitleBlockDrawing || type == kSymbolDrawing || type == kLineStyleDrawing) &&
        !(autoSaving && autoSaving());
    struct PutBack {
        std::function<void()> restore;
        ~PutBack() { restore(); }
    } const putBack{[&, type] {
        entities_.iDrawingType = type;
        if (library) entities_.TempRestoreConstruction();
    }};
    if (library) {
        drawing_.Model().backgroundColour = kLibraryBackground;
        entities_.TempHideConstruction();
        ZoomExtentsIntoLayout();
    }
    if (type == kSymbolDrawing) entities_.iDrawingType = kSavingSymbolDrawing;
    if (library && type == kLineStyleDrawing) {
        for (const auto& layer : drawing_.Layers()) layer->on = true;
        ZoomExtentsIntoLayout();
        for (const auto& layer : drawing_.Layers())
            if (Upper(layer->name).rfind("REPEAT", 0) == 0) layer->on = false;
    }
    cadengine::SaveDrawing(drawing_, file);
}

// The view zoomed to the extents, kept as the model layout's view of the file.
void ControlFiles::ZoomExtentsIntoLayout() {
    views_.ZoomFactor(-1);
    double llx = 0, lly = 0, urx = 0, ury = 0;
    views_.GetScreenExtents(llx, lly, urx, ury);
    cadengine::Layout& model = drawing_.Model();
    model.viewCentreX = (llx + urx) / 2, model.viewCentreY = (lly + ury) / 2;
    model.viewHeight = ury - lly;
}

// The export is prepared on a copy read back from the work folder's native
// save; the user's drawing waits aside, whole, and comes back afterwards, also
// when the preparation or the write fails. The copy is a backup file ("~bak",
// which a project's archive never packs) and goes afterwards: the drawing comes
// back from memory, so no copy of it stays in the work folder to join the
// project. The construction display is hidden meanwhile: its labels are screen
// aids, and the preparation's capture pass would otherwise turn them into
// texts of the export.
void ControlFiles::ExportDxf(const std::string& file) {
    const std::string copy = WorkFolderOr(file) + "/" + Qivutils::GetFileTitle(file) + "~bak.VDF";
    cadengine::SaveDrawing(drawing_, copy);
    cadengine::Document users;
    users.Journal().SetRecording(false);
    users.TakeDrawingOf(drawing_);
    bool keepPrepared = false;
    entities_.TempHideConstruction();
    try {
        cadengine::OpenDrawing(drawing_, copy);
        std::string target = file;
        PrepareDrawingForDWGExport(target);
        cadengine::SaveDrawing(drawing_, target);
        PatchExportDxf(target);
        keepPrepared = Setting("GENERAL", "ISME") == "1" && !vn::ui::IsHeadless() &&
                       VN5::ShowMessage("Reopen Original?", vb::YesNo) == vb::No;
    } catch (...) {
        entities_.TempRestoreConstruction();
        drawing_.TakeDrawingOf(users);
        steps_.afterOpenReInit();
        fs::remove(copy);
        throw;
    }
    entities_.TempRestoreConstruction();
    if (!keepPrepared) {
        drawing_.TakeDrawingOf(users);
        steps_.afterOpenReInit();
    }
    fs::remove(copy);
    Feedback("Save Complete");
}

void ControlFiles::PrepareDrawingForDWGExport(std::string& target) {
    vn::Guarded("PrepareDrawingForDWGExport", 1159, [&] {
        const bool make2D = Setting("DWGExportOptions", "bMake2D") == "1";
        const bool byLayer = Setting("DWGExportOptions", "ColourByLayer") == "1";
        const bool join = Setting("DWGExportOptions", "bJoinContours") == "1";
        const bool breakAtLabels = Setting("DWGExportOptions", "bBreakContours") == "1";
        drawing_.Tables().SetActiveLayout("Model");
        Feedback("Relayering");
        steps_.setInvisibleLines(-1);
        Feedback("Exploding");
        entities_.Explode(99, "");
        if (make2D) Feedback("Making 2D");
        Make2dForExport(drawing_, make2D, byLayer);
        if (join) {
            Feedback("Joining Contours");
            edits_.JoinAllTouchingLines("$DTM-CONTOUR");
        }
        if (breakAtLabels && steps_.breakContoursAtLabels) steps_.breakContoursAtLabels();
        Feedback("Purging");
        drawing_.Purge();
        ExportImagesForDWG(target);
        RelayerForExport();
    });
}

void ControlFiles::ExportImagesForDWG(std::string& target) {
    vn::Guarded("ExportImagesForDWG", 11581, [&] {
        auto wanted = [] {
            return VN5::ShowMessage("This File contains images.  Do you wish to export them so they are "
                                    "available in AutoCAD ?",
                                    vb::YesNo | vb::Question, "Export Images ?") == vb::Yes;
        };
        std::vector<std::string> missing;
        // The drawing being prepared was read back from the work folder's copy.
        target = ExportImagesBeside(drawing_, target, WorkFolderOr(target), wanted, missing);
        for (const std::string& image : missing) Feedback("Image not found, not exported: " + image);
    });
}

void ControlFiles::RelayerForExport() {
    vn::Guarded("RelayerForExport", 1157, [&] {
        if (layerOverrides) RelayerByOverrides(drawing_, layerOverrides);
        const std::string mapFile = Setting("DWGExportOptions", "File");
        if (mapFile.empty() || !Qivutils::FileHasData(mapFile)) return;
        const auto map = ReadLayerMap(cadengine::ReadDrawingBytes(mapFile));
        RelayerByMap(drawing_, map, [this](const std::string& from, const std::string& to) {
            layers_.SafeRenameLayer(from, to);
        });
    });
}

void ControlFiles::ToDxf12(const std::string& file) {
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

void ControlFiles::QuickExport(const std::string& projectFile) {
    const std::string path = WithExtension(projectFile, "XYZ");
    try {
        WriteText(path, QuickExportText(drawing_));
    } catch (const QuickExportOverflow& overflow) {
        Qivutils::RefuseWrite(std::string(overflow.what()) + ": nothing was written to " + path);
    }
    ShowText(path);
}

void ControlFiles::ListEntities() {
    vn::Guarded("ListEntities", 1351, [&] {
        const cadengine::SelectionSet* click = drawing_.SelectionSets().Find("Click");
        if (!click || click->Count() == 0) return;
        const std::string path = WorkFolderOr(".") + "/LIST.TXT";
        WriteText(path, ListEntitiesText(*click));
        ShowText(path);
    });
}

void ControlFiles::SplitDWG(std::string& fileName, double size) {
    const std::string file = fileName;
    fileName = Qivutils::GetFileTitle(fileName);
    // Counted before the drawing changes: a size that would lay more tiles
    // than a split may look through is the user's, told how many.
    if (const std::string over = cad::TileCountFault(drawing_, size); !over.empty())
        vn::RefuseInput("splitdwg: " + over + "; nothing was written", 1, "SplitDWG");
    try {
        const SplitReport report =
            cad::SplitDWG(drawing_, file, size, [this](const std::string& line) { Feedback(line); });
        Feedback(std::to_string(report.tilesWritten) + " tiles written");
    } catch (const cadengine::DrawingFileError& refused) { // the user's disk or folder
        vn::RefuseInput(refused.what(), 1, "SplitDWG");
    } catch (const std::exception& failure) {
        throw vn::VnError(1, failure.what(), "SplitDWG");
    }
    views_.ZoomFactor(-1);
}

void ControlFiles::WritePart(const std::string& blockName, double originX, double originY,
                             const std::string& file) {
    vn::Guarded("WritePart", 1403, [&] {
        bool written = false;
        try {
            written = cad::WritePart(drawing_, blockName, originX, originY, file);
        } catch (const cadengine::DrawingFileError& refused) { // the user's disk
            vn::RefuseInput(refused.what(), 1403, "WritePart");
        }
        if (written) return;
        const std::string name = Qivutils::GetFileTitle(blockName);
        const std::string why = drawing_.FindBlock(name) ? "the block \"" + name + "\" holds no entities"
                                                         : "the drawing has no block \"" + name + "\"";
        vn::RefuseInput("Nothing was written to " + file + ": " + why, 1403, "WritePart");
    });
}

void ControlFiles::UniqueissBlockNames(const std::string& block) {
    vn::Guarded("UniqueissBlockNames", 1247, [&] {
        const std::string suffix = std::to_string(MillisecondStamp());
        cad::UniqueissBlockNames(drawing_, block, suffix);
    });
}

} // namespace cad
