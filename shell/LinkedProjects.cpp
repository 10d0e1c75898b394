#include "LinkedProjects.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProjectArchive.h"
#include "core/ProjectFileNames.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/profile/FileContents.h"
#include "survey/frmGrids.h"

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;
using vn::grid::CellSetting;

namespace {

constexpr const char* kTicked = "-1";
constexpr const char* kUnticked = "0";
constexpr int kBooleanColumn = 11; // the grid's data type that shows a check box

std::string WorkFile(const std::string& name) {
    return vn::App().strWorkFolder + "/" + name;
}

bool Contains(const std::string& path, const char* part) {
    return vb::UCase(path).find(part) != std::string::npos;
}

// The saved list; an empty table when there is none.
vn::grid::Grid ReadLinksFile(const std::string& file) {
    vn::grid::Grid loaded;
    if (!Qivutils::FileHasData(file)) return loaded;
    try {
        loaded.LoadGrid(file);
    } catch (const std::exception& failure) {
        throw std::runtime_error("The links table " + file + " cannot be read: " + failure.what());
    }
    return loaded;
}

bool EndsWith(const std::string& path, const char* ending) {
    return vb::UCase(path).ends_with(ending);
}

// A file is linked only when its drawing can be read: a project (".VN5") that
// holds one or a drawing (".VDF"). Anything else is refused naming the file,
// before the list or the references change.
void CheckLinkable(const std::string& path) {
    const auto refuse = [&path](const std::string& why) {
        vn::RefuseInput("The file " + path + " was not linked: " + why);
    };
    if (const std::string why = vn::files::WhyUnreadable(path); !why.empty()) refuse(why);
    const bool project = EndsWith(path, ".VN5");
    if (!project && !EndsWith(path, ".VDF"))
        refuse("only a project (.VN5) or a drawing (.VDF) can be linked");
    std::string drawing = path;
    if (project) {
        try {
            drawing = VN5::ExtractLinkedFile(path, vn::project::kDrawingFile, true);
        } catch (const std::exception& failure) {
            refuse(std::string("it is not a project that can be read (") + failure.what() + ")");
        }
        if (drawing.empty()) refuse("the project holds no drawing");
    }
    try {
        cadengine::Document scratch;
        cadengine::OpenDrawing(scratch, drawing);
    } catch (const std::exception& failure) {
        refuse(std::string("its drawing cannot be read (") + failure.what() + ")");
    }
}

} // namespace

bool IsProjectPath(const std::string& path) {
    return Contains(path, "VN5");
}

frmLinkFiles::frmLinkFiles(CADctrl& cad) : cad_(cad) {
    initGrid();
}

void frmLinkFiles::Start() {
    vn::Guarded("frmLinkFiles.Start", 226, [&] {
        const std::string file = Qivutils::ResolveFileName(WorkFile(kLinksFile));
        const std::string project = vn::App().strWorkFolder + "|" + vn::App().strProjectFile;
        // Another project than at the last start, without a list of its own, starts with an empty list.
        if (Qivutils::FileHasData(file) || project != startedFor_) {
            vn::grid::Grid loaded = ReadLinksFile(file);
            loading = true;
            gridLinks.TakeContentsOf(std::move(loaded));
        }
        startedFor_ = project;
        loading = true;
        initGrid();
        gridLinks.SetTextMatrix(1, kPathCol, Qivutils::GetFileTitle(vn::App().strProjectFile));
        gridLinks.SetTextMatrix(1, kShowCol, kTicked);
        gridLinks.SetTextMatrix(1, kProjectCol, kTicked);
        loading = false;
    });
}

void frmLinkFiles::initGrid() {
    vn::Guarded("frmLinkFiles.initGrid", 224, [&] {
        if (gridLinks.Cols() < 3) gridLinks.SetCols(3);
        if (gridLinks.Rows() < 2) gridLinks.SetRows(2);
        gridLinks.SetFixedRows(1);
        const char* headers[] = {"File", "Show", "Linked Project"};
        for (int col = 0; col < 3; ++col)
            if (gridLinks.TextView(0, col).empty()) gridLinks.SetTextMatrix(0, col, headers[col]);
        gridLinks.Columns().SetDataType(kShowCol, kBooleanColumn);
        gridLinks.Columns().SetDataType(kProjectCol, kBooleanColumn);
    });
}

// The drawing a row puts on "$LINK": a project's drawing extracted into the
// work folder as <title>.VDF, a drawing as it is, "" for anything else.
std::string frmLinkFiles::DrawingOfRow(int row) const {
    const std::string path = gridLinks.TextMatrix(row, kPathCol);
    if (Contains(path, ".VN5")) {
        std::string extracted;
        try {
            extracted = VN5::ExtractLinkedFile(path, vn::project::kDrawingFile, true);
        } catch (const std::exception& failure) {
            throw std::runtime_error("The linked project " + path + " cannot be read: " + failure.what());
        }
        if (extracted.empty()) throw std::runtime_error("The linked project " + path + " holds no drawing");
        const std::string copy = WorkFile(Qivutils::GetFileTitle(path) + ".VDF");
        fs::copy_file(extracted, copy, fs::copy_options::overwrite_existing);
        return copy;
    }
    return Contains(path, ".VDF") ? path : std::string();
}

std::vector<frmLinkFiles::ShownLink> frmLinkFiles::shownLinks() const {
    std::vector<ShownLink> shown;
    for (int row = kFirstLink; row < gridLinks.Rows(); ++row) {
        if (gridLinks.TextView(row, kShowCol) != kTicked) continue;
        if (std::string drawing = DrawingOfRow(row); !drawing.empty())
            shown.push_back({gridLinks.TextMatrix(row, kPathCol), std::move(drawing)});
    }
    return shown;
}

std::vector<std::string> frmLinkFiles::ShownDrawings() const {
    std::vector<std::string> drawings;
    for (const ShownLink& link : shownLinks()) drawings.push_back(link.drawing);
    return drawings;
}

void frmLinkFiles::applyLinks() {
    vn::Guarded("frmLinkFiles.applyLinks", 222, [&] {
        // Read first: a link that cannot be read leaves the references as they were.
        const std::vector<ShownLink> shown = shownLinks();
        // The references show other projects' drawings: no undo step of this
        // project's (the list of links is not the undo's either), so an undo
        // leaves them and a redo waiting stays.
        cad_.OutsideTheUndo([&] {
            cad_.CREATExref("ERASEALL", 0, 0, 0, kLinkLayer);
            for (const ShownLink& link : shown) {
                cad_.CREATExref(link.drawing, 0, 0, 0, kLinkLayer);
                // A project's drawing is read from its copy in this run's work
                // folder: the reference names the linked project, so that no path of
                // the run is saved with the project.
                if (link.file != link.drawing)
                    NameReferencedFile(Qivutils::GetFileTitle(link.drawing), link.file);
            }
        });
        cad_.Redraw();
    });
}

void frmLinkFiles::NameReferencedFile(const std::string& block, const std::string& file) {
    CADDocument* document = cad_.GetVD();
    cadengine::Document* engine = document ? document->Engine() : nullptr;
    if (!engine || !engine->FindBlock(block)) return;
    engine->Tables().AddBlock(block, {0, 0, 0}).xrefFile = file;
}

void frmLinkFiles::AddLink(const std::string& path) {
    if (path.empty()) return;
    CheckLinkable(path);
    const int row = gridLinks.Rows();
    gridLinks.SetRows(row + 1);
    gridLinks.SetTextMatrix(row, kPathCol, path);
    gridLinks.SetTextMatrix(row, kShowCol, kTicked);
    gridLinks.SetTextMatrix(row, kProjectCol, IsProjectPath(path) ? kTicked : kUnticked);
    applyLinks();
    cad_.Views().ZoomFactor(-1);
}

bool frmLinkFiles::RemoveLink(int row) {
    if (row < kFirstLink || row >= gridLinks.Rows()) return false;
    gridLinks.RemoveItem(row);
    applyLinks();
    cad_.Views().ZoomFactor(-1);
    return true;
}

void frmLinkFiles::Save() {
    gridLinks.SaveGrid(WorkFile(kLinksFile), 0);
}

bool frmLinkFiles::BeforeEdit(int row, int col) {
    if (row == 1 && col == kShowCol) {
        cad_.Layers().LayerControl(true);
        return false;
    }
    if (row == 1 && col == kProjectCol) return false;
    if (col == kProjectCol && !IsProjectPath(gridLinks.TextMatrix(row, kPathCol))) return false;
    return col == kShowCol || col == kProjectCol;
}

void frmLinkFiles::CellChanged(int row, int col) {
    if (!loading && col == kShowCol && row > 1) applyLinks();
}

bool frmLinkFiles::SetBox(int row, int col, bool ticked) {
    if (row < 1 || row >= gridLinks.Rows() || !BeforeEdit(row, col)) return false;
    gridLinks.SetTextMatrix(row, col, ticked ? kTicked : kUnticked);
    CellChanged(row, col);
    return true;
}

std::vector<std::string> frmLinkFiles::LinkedProjects() const {
    std::vector<std::string> projects;
    for (int row = kFirstLink; row < gridLinks.Rows(); ++row)
        if (gridLinks.TextView(row, kProjectCol) == kTicked)
            projects.push_back(gridLinks.TextMatrix(row, kPathCol));
    return projects;
}

std::string SelectLinkedVN5project(frmLinkFiles& links,
                                   const std::function<std::string(const std::string& offered)>& choose,
                                   const std::function<std::string()>& addFile) {
    return vn::Guarded("SelectLinkedVN5project", 986, [&] {
        for (;;) {
            links.Start();
            std::string offered;
            for (const std::string& path : links.LinkedProjects()) offered += path + ",";
            const std::string answer = choose(offered);
            if (answer != "+") return answer;
            links.AddLink(addFile());
        }
    });
}

std::string StoredSourceFile(const std::string& stored, const std::string& workFolder) {
    if (Qivutils::FileHasData(stored)) return stored;
    // The project's copy: the folder and the file found in any case (older
    // projects named the import's folder in capitals).
    const std::string copies = Qivutils::ResolveFileName(workFolder + "/" + vn::project::kImportCopiesFolder);
    const std::string kept = Qivutils::ResolveFileName(copies + "/" + Qivutils::GetFileName(stored));
    return Qivutils::FileHasData(kept) ? kept : std::string();
}

void OpenSource(frmGrids& grids, const std::function<void(const std::string& path)>& show) {
    vn::Guarded("OpenSource", 1022, [&] {
        const vn::grid::Grid& raw = grids.gridRAW.VSFlexgrid();
        int row = std::min(raw.Selection().Row(), raw.Rows() - 1);
        while (row >= raw.FixedRows() && raw.TextView(row, 0) != "DATA") --row;
        if (row < raw.FixedRows()) vn::RefuseInput("No Source Marker Found");
        const std::string path = raw.Cell(CellSetting::Data, row, 0).Text();
        const std::string found = StoredSourceFile(path, vn::App().strWorkFolder);
        if (found.empty()) vn::RefuseInput("File " + path + " No longer exists!");
        show(found);
    });
}
