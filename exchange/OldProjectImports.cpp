/*
 * Opens project files by their extension and rebuilds a project of the previous version from its
 * archive. The archive is unpacked into a temporary folder and its raw grid made readable before
 * NewSurvey is called, so unreadable input leaves the open project alone. Then the library is
 * imported if the user wants it, the raw grid is loaded through the importer control, and the
 * features are built, put in point order and drawn again. Later steps read files in the temporary
 * folder, which lasts until ImportVN4Project returns.
 */
#include "OldProjectImports.h"

#include "ExchangeGridKept.h"
#include "ImportSequence.h"
#include "LandScapeImport.h"
#include "LoadedLibraries.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProjectArchive.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "importer/DVN5FileImporter.h"
#include "platform/grid/GridFile.h"
#include "platform/profile/FileContents.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"

#include <filesystem>
#include <unordered_map>

namespace vn::exchange {

namespace fs = std::filesystem;

namespace {

// This must stay a non-empty name of a folder used for nothing else: EmptyFolder deletes the files
// in it and WorkFolder removes it whole. An empty name would turn both on the scratch folder
// itself.
constexpr const char* kWorkSubfolder = "vn4temp";
constexpr std::int32_t kPreviousRawGridMode = 107;
// Reprocess stages: a new drawing with the features rebuilt, then a new
// drawing with everything drawn.
constexpr int kNewDrawingRebuildFeatures = 132;
constexpr int kNewDrawingRedrawAll = 136;
constexpr int kFeatureOutlineLevel = 3;

// rfind with position 0 can match at the start alone, so this is a "begins with" test. An archive
// without members starts with other bytes and does not count.
bool IsZipArchive(const std::string& path) {
    const auto bytes = vn::files::ReadWholeFile(path);
    return bytes && bytes->rfind("PK\x03\x04", 0) == 0;
}

std::string Member(const std::string& folder, const std::string& name) {
    return Qivutils::ResolveFileName(folder + "/" + name);
}

// Files left by an earlier import would otherwise pass for members of this archive. Subfolders and
// what they hold are not touched.
void EmptyFolder(const std::string& folder) {
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) fs::remove(entry.path());
}

// The work folder and its files go, whatever the import reached.
struct WorkFolder {
    std::string path;
    // The error_code form does not throw when a file cannot be removed; an exception leaving a
    // destructor would end the program.
    ~WorkFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

} // namespace

void UnpackVN4Archive(const std::string& archive, const std::string& folder) {
    vn::Guarded("ImportVN4Project", 1705, [&] {
        // The user's file, not the program: told in plain words, no error box.
        if (!Qivutils::FileHasData(archive))
            vn::RefuseInput("The project " + archive + " is missing or empty.", 1705, "ImportVN4Project");
        // Only a zip archive can be told by its bytes: anything else (the
        // previous version's own archive format, or no project at all) is not
        // read, and is not called what it may not be.
        if (!IsZipArchive(archive))
            vn::RefuseInput(
                "The project " + archive +
                    " cannot be imported: it is not a zip archive. The previous version's own "
                    "grid-control archive format is not published and this version cannot read it; a "
                    "project of the previous version whose members were packed again as a zip archive "
                    "can be imported.",
                1705, "ImportVN4Project");
        // The folder is emptied only after the archive has passed both tests. The archive must not
        // lie directly in this folder, or it would be deleted before it is unpacked.
        EmptyFolder(folder);
        VN5::RestoreFolder(archive, folder);
    });
}

// Returns the path of a grid file this version can load: the member itself when a trial load
// works, otherwise a converted copy beside it.
std::string ReadableRawGrid(const std::string& member, const std::string& archive) {
    return vn::Guarded("ImportVN4Project", 1706, [&] {
        if (!Qivutils::FileHasData(member))
            vn::RefuseInput("The project " + archive + " holds no raw observation grid \"temprac.grd\".",
                            1706, "ImportVN4Project");
        // A failed load is an expected answer here, not an error, so the exception is dropped and
        // the text form is tried next.
        try {
            vn::grid::Grid native;
            native.LoadGrid(member);
            return member;
        } catch (const std::exception&) {
        }
        // Text holds no NUL byte, so one anywhere marks a binary grid. Without this test such a
        // file would be split at chance tabs and loaded as rubbish.
        const auto bytes = vn::files::ReadWholeFile(member);
        if (!bytes || bytes->find('\0') != std::string::npos)
            vn::RefuseInput(
                "The raw observation grid \"temprac.grd\" of " + archive +
                    " is a grid file of the previous version's grid control, which this version "
                    "cannot read; only a tab-separated text grid or this version's grid file can be.",
                1706, "ImportVN4Project");
        vn::grid::Grid text;
        // The separators must be set before the load, which splits cells at tabs and rows at
        // carriage returns.
        text.SetClipSeparators("\t\r");
        text.LoadGrid(member, vn::grid::GridFileCustomText);
        // The copy lies in the member's folder and goes when that folder is removed, so it has to
        // be used before then.
        const std::string converted = Qivutils::GetFolder(member) + "/temprac-text.grd";
        text.SaveGrid(converted);
        return converted;
    });
}

// The library importer keeps a reference to the library, which must therefore outlive this object.
OldProjectImports::OldProjectImports(ImportSequence& import, OldLibrarySettings librarySettings)
    : import_(import), library_(import.Grids().Library(), std::move(librarySettings)) {}

// The library receives a plain pointer that does not keep the object alive. The caller has to hold
// the returned shared_ptr for as long as the library may use it.
std::shared_ptr<OldProjectImports> MakeOldProjectImports(ImportSequence& import) {
    auto imports = std::make_shared<OldProjectImports>(import, OldLibrarySettings{});
    import.Grids().Library().SetOldLibraryImport(imports.get());
    return imports;
}

void OldProjectImports::ImportOldLibrary(const std::string& file, bool isNew) {
    library_.ImportOldLibrary(file, isNew);
}

void OldProjectImports::OpenProject(const std::string& path, bool asNewProject) {
    // Upper case makes "job.geo" and "JOB.GEO" take the same branch. asNewProject matters to the
    // last branch alone.
    const std::string extension = vb::UCase(Qivutils::GetExtension(Qivutils::GetFileName(path)));
    if (extension == "GEO")
        ImportVN4Project(path);
    else if (extension == "ASC" || extension == "MAS" || extension == "JBA")
        ImportLandScape::ImportLandScapeProject(path, import_);
    else
        import_.ImportSurvey(path, asNewProject);
}

void OldProjectImports::ImportVN4Project(const std::string& file) {
    // Unpacked into the program's scratch folder: the new project replaces the work folder.
    const std::string scratch = Qivutils::FindTempFolder();
    // Declared before the unpacking so that the folder also goes when a later step throws or
    // returns early.
    WorkFolder folder{(scratch.empty() ? vn::App().strWorkFolder : scratch) + "/" + kWorkSubfolder};
    // What cannot be read is refused before the open project is closed.
    UnpackVN4Archive(Qivutils::ResolveFileName(file), folder.path);
    const std::string rawGrid = ReadableRawGrid(Member(folder.path, "temprac.grd"), file);
    // A false answer ends the import here, with neither library nor grid imported.
    if (!import_.NewSurvey()) return;
    vn::Guarded("ImportVN4Project", 1705, [&] {
        // Answering No skips the library step alone; the raw grid is still loaded and the project
        // built.
        if (VN5::ShowMessage("Do you want to import the Library Files ?", vb::YesNo, vn::kProgramTitle) ==
            vb::Yes)
            importLibrary(folder.path);
        importRawGrid(rawGrid);
        buildProject();
    });
}

void OldProjectImports::importLibrary(const std::string& folder) {
    // ImportOldLibrary finds the members by their common base name, here "style". Codes stored as
    // "tempraw.fbs" must take that name to be found, and they then replace the archive's own
    // "style.fbs".
    const std::string codes = Member(folder, "tempraw.fbs");
    if (Qivutils::FileHasData(codes)) {
        const std::string target = folder + "/style.fbs";
        std::error_code ignored;
        // Removed under whatever case it was unpacked in, as the rename writes the lower-case name
        // and could otherwise leave two such files on a case-sensitive system. A missing file is
        // no error.
        fs::remove(Member(folder, "style.fbs"), ignored);
        fs::rename(codes, target);
    }
    library_.ImportOldLibrary(Member(folder, "style.txt"), true);
}

// The raw grid through the importer control, as the import window reads one.
void OldProjectImports::importRawGrid(const std::string& rawGrid) {
    frmGrids& grids = import_.Grids();
    const std::string exchange = vn::App().strWorkFolder + "/rawgrid.grd";
    ExchangeGridKept kept(exchange);
    // The exchange file starts out with the current raw grid, and the importer is then told to use
    // the same file for its output.
    grids.gridRAW.SaveGrid(exchange);
    ImporterControl importer = CreateImporterControl();
    importer->SetGridOutFile(exchange);
    std::int32_t mode = kPreviousRawGridMode;
    if (!importer->LoadFile(rawGrid, mode))
        vn::Raise(1705,
                  "The raw observation grid " + rawGrid + " could not be read: " + importer->Warnings());
    // The result goes into a separate grid first, so the project's raw grid keeps its contents if
    // the load or the reading back fails.
    vn::grid::Grid loaded;
    if (!importer->TakeOutputGrid(loaded))
        vn::Raise(1705, "The raw observation grid " + rawGrid + " could not be read back from " + exchange);
    grids.gridRAW.VSFlexgrid().TakeContentsOf(std::move(loaded));
    kept.Drop();
    grids.SetFieldorder();
}

void OldProjectImports::buildProject() {
    // A false answer leaves the imported library and raw grid in place but builds no features.
    if (!import_.AddUnknownCodes()) return;
    // The features must exist before vn4ResetPointOrder can sort their rows, and the second pass
    // then draws them in the new order.
    import_.Reprocess(kNewDrawingRebuildFeatures);
    import_.ShowTab(1);
    frmGrids& grids = import_.Grids();
    grids.gridFeat.Outline(kFeatureOutlineLevel);
    vn4ResetPointOrder(grids);
    import_.Reprocess(kNewDrawingRedrawAll);
}

// Moves the order numbers of the raw grid's "PtOrder" column into the feature tree by sorting each
// string's points, then removes that column from the raw grid.
void vn4ResetPointOrder(frmGrids& grids) {
    vn::Guarded("vn4ResetPointOrder", 1707, [&] {
        const int orderCol = grids.rcol("PtOrder", false);
        if (orderCol < 1) return;
        const int rawCol = grids.fcol("Raw");
        vn::grid::Grid& raw = grids.gridRAW.VSFlexgrid();
        vn::grid::Grid& features = grids.gridFeat.VSFlexgrid();
        // A temporary column is added at the end: with 12 columns it is column 12, and setting the
        // count back to 12 removes it.
        const int orderOf = features.Cols();
        features.SetCols(orderOf + 1);
        // The first feature row of each raw row number, found once.
        std::unordered_map<std::string, int> featureRowOf;
        // emplace keeps the first row when a raw number occurs again. With no "Raw" column the map
        // stays empty and no order is copied.
        for (int row = 0; rawCol >= 0 && row < features.Rows(); ++row)
            featureRowOf.emplace(features.TextMatrix(row, rawCol), row);
        // The row index as text is the key, so raw row 7 looks for "7". A match at feature row 0,
        // the heading, is refused.
        for (int row = 1; row < raw.Rows(); ++row) {
            const std::string order = raw.TextMatrix(row, orderCol);
            const auto feature = featureRowOf.find(std::to_string(row));
            if (!order.empty() && feature != featureRowOf.end() && feature->second > 0)
                features.SetTextMatrix(feature->second, orderOf, order);
        }
        // Each string's points sorted by that column: the node sort reads the outline column.
        const std::int32_t outlineCol = features.Setting(vn::grid::GridSetting::OutlineCol);
        features.SetSetting(vn::grid::GridSetting::OutlineCol, orderOf);
        // Walks the features from row 1 and, within each, its strings; a negative row ends a
        // level. Sorting moves the rows below a string and not the string itself, so its row can
        // still be used to find the next one.
        for (int feature = features.Rows() > 1 ? 1 : -1; feature >= 0;
             feature = features.Outline().GetNodeRow(feature, vn::grid::NodeNextSibling))
            for (int string = features.Outline().GetNodeRow(feature, vn::grid::NodeFirstChild); string >= 0;
                 string = features.Outline().GetNodeRow(string, vn::grid::NodeNextSibling))
                features.Outline().SortNode(string, vn::grid::SortNumericAscending);
        // Put back before the temporary column goes, since the setting would otherwise name a
        // column that no longer exists.
        features.SetSetting(vn::grid::GridSetting::OutlineCol, outlineCol);
        features.SetCols(orderOf);
        // SetCols cuts from the end, so the column is moved there first: with 20 columns it
        // becomes column 19, and a count of 19 drops just that one.
        raw.Columns().SetPosition(orderCol, raw.Cols() - 1);
        raw.SetCols(raw.Cols() - 1);
        // The columns have changed, so the field order is set again, as importRawGrid does after
        // loading.
        grids.SetFieldorder();
    });
}

} // namespace vn::exchange
