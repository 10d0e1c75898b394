#include "ProjectStandIn.h"

#include "AppGlobals.h"
#include "CommandLog.h"
#include "Document.h"
#include "Messages.h"
#include "ProjectArchive.h"
#include "QivFiles.h"
#include "RecentFiles.h"
#include "SharedUtils.h"
#include "WorkFolders.h"
#include "cad/CADctrl.h"
#include "frmAlpha.h"
#include "frmStatus.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool DrawingHasEntities(CADctrl& cad) {
    CADDocument* document = cad.GetVD();
    cadengine::Document* engine = document ? document->Engine() : nullptr;
    return engine && engine->Model().entities.Count() > 0;
}

bool IsArchive(const std::string& path) {
    std::string extension = Qivutils::GetExtension(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return extension == "VN5";
}

// Empties the work folder; the folder itself stays for the next project.
void EmptyWorkFolder() {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(vn::App().strWorkFolder, ec))
        fs::remove_all(entry.path(), ec);
}

void MoveContents(const std::string& from, const std::string& to) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec))
        fs::rename(entry.path(), fs::path(to) / entry.path().filename(), ec);
    vn::shell::RemoveWorkFolder(from);
}

} // namespace

// "Do you want to Save ?" when the drawing holds work; false on Cancel.
bool ProjectStandIn::SaveQuestion() {
    if (!DrawingHasEntities(alpha_.CAD()) || alpha_.iTotalCommandsRun <= 0 || alpha_.bInScript ||
        vn::App().bTestSuite)
        return true;
    const int answer = VN5::ShowMessage("Do you want to Save ?", vb::YesNoCancel);
    if (answer == vb::Cancel) return false;
    if (answer == vb::Yes) SaveVN5(vn::App().strProjectFile);
    return true;
}

bool ProjectStandIn::CloseSurvey(bool) {
    return vn::Guarded("CloseSurvey", 1465, [&] {
        if (!SaveQuestion()) return false;
        EmptyWorkFolder();
        return true;
    });
}

void ProjectStandIn::NewSurvey() {
    if (!CloseSurvey(false)) return;
    vn::App().strProjectFile.clear();
    VN5::QA("$$$NEW");
    VN5::QA("New Project Created by " + VN5::userID());
    alpha_.UpdateFormCaption();
}

bool ProjectStandIn::OpenProject(const std::string& requested) {
    const std::string path = requested.empty() ? alpha_.SelectFile("VN5", true, "VN5FILES") : requested;
    if (path.empty()) return false;
    if (!IsArchive(path)) {
        VN5::ShowMessage("Only project archives (.VN5) can be opened so far:\r\n" + path);
        return false;
    }
    if (!Qivutils::FileHasData(path)) {
        VN5::ShowMessage("File not found\r\n" + path);
        return false;
    }
    alpha_.Status().AddFeedBack("Opening " + path);
    // Unpacked beside the work folder first: an archive that cannot be read
    // leaves the open project as it was.
    const std::string staging = vn::shell::MakeWorkFolder(Qivutils::GetFolder(vn::App().strWorkFolder));
    try {
        VN5::RestoreFolder(Qivutils::ResolveFileName(path), staging);
    } catch (...) {
        vn::shell::RemoveWorkFolder(staging);
        throw;
    }
    if (!CloseSurvey(false)) {
        vn::shell::RemoveWorkFolder(staging);
        return false;
    }
    MoveContents(staging, vn::App().strWorkFolder);
    vn::App().strProjectFile = path;
    VN5::QA("Project Reopened by " + VN5::userID());
    VN5::UpdateMRU(path, 0);
    alpha_.LoadMRU();
    alpha_.UpdateFormCaption();
    alpha_.Status().AddFeedBack("Opened OK");
    return true;
}

void ProjectStandIn::SaveVN5(const std::string& requested) {
    vn::Guarded("SaveVN5", 1468, [&] {
        std::string path = requested.empty() ? alpha_.SelectFile("VN5", false, "VN5FILES") : requested;
        if (path.empty()) return;
        if (Qivutils::GetFileName(path).find('.') == std::string::npos) path += ".VN5";
        if (!IsArchive(path)) {
            VN5::ShowMessage("Projects are saved as Varnel archives (.VN5), not as ." +
                             Qivutils::GetExtension(path) + ":\r\n" + path);
            return;
        }
        VN5::QA("Project Saved by " + VN5::userID());
        VN5::ArchiveFolder(path, vn::App().strWorkFolder);
        vn::App().strProjectFile = path;
        VN5::UpdateMRU(path, 0);
        alpha_.LoadMRU();
        alpha_.UpdateFormCaption();
        alpha_.Status().AddFeedBack("Saved " + path);
    });
}

void ProjectStandIn::MergeProject(const std::string& path) {
    VN5::ShowMessage("Merging into a project is not available yet:\r\n" + path);
}

void ProjectStandIn::ImportSurvey(const std::string& path) {
    VN5::ShowMessage("Importing survey files is not available yet:\r\n" + path);
}
