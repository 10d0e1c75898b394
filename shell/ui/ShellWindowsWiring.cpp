#include "ShellWindowsWiring.h"

#include "cad/ui/CADctrlWidget.h"
#include "core/AppFolders.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/SharedUtils.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "exchange/frmImport.h"
#include "frmAboutView.h"
#include "frmAlphaView.h"
#include "frmNotepadView.h"
#include "platform/headless/AnswerQueue.h"
#include "shell/AlphaShellServices.h"
#include "shell/ClickModes.h"
#include "shell/ProjectFiles.h"
#include "shell/ReservedCommands.h"
#include "shell/ShellHandlers.h"
#include "shell/frmAbout.h"
#include "shell/frmAlpha.h"
#include "shell/frmNotepad.h"
#include "shell/frmSend.h"
#include "shell/frmStatus.h"

#include <QApplication>
#include <QDockWidget>
#include <QPointer>
#include <QScreen>

namespace vn::shell {

namespace {

constexpr int kTwipsPerPixel = 15;

bool OnScreen(frmAlphaView* window) {
    return window && !vn::ui::IsHeadless();
}

// The report window, the About box, the e-mail bundle and the window views.
class ShellWindows {
public:
    ShellWindows(frmAlpha& alpha, cad::CADctrlWidget& cad, frmAlphaView* window,
                 std::shared_ptr<ClickModes> clicks)
        : alpha_(alpha), cad_(cad), input_(cad.Control()), window_(window), clicks_(std::move(clicks)) {
        send.userInfo = [this] { return alpha_.GetUserInfo(); };
        send.feedback = [this](const std::string& line) { Tell(line); };
        if (OnScreen(window_)) send.openBundle = [](const std::string& path) { OfferToOpen(path); };
        WireNotepad();
    }

    void Tell(const std::string& line) { alpha_.Status().AddFeedBack(line); }

    // ---- the report window ----
    void WireNotepad() {
        notepad.chooseSaveFile = [this] {
            return alpha_.SelectFile("Report File (*.txt)|*.txt", false, vn::App().strWorkFolder);
        };
        notepad.addToPlan = [this](const std::string& text, std::string& tag) {
            input_.USERtextblock(text, tag, clicks_->State.CurrentLayer);
            cad_.Control().Redraw();
        };
        notepad.show = [this] { ShowNotepad(); };
        // A text block's texts in the report window; "Add To Plan" puts the
        // edited text back in place of the block (its insert is the tag).
        cad_.editTextBlock = [this](const std::string& text, const std::string& insertHandle) {
            notepad.Text = text;
            notepad.Tag = insertHandle;
            notepad.show();
        };
        if (auto* services = dynamic_cast<AlphaShellServices*>(vn::App().pShell)) {
            services->reportWindow = [this](const std::string& file, const std::string& title) {
                return notepad.LoadVarnelNotepad(file, true, title);
            };
            services->reportNotepad = &notepad;
        }
    }
    void ShowNotepad() {
        if (!OnScreen(window_)) {
            Tell("Varnel Notepad:");
            for (size_t at = 0; at < notepad.Text.size();) {
                const size_t end = notepad.Text.find("\r\n", at);
                Tell(notepad.Text.substr(at, end == std::string::npos ? std::string::npos : end - at));
                at = end == std::string::npos ? notepad.Text.size() : end + 2;
            }
            return;
        }
        if (!notepadView_) {
            notepadView_ = new frmNotepadView(notepad, window_);
            notepadView_->setAttribute(Qt::WA_DeleteOnClose);
        }
        notepadView_->Refresh();
        notepadView_->show();
        notepadView_->raise();
    }

    // ---- small windows ----
    void ShowAbout() {
        vn::Guarded("ShowAbout", 1049, [&] {
            frmAbout about;
            about.linkEngineDetails = [] { return vn::exchange::frmImport::LinkEngineDetails(); };
            about.openInEditor = [](const std::string& path) { VN5::myNotepad(path); };
            if (!OnScreen(window_)) {
                about.Form_Load();
                return Tell(std::string(frmAbout::kTitle) + " " + about.lblVersion + " - " +
                            frmAbout::kDescription);
            }
            frmAboutView view(about, window_);
            view.exec();
        });
    }
    static void OfferToOpen(const std::string& path) {
        if (VN5::ShowMessage("The e-mail is ready in " + path + "\r\nOpen it in your mail program now?",
                             vb::YesNo) == vb::Yes)
            Qivutils::ShellOpen(path);
    }
    void EmailSupport() {
        const vn::AppGlobals& app = vn::App();
        SupportFiles files;
        files.project = app.strProjectFile.empty() ? app.strMyData + "/SUPPORT.VN5" : app.strProjectFile;
        files.defaultIni = vn::Core().strDefaultIni;
        files.userIni = app.strUserIni;
        files.programLog = vn::AppFolder() + "/VN51.LOG";
        SendEmail(
            files,
            [this](const std::string& path) {
                if (alpha_.Project()) alpha_.Project()->SaveCopy(path);
            },
            send);
    }

    // ---- views of the window ----
    void ToggleGrids(int mode) {
        vn::Guarded("ToggleGrids", 1012, [&] {
            gridsView = vn::shell::ToggleGrids(gridsView, mode);
            if (Band* band = alpha_.Layout.findband("barGrids")) band->visible = gridsView.gridsShown;
            Tell(std::string(gridsView.gridsShown ? "Grids shown" : "Grids hidden") +
                 (gridsView.drawingShown ? ", drawing shown" : ", drawing hidden"));
            if (!OnScreen(window_)) return;
            QDockWidget* pane = window_->Pane("barGrids");
            if (!pane) return;
            pane->setVisible(gridsView.gridsShown);
            cad_.setVisible(gridsView.drawingShown);
            if (gridsView.gridsShown)
                window_->resizeDocks({pane}, {int(window_->width() * gridsView.gridsWidthShare)},
                                     Qt::Horizontal);
        });
    }
    void ResizeContainer(const std::string& text) {
        if (!vb::EqualsNoCase(text, "MAX") && !vb::EqualsNoCase(text, "NORMAL"))
            vn::RefuseInput("resize takes MAX or NORMAL, not \"" + text + "\"; nothing changed");
        vn::Guarded("resizecontainer", 962, [&] {
            QScreen* screen = QApplication::primaryScreen();
            if (!OnScreen(window_) || !screen) return Tell("resize: there is no window to size");
            int width = 0, height = 0;
            const QSize size = screen->availableGeometry().size();
            if (!ContainerSize(text, size.width() * kTwipsPerPixel, size.height() * kTwipsPerPixel, width,
                               height))
                return;
            window_->resize(width / kTwipsPerPixel, height / kTwipsPerPixel);
        });
    }

    // "vga" (in the normal state), "size": the main window at a fixed size.
    void SizeWindow(int width, int height, bool normalState) {
        if (!OnScreen(window_))
            return Tell("Window size " + std::to_string(width) + " x " + std::to_string(height));
        if (normalState) window_->showNormal();
        window_->resize(width, height);
    }

    frmAlpha& alpha_;
    cad::CADctrlWidget& cad_;
    CadInputPort& input_; // the picks and the interactive drawing commands
    frmAlphaView* window_;
    std::shared_ptr<ClickModes> clicks_;
    frmNotepad notepad;
    frmSend send;
    GridsView gridsView;

private:
    QPointer<frmNotepadView> notepadView_;
};

void Register(CommandKeywordTable& table, const std::string& keyword,
              std::function<void(const std::string&)> run) {
    table.Register(keyword, std::move(run));
}

} // namespace

void RegisterShellWindowCommands(CommandKeywordTable& table, frmAlpha& alpha, cad::CADctrlWidget& cad,
                                 frmAlphaView* window, std::shared_ptr<ClickModes> clicks) {
    auto c = std::make_shared<ShellWindows>(alpha, cad, window, std::move(clicks));
    Register(table, "about", [c](const std::string&) { c->ShowAbout(); });
    Register(table, "emailsupport", [c](const std::string&) { c->EmailSupport(); });
    // The drawing named is converted; a name that gives none fails naming it.
    Register(table, "todxf", [c](const std::string& file) {
        if (!toDXF(file, c->alpha_.ScriptProjectPath, [c](const std::string& line) { c->Tell(line); }))
            vn::RefuseInput("Nothing was converted: there is no drawing \"" + file + "\" (or it is empty)");
    });
    Register(table, "tocvo", [c](const std::string& text) {
        toCVO(text, c->alpha_.ScriptProjectPath, vn::ProgramFolder(), [](const ConverterStart& start) {
            std::vector<std::string> command{start.program};
            command.insert(command.end(), start.arguments.begin(), start.arguments.end());
            return Qivutils::StartProgram(command);
        });
    });
    Register(table, "togglegrid", [c](const std::string&) { c->ToggleGrids(-1); });
    Register(table, "gridsoff", [c](const std::string&) { c->ToggleGrids(0); });
    Register(table, "gridson", [c](const std::string&) { c->ToggleGrids(1); });
    Register(table, "resize", [c](const std::string& text) { c->ResizeContainer(text); });
    Register(table, "vga", [c](const std::string&) { c->SizeWindow(640, 480, true); });
    Register(table, "size", [c](const std::string&) { c->SizeWindow(1024, 768, false); });
    Register(table, "err", [](const std::string&) { CreateErr(); });
}

} // namespace vn::shell
