/*
 * Runs a merge from the typed command to the refreshed screen. MergeProject turns the request into
 * a path, and the path's ending picks the route: a project archive, a drawing file to add, or a
 * drawing that takes the place of the one shown. On each route the source is first read into grids
 * or a document of its own, and only then is the open drawing touched. The two adding routes note
 * the table names, next handle and, for an archive, grid sizes beforehand, and undo by comparing
 * with that note. Refusals and failures travel as exceptions, so the recent-file update and the
 * closing steps run only after a merge that went through.
 */
#include "ProjectMerge.h"

#include "DrawingRead.h"
#include "MergeIntoLayout.h"
#include "ProjectFiles.h"
#include "RecentFiles.h"
#include "ReservedCommands.h"
#include "core/AppGlobals.h"
#include "core/CommandKeywordTable.h"
#include "core/Messages.h"
#include "core/ProgressSteps.h"
#include "core/ProjectArchive.h"
#include "core/ProjectFileNames.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "frmAlpha.h"
#include "frmStatus.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/profile/FileContents.h"
#include "survey/LibraryAdditions.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;
using vn::grid::Grid;

namespace {

bool IsMergeKindWord(const std::string& text) {
    // The comparison is exact, so "DWG" opens the file dialog while "dwg" is taken as a path.
    // These words are also passed on to SelectFile as they stand.
    for (const char* kind : {"SYMBOLS", "LINESTYLES", "TITLEBLOCKS", "DWG", "DGN", "LANDSCAPE", "VN5"})
        if (text == kind) return true;
    return false;
}

// "KB, BK, TREE": the codes a merge added to the library.
std::string MergedCodesText(const std::vector<std::string>& codes) {
    std::string text;
    for (const std::string& code : codes) text += (text.empty() ? "" : ", ") + code;
    return text;
}

// "S1 as S1_2, S2 as S2_2": the stations a merge renamed.
std::string RenamedText(const std::vector<std::pair<std::string, std::string>>& renamed) {
    std::string text;
    for (const auto& [from, to] : renamed) text += (text.empty() ? "" : ", ") + from + " as " + to;
    return text;
}

// The path's last four characters, upper-cased (".VN5", ".DXF", ...).
std::string Ending(const std::string& path) {
    // A path shorter than four characters is returned whole; without that test size() - 4 would
    // wrap round and substr would throw. "site/plan.dxf" gives ".DXF".
    return vb::UCase(path.size() >= 4 ? path.substr(path.size() - 4) : path);
}

// The other project's files, read whole before the open project changes.
struct OtherProject {
    Grid raw, feat, depends;
    cadengine::Document drawing;
    std::optional<Grid> library; // its working copy of the feature library, when it has one
};

Grid ReadMemberGrid(const std::string& folder, const std::string& member, const std::string& archive) {
    const std::string path = Qivutils::ResolveFileName(folder + "/" + member);
    // Absence is tested before loading so that a missing member and a damaged one get different
    // messages, both naming the archive the user chose and not the unpacked copy.
    if (!fs::exists(path)) vn::RefuseInput(archive + ": the member " + member + " is missing");
    Grid grid;
    try {
        grid.LoadGrid(path);
    } catch (const std::exception& failure) {
        vn::RefuseInput(archive + ": the member " + member + " cannot be read: " + failure.what());
    }
    return grid;
}

Grid& SavedGrid(OtherProject& other, vn::project::SavedPart part) {
    using vn::project::SavedPart;
    // Whatever is neither the raw nor the feature grid falls through to the depends grid, so a
    // caller has to handle SavedPart::Drawing itself before coming here, as ReadOtherProject does.
    return part == SavedPart::RawGrid       ? other.raw
           : part == SavedPart::FeatureGrid ? other.feat
                                            : other.depends;
}

void ReadMemberDrawing(const std::string& folder, const std::string& member, const std::string& archive,
                       OtherProject& other) {
    const std::string drawing = Qivutils::ResolveFileName(folder + "/" + member);
    if (!fs::exists(drawing)) vn::RefuseInput(archive + ": the member " + member + " is missing");
    try {
        // Opens into the other project's own document, so a read that breaks off halfway leaves
        // the project drawing as it was.
        cadengine::OpenDrawing(other.drawing, drawing);
    } catch (const std::exception& failure) {
        vn::RefuseInput(archive + ": the member " + member + " cannot be read: " + failure.what());
    }
}

// The files the save wrote from the grids and the drawing, and the library's copy.
void ReadOtherProject(const std::string& folder, const std::string& archive, OtherProject& other) {
    // The list of members comes from the same table that names the files a save writes, so each
    // file listed there is required here; only the library copy below may be absent.
    for (const vn::project::SavedFile& file : vn::project::SavedFromGridsAndDrawing()) {
        const std::string member(file.name);
        if (file.part == vn::project::SavedPart::Drawing)
            ReadMemberDrawing(folder, member, archive, other);
        else
            SavedGrid(other, file.part) = ReadMemberGrid(folder, member, archive);
    }
    // The features of its shots' codes come with them: a code the open
    // library does not know would drop its shots at the next rebuild.
    const std::string library = Qivutils::ResolveFileName(folder + "/" + vn::project::kLibraryCopyFile);
    // A project without a library copy is accepted: other.library stays empty and MergeArchive
    // then adds no codes. A copy that exists but cannot be read refuses the whole merge.
    if (fs::exists(library)) try {
            other.library = ReadLibraryFile(library);
        } catch (const std::exception& failure) {
            vn::RefuseInput(archive + ": the member " + vn::project::kLibraryCopyFile +
                            " cannot be read: " + failure.what());
        }
}

// The archive unpacked into <work folder>/<title>, emptied first so that no
// file of an earlier merge is read; removed again when it cannot be read.
std::string UnpackOtherProject(const std::string& archive) {
    // The title becomes a folder name that is deleted with all its contents below. An empty title
    // would make that path the work folder itself, which is why it is refused before the path is
    // built.
    const std::string title = Qivutils::GetFileTitle(archive);
    // A folder packed with the project (".$$$") must never be emptied for a merge.
    if (title.empty() || vn::project::IsPackedFolder(vb::UCase(title)))
        vn::RefuseInput("The project " + archive + " cannot be merged under the name \"" + title + "\"");
    const std::string folder = vn::App().strWorkFolder + "/" + title;
    std::error_code ec;
    // The error_code form reports a failure in ec instead of throwing; a folder that does not
    // exist yet is no error at all.
    fs::remove_all(folder, ec);
    try {
        // The call is given no target folder, so the path built above has to agree with the place
        // it unpacks to, or the members would be looked for in the wrong folder.
        VN5::ExtractLinkedFile(archive, "*.*", false);
    } catch (const std::exception& failure) {
        fs::remove_all(folder, ec);
        vn::RefuseInput("The project " + archive + " cannot be read: " + failure.what());
    }
    return folder;
}

// The table entries a drawing has, so that the ones a failed merge added can
// be taken out again.
struct TableNames {
    std::set<std::string> layers, textStyles, dimensionStyles, blocks;
    cadengine::Handle handleSeed = 0;

    // The seed is the dividing line for RollBack: an entity in the active layout with a handle at
    // or above it counts as merged. The snapshot must therefore be taken before the first merge
    // call changes the drawing.
    explicit TableNames(const cadengine::Document& doc) : handleSeed(doc.HandleSeed()) {
        for (const auto& item : doc.Layers()) layers.insert(item->name);
        for (const auto& item : doc.Tables().TextStyles()) textStyles.insert(item->name);
        for (const auto& item : doc.Tables().DimensionStyles()) dimensionStyles.insert(item->name);
        for (const auto& item : doc.Tables().Blocks()) blocks.insert(item->name);
    }

    // Deletes every entity made since (handles only rise) and every entry added.
    void RollBack(cadengine::Document& doc) const {
        // The entities are gathered first and deleted afterwards, so the walk by index does not
        // depend on what Delete does to the list.
        std::vector<cadengine::Entity*> added;
        const cadengine::EntityList& list = doc.ActiveLayout().entities;
        for (std::size_t i = 0; i < list.Count(); ++i)
            if (list.Item(i)->GetHandle() >= handleSeed) added.push_back(list.Item(i));
        for (cadengine::Entity* e : added) doc.Delete(e);
        // Entities go before the table entries they may use. AddedTo returns copies of the names,
        // so these loops never walk a table while entries are being removed from it.
        for (const std::string& name : AddedTo(doc.Tables().Blocks(), blocks)) doc.DeleteBlock(name);
        for (const std::string& name : AddedTo(doc.Layers(), layers)) doc.DeleteLayer(name);
        for (const std::string& name : AddedTo(doc.Tables().TextStyles(), textStyles))
            doc.Tables().DeleteTextStyle(name);
        for (const std::string& name : AddedTo(doc.Tables().DimensionStyles(), dimensionStyles))
            doc.Tables().DimensionStyles().Remove(name);
    }

    template <class Table>
    static std::vector<std::string> AddedTo(const Table& table, const std::set<std::string>& had) {
        // Compares by name only: an entry that was there before under the same name is kept, even
        // if the merge brought one of that name too.
        std::vector<std::string> added;
        for (const auto& item : table)
            if (!had.count(item->name)) added.push_back(item->name);
        return added;
    }
};

// Where the survey tables end before a merge appends to them; a failed merge
// cuts them back there (the group fold, which reorders rows, runs last).
struct SurveyTablesEnd {
    int rawRows, rawCols, featureRows, dependsRows, dependsCols;

    explicit SurveyTablesEnd(frmGrids& grids)
        : rawRows(grids.gridRAW.VSFlexgrid().Rows()), rawCols(grids.gridRAW.VSFlexgrid().Cols()),
          featureRows(grids.gridFeat.VSFlexgrid().Rows()), dependsRows(grids.gridDepends.VSFlexgrid().Rows()),
          dependsCols(grids.gridDepends.VSFlexgrid().Cols()) {}

    // Works because the appends add rows and new columns at the end: with 11 raw rows before and
    // 40 after, SetRows(11) drops just the merged ones. The raw and depends grids can also be
    // widened by an append, hence their column counts; the feature append sets no column count.
    void CutBack(frmGrids& grids) const {
        grids.gridRAW.VSFlexgrid().SetRows(rawRows);
        grids.gridRAW.VSFlexgrid().SetCols(rawCols);
        grids.gridFeat.VSFlexgrid().SetRows(featureRows);
        grids.gridDepends.VSFlexgrid().SetRows(dependsRows);
        grids.gridDepends.VSFlexgrid().SetCols(dependsCols);
    }
};

// Handle in the other drawing -> handle of the entity it became; handle
// references kept in the merged entities' extended properties follow.
vn::shell::MergeHandleTable HandleTableOf(const std::vector<cadengine::Handle>& originals,
                                          const std::vector<cadengine::Entity*>& merged) {
    // Pairs the lists by position, so both must be in the same order: originals[i] is the old
    // handle of merged[i]. Seal has to come after the last Add, because CopyOf searches the table
    // by halving and needs it sorted.
    vn::shell::MergeHandleTable table;
    table.Reserve(merged.size());
    for (std::size_t i = 0; i < merged.size() && i < originals.size(); ++i)
        table.Add(originals[i], merged[i]->GetHandle());
    table.Seal();
    return table;
}

// Must run while the entities still belong to the other drawing; after the move they are known by
// their new handles and the old ones could no longer be paired.
std::vector<cadengine::Handle> HandlesOf(const std::vector<const cadengine::Entity*>& entities) {
    std::vector<cadengine::Handle> handles;
    handles.reserve(entities.size());
    for (const cadengine::Entity* e : entities) handles.push_back(e->GetHandle());
    return handles;
}

void RemapHandleReferences(const std::vector<cadengine::Entity*>& merged,
                           const vn::shell::MergeHandleTable& table) {
    for (cadengine::Entity* copy : merged)
        for (std::size_t i = 0; i < copy->XData().size(); ++i) {
            const cadengine::ExtendedProperty& property = copy->XData()[i];
            if (property.typeCode != cadengine::kXDataHandle) continue;
            // CopyOf gives 0 for a handle that is not in the table, and the property then keeps
            // its text. The name is copied into a string of its own because property refers into
            // the very list SetXData changes.
            if (const cadengine::Handle moved = table.CopyOf(property.value))
                copy->SetXData(std::string(property.name), cadengine::kXDataHandle,
                               cadengine::HandleText(moved));
        }
}

// Copies the entities into the target's active layout as one undo step, the
// progress bar counting the entities copied (stepped after each short run, so
// that the bar moves and the window takes its turn without a call per entity).
int CopyWithProgress(const cadengine::Document& source, cadengine::Document& target,
                     const std::vector<const cadengine::Entity*>& entities) {
    // With 600 entities the runs are 256, 256 and 88, and the bar steps to 256, 512 and 600.
    // std::min keeps the last run inside the list; an empty list makes no run and returns 0.
    constexpr std::size_t kRun = 256;
    const vn::ProgressSteps bar("Copying the drawing", static_cast<double>(entities.size()));
    target.Journal().Begin();
    std::size_t copied = 0;
    try {
        for (std::size_t first = 0; first < entities.size(); first += kRun) {
            const std::vector<const cadengine::Entity*> run(
                entities.begin() + first, entities.begin() + std::min(entities.size(), first + kRun));
            copied += target.CopyFrom(source, run, &target.ActiveLayout().entities).size();
            bar.Step(static_cast<double>(first + run.size()));
        }
    } catch (...) {
        // The undo step is closed on the failing path too; otherwise later edits would be recorded
        // into a step that never ended. The caller then removes what was already copied.
        target.Journal().End();
        throw;
    }
    target.Journal().End();
    return static_cast<int>(copied);
}

} // namespace

// Both forms are held by reference and must outlive this object.
ProjectMerge::ProjectMerge(frmAlpha& alpha, frmGrids& grids) : alpha_(alpha), grids_(grids) {}

// Looked up afresh on each call and never null for the caller: a missing control document or
// engine throws instead.
cadengine::Document& ProjectMerge::Drawing() {
    CADDocument* document = alpha_.CAD().GetVD();
    cadengine::Document* engine = document ? document->Engine() : nullptr;
    if (!engine) throw std::runtime_error("the drawing control has no document");
    return *engine;
}

void ProjectMerge::MergeProject(const std::string& request) {
    vn::Guarded("MergeProject", 1594, [&] {
        // An empty answer from the dialog becomes a refusal, so a cancelled command is reported
        // and does not pass for a merge. An exception from any step here skips the steps after it.
        const std::string path = AskForFile(request);
        if (path.empty())
            throw vn::CommandRefused(vn::kInputRefused, "no file was chosen; nothing was merged");
        alpha_.Status().AddFeedBack("Merging " + path);
        MergeByExtension(path);
        VN5::UpdateMRU(path, 1); // only a file that was merged is offered again
        Finish();
    });
}

// "" asks for a project, a kind word asks for a file of that kind, and anything else is returned
// unchanged as the path, without checking that it exists.
std::string ProjectMerge::AskForFile(const std::string& request) {
    if (request.empty()) return alpha_.SelectFile("VN5", true, "VN5FILES");
    if (IsMergeKindWord(request)) return alpha_.SelectFile(request, true, request);
    return request;
}

void ProjectMerge::MergeByExtension(const std::string& path) {
    const std::string ending = Ending(path);
    // Tested before the ending is looked at, so an unreadable DWG is reported as unreadable and
    // not as an unsupported format.
    if (const std::string why = vn::files::WhyUnreadable(path); !why.empty())
        vn::RefuseInput("The file " + path + " was not merged: " + why);
    if (ending == ".DWG")
        vn::RefuseInput("DWG drawings cannot be read on this system: " + path +
                        "; merge its DXF file instead");
    if (ending == ".VN5") {
        const MergeCounts counts = MergeArchive(path);
        alpha_.Status().AddFeedBack("Merged " + std::to_string(counts.rawRows) + " raw rows, " +
                                    std::to_string(counts.featureRows) + " feature rows, " +
                                    std::to_string(counts.dependsRows) + " depends rows and " +
                                    std::to_string(counts.entities) + " drawing entities");
        if (!counts.codesAdded.empty())
            alpha_.Status().AddFeedBack("Field codes added to the library from " + path + ": " +
                                        MergedCodesText(counts.codesAdded));
        if (!counts.stationsRenamed.empty())
            alpha_.Status().AddFeedBack(
                "Stations of " + path +
                " share their names with stations of this project at other places; merged under new names: " +
                RenamedText(counts.stationsRenamed));
    } else if (ending == ".DXF" || ending == ".DGN") {
        alpha_.Status().AddFeedBack("Merged " + std::to_string(MergeDrawingFile(path)) + " drawing entities");
    } else {
        // Every ending not handled above lands here, including a path with no extension, and the
        // file is then read as a drawing that replaces the one shown.
        OpenAsProjectDrawing(path);
    }
}

MergeCounts ProjectMerge::MergeArchive(const std::string& path) {
    const std::string folder = UnpackOtherProject(path);
    OtherProject other;
    try {
        // The open project has not been touched yet, so a failure here needs no rollback, only the
        // unpacked folder removed. After a successful read the folder stays in place.
        ReadOtherProject(folder, path, other);
    } catch (...) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        throw;
    }

    cadengine::Document& target = Drawing();
    // Both snapshots have to precede every change to the drawing and the grids, since the handler
    // below restores the state they describe.
    const TableNames before(target);
    const SurveyTablesEnd ends(grids_);
    MergeCounts counts;
    // Changes only the other project's grids, so a later failure has nothing to undo here. It must
    // come before the rows are appended, while the stations of the two projects can still be told
    // apart by grid.
    counts.stationsRenamed =
        vn::shell::RenameClashingStations(grids_.gridRAW.VSFlexgrid(), other.raw, other.feat);
    Grid& raw = grids_.gridRAW.VSFlexgrid();
    Grid& feat = grids_.gridFeat.VSFlexgrid();
    // The command resets the undo history when it ends, and a failure is rolled
    // back by handle: the engine need not journal a million copies.
    struct JournalOff {
        cadengine::UndoJournal& journal;
        // Initialised before the constructor body runs, so it holds the state from before
        // recording was switched off. The guard stands outside the try block, so the rollback in
        // the handler is not recorded either, and the old state returns on every way out.
        bool was = journal.Recording();
        explicit JournalOff(cadengine::UndoJournal& j) : journal(j) { journal.SetRecording(false); }
        ~JournalOff() { journal.SetRecording(was); }
    } journalOff(target.Journal());
    try {
        // The other drawing is dropped afterwards: its entities move over, not copied.
        modMerge::MergeIntoLayout(other.drawing, target, target.ActiveLayout(), modMerge::kMergeTables);
        // The old handles are read after the tables are merged but before MoveFrom, which empties
        // them out of the other drawing. The resulting table is then used for the extended
        // properties, the feature rows and the depends rows alike.
        const std::vector<cadengine::Handle> originals = HandlesOf(modMerge::LayoutEntities(other.drawing));
        const std::vector<cadengine::Entity*> moved = target.MoveFrom(
            other.drawing, other.drawing.ActiveLayout().entities, &target.ActiveLayout().entities);
        const vn::shell::MergeHandleTable handles = HandleTableOf(originals, moved);
        RemapHandleReferences(moved, handles);
        counts.entities = static_cast<int>(moved.size());
        counts.rawRows = vn::shell::AppendRawRows(raw, other.raw);
        // The offset turns the other project's raw row numbers into numbers in the joined grid.
        // With a heading and 10 rows here, rawRows is 11 and the offset 10: the other's row 1
        // lands at row 11, and a feature reference "1" becomes "11".
        counts.featureRows = vn::shell::AppendFeatureRows(feat, other.feat, ends.rawRows - 1, handles);
        counts.dependsRows =
            vn::shell::AppendDependsRows(grids_.gridDepends.VSFlexgrid(), other.depends, handles);
        if (afterRowsAppended) afterRowsAppended();
        // Only groups at or after ends.featureRows are folded into an earlier group of the same
        // name, compared without regard to case. Groups the project already had stay separate even
        // if their names repeat.
        vn::shell::FoldFeatureGroups(feat, ends.featureRows);
    } catch (...) {
        ends.CutBack(grids_);
        before.RollBack(target);
        throw;
    }
    // Placed after the try block so that the library gains codes only once the rows and entities
    // are in; the handler above does not take codes out again.
    if (other.library)
        counts.codesAdded = survey::AddFeaturesOfOtherLibrary(grids_.Library(), *other.library);
    grids_.SetFieldorder();
    for (OrlithGrid* grid : {&grids_.gridRAW, &grids_.gridFeat, &grids_.gridDepends})
        grid->Screen().Refresh();
    return counts;
}

int ProjectMerge::MergeDrawingFile(const std::string& path) {
    // The file is read into a scratch document, so the snapshot and the rollback are needed only
    // from the table merge on.
    cadengine::Document scratch;
    try {
        const vn::ProgressSteps caption("Reading " + path, 1); // the read moves the bar itself
        for (const std::string& note :
             vn::shell::ReadDrawingWithProgress(alpha_.CAD(), scratch, Qivutils::ResolveFileName(path)))
            alpha_.Status().AddFeedBack(note);
    } catch (const std::exception& failure) {
        vn::RefuseInput("The drawing " + path + " cannot be read: " + failure.what());
    }
    cadengine::Document& target = Drawing();
    const TableNames before(target);
    try {
        modMerge::MergeIntoLayout(scratch, target, target.ActiveLayout(), modMerge::kMergeTables);
        // Copies where MergeArchive moves: the copy goes through the journal as one undo step, and
        // the scratch document is dropped on return.
        return CopyWithProgress(scratch, target, modMerge::LayoutEntities(scratch));
    } catch (...) {
        before.RollBack(target);
        throw;
    }
}

// A native drawing replaces the drawing shown; the survey tables stay.
void ProjectMerge::OpenAsProjectDrawing(const std::string& path) {
    cadengine::Document scratch;
    try {
        for (const std::string& note :
             vn::shell::ReadDrawingWithProgress(alpha_.CAD(), scratch, Qivutils::ResolveFileName(path)))
            alpha_.Status().AddFeedBack(note);
    } catch (const std::exception& failure) {
        vn::RefuseInput("The drawing " + path + " cannot be read: " + failure.what());
    }
    // Reached only when the whole file was read, so a refused drawing leaves the one on screen in
    // place. Nothing is added piece by piece, hence no snapshot.
    Drawing().TakeDrawingOf(scratch);
}

void ProjectMerge::Finish() {
    // The callback may be unset, and calling an empty std::function would throw after the merge
    // had already succeeded.
    if (alpha_.SetClickMode) alpha_.SetClickMode(99);
    alpha_.CAD().Views().ZoomFactor(-1);
    // Reads the recent-file list again, so it has to follow the UpdateMRU call in MergeProject for
    // the merged file to show.
    alpha_.LoadMRU();
}

namespace vn::shell {

void RegisterProjectMergeCommands(CommandKeywordTable& table, ProjectFiles& project) {
    const std::pair<const char*, const char*> commands[] = {
        {"importvn5", ""}, {"importdwg", "DWG"}, {"importdgn", "DGN"}};
    // Each handler owns its kind as a string but holds the project by reference, so the project
    // must live as long as the table can call it.
    for (const auto& [keyword, kind] : commands)
        table.Register(keyword, [&project, kind = std::string(kind)](const std::string& argument) {
            const std::string path = Qivutils::PathArgument(argument);
            // "importdgn" alone passes "DGN" and so opens the dialog for that kind, while
            // "importvn5" alone passes "" and asks for a project. With a path the keyword no
            // longer matters: "importdgn site.dxf" is merged by its ending, as DXF.
            project.MergeProject(path.empty() ? kind : path);
        });
}

} // namespace vn::shell
