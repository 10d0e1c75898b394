#include "LinkedProjectsWiring.h"

#include "core/CommandKeywordTable.h"
#include "core/QivFiles.h"
#include "core/SharedUtils.h"
#include "core/VnError.h"
#include "frmLinkFilesView.h"
#include "frmMultiSelectView.h"
#include "platform/headless/AnswerQueue.h"
#include "shell/LinkedProjects.h"
#include "shell/ProjectLifecycle.h"
#include "shell/ReservedCommands.h"
#include "shell/frmAlpha.h"
#include "shell/frmMultiSelect.h"
#include "shell/frmStatus.h"

#include <QEvent>

#include <memory>

namespace {

// The links' state, shared by the commands that use it.
struct LinkedFiles {
    explicit LinkedFiles(frmAlpha& a) : alpha(a), links(a.CAD()) {}
    frmAlpha& alpha;
    frmLinkFiles links;
    frmLinkFilesView* view = nullptr; // made on first use, owned by the main window
};

std::string AskLinkFile(frmAlpha& alpha) {
    return alpha.SelectFile("OPEN", true, "VN5FILES");
}

// Headless: the list in the feedback, one link a line.
void ReportLinks(LinkedFiles& state) {
    const vn::grid::Grid& grid = state.links.gridLinks;
    for (int row = frmLinkFiles::kFirstLink; row < grid.Rows(); ++row)
        state.alpha.Status().AddFeedBack(
            "Link " + std::to_string(row - 1) + ": " + grid.TextMatrix(row, frmLinkFiles::kPathCol) +
            (grid.TextView(row, frmLinkFiles::kShowCol) == "-1" ? " shown" : "") +
            (grid.TextView(row, frmLinkFiles::kProjectCol) == "-1" ? " project" : ""));
}

void RunLinks(LinkedFiles& state, QWidget* window, const std::string& path) {
    if (window) {
        if (!state.view)
            state.view = new frmLinkFilesView(
                state.links, [&state] { return AskLinkFile(state.alpha); }, window);
        state.view->ShowLinks();
        return;
    }
    state.links.Start();
    if (!path.empty()) {
        state.links.AddLink(path);
        state.links.Save();
    }
    ReportLinks(state);
}

// An opened project with shown links gets its references rebuilt from the
// linked files as they are now; a link that cannot be read is reported and
// the project stays open.
void RefreshLinks(LinkedFiles& state) {
    try {
        state.links.Start();
        if (!state.links.ShownDrawings().empty()) state.links.applyLinks();
    } catch (const std::exception& failure) {
        state.alpha.Status().AddFeedBack(std::string("The linked files were not shown: ") + failure.what());
    }
}

// The offered comma list in the check-box list with "&Add": the checked paths,
// "+" for the Add button, "" when cancelled.
std::string ChooseFromOffered(const std::string& offered, QWidget* window) {
    frmMultiSelect form;
    form.LoadList(offered);
    form.addShown = true;
    if (vn::ui::IsHeadless() || !window) {
        const std::string answer =
            vn::ui::AnswerQueue::Instance().Take(frmMultiSelect::kCaption, offered, "");
        if (answer == "+") return answer;
        form.CheckNamed(answer);
        form.btnOK_Click();
    } else {
        frmMultiSelectView::ShowModal(form, window);
    }
    return form.strListResults;
}

} // namespace

std::vector<std::string> LinkedProjectPaths(frmAlpha& alpha) {
    frmLinkFiles links(alpha.CAD());
    links.Start();
    return links.LinkedProjects();
}

namespace {

// Runs the action once when the watched window is hidden, then goes with it.
class OnHidden final : public QObject {
public:
    OnHidden(QWidget* watched, std::function<void()> action) : QObject(watched), action_(std::move(action)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && action_) {
            auto action = std::move(action_);
            action_ = nullptr;
            action();
            watched->deleteLater();
        }
        return false;
    }

private:
    std::function<void()> action_;
};

} // namespace

void EditLinkedFiles(frmAlpha& alpha, QWidget* window, std::function<void()> closed) {
    if (!window) return;
    auto links = std::make_shared<frmLinkFiles>(alpha.CAD());
    auto* view = new frmLinkFilesView(
        *links, [&alpha] { return AskLinkFile(alpha); }, window);
    // The list lives as long as its window.
    QObject::connect(view, &QObject::destroyed, [links] {});
    new OnHidden(view, [closed = std::move(closed)] {
        if (closed) closed();
    });
    view->setWindowModality(Qt::ApplicationModal);
    view->ShowLinks();
}

std::string ChooseLinkedProject(frmAlpha& alpha, QWidget* window) {
    frmLinkFiles links(alpha.CAD());
    const std::string chosen = SelectLinkedVN5project(
        links, [window](const std::string& offered) { return ChooseFromOffered(offered, window); },
        [&alpha] { return AskLinkFile(alpha); });
    return chosen.substr(0, chosen.find(','));
}

void WireLinkedProjects(vn::CommandKeywordTable& table, frmAlpha& alpha, frmGrids& grids,
                        ProjectLifecycle& project, QWidget* window) {
    auto state = std::make_shared<LinkedFiles>(alpha);
    table.Register("links", [state, window](const std::string& path) {
        RunLinks(*state, window, Qivutils::PathArgument(path));
    });
    table.Register("source", [&alpha, &grids, window](const std::string&) {
        OpenSource(grids, [&alpha, window](const std::string& path) {
            alpha.Status().AddFeedBack("Source " + path);
            if (window) VN5::myNotepad(path);
        });
    });
    // Chained: the hooks set before (the road editor showing the opened
    // project's road) still run.
    project.projectOpened = [state, opened = project.projectOpened] {
        if (opened) opened();
        RefreshLinks(*state);
    };
}
