/*
 * Joins the options window, the settings editor and the side-bar palette to the rest of the
 * program by filling their callback slots and registering their keywords. The options window and
 * the settings editor are built anew for every call, wired or loaded, then either shown modally or
 * written to the command feedback. The side bar's logic is instead made once and kept by its
 * owner. The registered commands hold plain pointers to that logic, to the grids and to the
 * status, so these must outlive the command table.
 */
#include "OptionsWiring.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/ProgramSettings.h"
#include "core/SettingsStore.h"
#include "core/hosts/CadEntitiesPort.h"
#include "exchange/LoadedLibraries.h"
#include "frmAlphaView.h"
#include "frmEditToolsView.h"
#include "frmOptionsView.h"
#include "frmSettingsView.h"
#include "importer/DVN5FileImporter.h"
#include "platform/cadengine/Document.h"
#include "platform/headless/AnswerQueue.h"
#include "shell/OptionsPages.h"
#include "shell/ReservedCommands.h"
#include "shell/Resources.h"
#include "shell/frmAlpha.h"
#include "shell/frmEditTools.h"
#include "shell/frmOptions.h"
#include "shell/frmSettings.h"
#include "shell/frmStatus.h"
#include "survey/frmGrids.h"
#include "survey/frmGridsWindow.h"
#include "survey/frmLib.h"

#include <QDockWidget>

#include <algorithm>

namespace vn::shell {

namespace {

// Whether the options window has a page of that caption ("Screen Grid").
bool IsOptionsPage(const std::string& caption) {
    // The caption must match in full: "Screen Grid" is found, "Screen" is not.
    const std::vector<OptionPage>& pages = OptionPages();
    return std::any_of(pages.begin(), pages.end(),
                       [&](const OptionPage& page) { return page.caption == caption; });
}

// The importer control's mode lists; empty when the library cannot be loaded.
std::string ImporterModes(bool import) {
    try {
        const auto importer = vn::exchange::CreateImporterControl();
        return import ? importer->ImportTypes() : importer->ExportTypes();
    } catch (const std::exception& e) {
        // A failed load is logged and gives an empty list, so the options window still opens
        // without the importer's modes.
        INIutils::WriteLog(std::string("Options window: ") + e.what());
        return {};
    }
}

// The current drawing's layers in the drawing's order.
std::vector<std::string> DrawingLayers() {
    std::vector<std::string> names;
    CadEntitiesPort* cad = vn::App().CadEntities();
    // Either step can yield null, with no CAD port set or no drawing held by it; the list is then
    // empty.
    cadengine::Document* drawing = cad && cad->GetVD() ? cad->GetVD()->Engine() : nullptr;
    if (drawing)
        for (const auto& layer : drawing->Layers()) names.push_back(layer->name);
    return names;
}

// The callbacks keep a pointer to the grids' library and read it at each call, so they see its
// rows as they are then, and the grids must outlive the options. The two tables differ in their
// menus: the first offers the drawing's layers, the second the names of the library's features.
void WireLayerTables(frmOptions& options, frmGrids& grids) {
    frmLib* library = &grids.Library();
    options.dwgLayers.libraryFeatures = [library] { return LibraryFeatures(*library, LayerTableKind::Dwg); };
    options.genioLayers.libraryFeatures = [library] {
        return LibraryFeatures(*library, LayerTableKind::Genio);
    };
    options.dwgLayers.menuEntries = DrawingLayers;
    options.genioLayers.menuEntries = [library] {
        std::vector<std::string> names;
        for (int row : LibraryFeatureRows(*library))
            names.push_back(library->gridLib.TextMatrix(row, LibName));
        return names;
    };
}

// Must run before the options are opened or shown. Without grids the font-size reset and the layer
// tables' library callbacks stay unset; everything else is wired all the same.
void WireOptions(frmOptions& options, QWidget* window, frmGrids* grids) {
    options.saveSettings = [] { vn::settings::SaveSettings(); };
    // The settings read again; the drawing is drawn again so that its scale
    // text follows "Display Scale".
    options.loadSettings = [] {
        vn::settings::LoadSettings();
        if (CadEntitiesPort* cad = vn::App().CadEntities()) cad->Redraw();
    };
    if (grids) {
        options.resetGridFontSizes = [grids] { GridsWindow::ResetGridFontSizes(*grids); };
        WireLayerTables(options, *grids);
    }
    options.importTypes = [] { return ImporterModes(true); };
    options.exportTypes = [] { return ImporterModes(false); };
    options.colourDialog = [window](int index, bool extra) {
        return ChoosePaletteColour(window, index, extra);
    };
    // The table's flag says "save" while the last argument of ChooseFile is its reverse, hence the
    // negation: saving passes false.
    for (ExportLayerTable* table : {&options.dwgLayers, &options.genioLayers})
        table->fileDialog = [window](const std::string& title, const std::string& filter,
                                     const std::string& folder,
                                     bool save) { return ChooseFile(window, title, filter, folder, !save); };
}

// Without a screen: the values of the page shown go to the feedback.
void ReportPage(const frmOptions& options, frmStatus& status) {
    for (const auto& page : OptionPages()) {
        // The shown page is compared by its name, not its caption; an empty one lets all pages
        // through.
        if (!options.shownPage.empty() && page.name != options.shownPage) continue;
        status.AddFeedBack("Options page \"" + page.caption + "\"");
        for (const auto& control : page.controls) {
            const auto [section, key] = SettingOfControl(control.name);
            // Controls tied to no setting have nothing to report and are left out.
            if (section.empty()) continue;
            const OptionValue& value = options.controls.at(control.name);
            std::string shown = value.text;
            if (value.kind == OptionKind::Check) shown = std::to_string(value.check);
            // A negative index means no choice and is reported as empty text; otherwise the index
            // must lie within the items, as it is not checked against their count.
            if (value.kind == OptionKind::List)
                shown =
                    value.listIndex < 0 ? "" : value.items[static_cast<std::size_t>(value.listIndex)].text;
            if (value.kind == OptionKind::Table) shown = frmOptions::TableText(value.rows);
            status.AddFeedBack("  [" + section + "] " + key + " = " + shown);
        }
    }
}

void ShowSettingsEditor(QWidget* window, frmStatus& status) {
    frmSettings editor;
    editor.loadSettings = [] { vn::settings::LoadSettings(); };
    const vn::AppGlobals& app = vn::App();
    // The files are handed over in the order project, user, system.
    editor.Form_Load({app.strProjectIni, app.strUserIni, app.strSystemIni});
    if (!window) {
        // Each level indents by two spaces: level 1 gets none, level 2 two, and level 3 four plus
        // "=" and its value. Levels must start at 1, since 0 would turn into a huge unsigned
        // length.
        for (const SettingsRow& row : editor.grdSettings)
            status.AddFeedBack(std::string(static_cast<std::size_t>(2 * (row.level - 1)), ' ') + row.name +
                               (row.level == 3 ? "=" + row.value : ""));
        return;
    }
    frmSettingsView view(editor, window);
    view.exec();
}

} // namespace

// A null window counts as headless, as does the headless mode with a window present. The options
// live on the stack here, which suffices because exec returns only after the dialog is closed.
bool ShowOptions(QWidget* window, frmStatus& status, frmGrids* grids, const std::string& page) {
    frmOptions options;
    WireOptions(options, window, grids);
    options.Open(page);
    if (!window || vn::ui::IsHeadless()) {
        ReportPage(options, status);
        return true;
    }
    frmOptionsView view(options, window);
    view.FromLogic();
    view.exec();
    return options.result;
}

// The command callback keeps a reference to alpha, which must outlive the side bar. On screen the
// view and its band are made before the entries are loaded, so Refill has to follow Form_Load. The
// band is hidden first and toggled to docked only if the setting asks for it.
Sidebar::Sidebar(frmAlpha& alpha, frmAlphaView* window) : logic_(std::make_unique<frmEditTools>()) {
    logic_->runCommand = [&alpha](const std::string& line) { alpha.RunCommand(line); };
    if (!window) {
        logic_->Form_Load(ResourcesFolder() + "/sidebar.txt");
        return;
    }
    auto* view = new frmEditToolsView(*logic_, window);
    QDockWidget* band = window->AddPane("bandEditTools", "Quick Toolbar", *view, Qt::LeftDockWidgetArea);
    view->AttachBand(*window, *band);
    logic_->Form_Load(ResourcesFolder() + "/sidebar.txt");
    view->Refill();
    band->hide();
    // Docked at start when the options ask for it.
    if (VN5::VN5GetINI("General", "InitalEditToolDock") == "1") logic_->ToggleEditToolsBar(true);
}

// Defined here because the header only forward-declares frmEditTools, and the unique_ptr needs the
// complete type to delete it.
Sidebar::~Sidebar() = default;

void RegisterOptionsCommands(CommandKeywordTable& table, frmAlpha& alpha, frmGrids& grids, Sidebar& sidebar,
                             QWidget* window) {
    // Addresses are taken so that the copying captures below copy pointers and not the objects.
    frmStatus* status = &alpha.Status();
    frmGrids* gridsWindow = &grids;
    // "options <page>" opens that page; a page the options do not have is
    // refused naming it, never passed over for the list.
    auto options = [=](const std::string& page) {
        // A fixed page wins over whatever is typed: "optsgrid" opens "Screen Grid" with any
        // argument, unchecked. Only plain "options" uses its argument, and with none it opens on
        // all pages.
        return [=](const std::string& argument) {
            if (page.empty() && !argument.empty() && !IsOptionsPage(argument))
                vn::RefuseInput("The options have no page \"" + argument + "\"; nothing was shown");
            ShowOptions(window, *status, gridsWindow, page.empty() ? argument : page);
        };
    };
    table.Register("options", options(""));
    table.Register("optsgrid", options("Screen Grid"));
    table.Register("optpgrid", options("Plot Grid"));
    table.Register("opts", [=](const std::string&) { ShowSettingsEditor(window, *status); });
    frmEditTools* palette = &sidebar.Logic();
    table.Register("tooltoolsfly", [=](const std::string& argument) {
        // Checked before the window test, so a wrong argument is refused headless too.
        if (!argument.empty() && argument != "pin")
            vn::RefuseInput("tooltoolsfly takes pin (docked), not \"" + argument + "\"; nothing changed");
        if (!window) {
            for (const SidebarTab& tab : palette->tabs)
                status->AddFeedBack("Side bar \"" + tab.caption + "\": " + std::to_string(tab.links.size()) +
                                    " entries");
            return;
        }
        // True, for docked, only with "pin"; the bare command passes false.
        palette->ToggleEditToolsBar(argument == "pin");
    });
}

} // namespace vn::shell
