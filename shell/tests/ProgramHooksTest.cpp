// The hooks (std::function members) of the program's windows and logic after
// start-up on screen: every hook a class declares is set, unless a comment at
// its declaration says "optional". The declarations are read from the headers,
// so a hook added later without wiring (or without the mark) fails here; the
// values are read from the started program.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/Messages.h"
#include "shell/AlphaShellServices.h"
#include "shell/ClickModes.h"
#include "shell/CompositionRoot.h"
#include "shell/frmFind.h"
#include "shell/ui/frmAboutView.h"
#include "shell/ui/frmAlphaView.h"
#include "shell/ui/frmFindView.h"
#include "survey/FeatureGridScreen.h"
#include "survey/RawGridScreen.h"
#include "survey/ui/frmGridsView.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {

using vn::test::StartedProgram;

std::string ReadSource(const std::string& relativePath) {
    std::ifstream in(std::string(VN_SOURCE_TREE) + "/" + relativePath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct DeclaredHook {
    std::string name;
    bool optional = false;
};

// The body of `class name` or `struct name` in the header text: its offsets
// just inside the braces; npos when the class is not there.
std::pair<std::size_t, std::size_t> ClassBody(const std::string& text, const std::string& name) {
    std::smatch match;
    const std::regex head("\\b(class|struct)\\s+" + name + "\\b[^;{]*\\{");
    if (!std::regex_search(text, match, head)) return {std::string::npos, 0};
    const std::size_t begin = match.position(0) + match.length(0);
    int depth = 1;
    std::size_t at = begin;
    for (; at < text.size() && depth > 0; ++at) {
        if (text.compare(at, 2, "//") == 0) at = text.find('\n', at);
        if (at == std::string::npos) break;
        depth += text[at] == '{' ? 1 : text[at] == '}' ? -1 : 0;
    }
    return {begin, at - 1};
}

// The comments of a stretch of declaration text, joined.
std::string CommentsOf(const std::string& text) {
    std::string comments;
    for (std::size_t at = text.find("//"); at != std::string::npos; at = text.find("//", at + 2)) {
        const std::size_t end = text.find('\n', at);
        comments += text.substr(at, end == std::string::npos ? std::string::npos : end - at) + "\n";
        if (end == std::string::npos) break;
    }
    return comments;
}

// The std::function members a class declares at its own level (not in member
// function bodies, not as parameters), each with whether a comment at its
// declaration (the comment lines right above it or the rest of its line)
// calls it optional.
std::vector<DeclaredHook> DeclaredHooks(const std::string& header, const std::string& className) {
    const std::string text = ReadSource(header);
    const auto [begin, end] = ClassBody(text, className);
    if (begin == std::string::npos) return {};
    std::vector<DeclaredHook> hooks;
    static const std::regex optionalMark("\\boptional\\b", std::regex::icase);
    int depth = 0;
    std::size_t statement = begin; // where the current declaration's own lines begin
    for (std::size_t at = begin; at < end; ++at) {
        if (text.compare(at, 2, "//") == 0) {
            at = text.find('\n', at);
            if (at == std::string::npos || at >= end) break;
            continue;
        }
        const char c = text[at];
        if (c == '{') ++depth;
        if (c == '}') --depth;
        const bool ends = depth == 0 && (c == ';' || c == '}');
        if (!ends) continue;
        std::size_t lineEnd = text.find('\n', at);
        if (lineEnd == std::string::npos || lineEnd > end) lineEnd = end;
        const std::string declaration = text.substr(statement, lineEnd - statement);
        statement = lineEnd; // a comment after the terminator belongs to this declaration
        at = lineEnd - 1;
        std::string code = std::regex_replace(declaration, std::regex("//[^\n]*"), "");
        const std::size_t function = code.find("std::function<");
        if (function == std::string::npos || code.find('(') < function) continue;
        std::size_t close = function + 14;
        for (int angle = 1; close < code.size() && angle > 0; ++close)
            angle += code[close] == '<' ? 1 : code[close] == '>' ? -1 : 0;
        std::string names = code.substr(close);
        names = names.substr(0, names.find_first_of("={;"));
        const bool optional = std::regex_search(CommentsOf(declaration), optionalMark);
        std::stringstream list(names);
        for (std::string name; std::getline(list, name, ',');) {
            name = std::regex_replace(name, std::regex("\\s+"), "");
            // A name ending in "_" is the class's own private state, set by
            // its constructor (a step it was given), not a hook for the host.
            if (!name.empty() && name.back() != '_') hooks.push_back({name, optional});
        }
    }
    return hooks;
}

// One class's hooks as the started program holds them: set or not, by name.
struct HookValues {
    std::string header, className;
    std::map<std::string, bool> set;
};
#define HOOK(object, member)                                                                                 \
    { #member, static_cast < bool>((object).member) }

// The drawing control's hooks, some of them protected: read through member
// pointers named in a class derived from it.
struct CadHooks : cad::CADctrlWidget {
    template <class Member> static bool Set(const cad::CADctrlWidget& cad, Member member) {
        return static_cast<bool>(cad.*member);
    }
    static std::vector<HookValues> Of(cad::CADctrlWidget& c) {
        const cad::CoordinateBar& bar = c.Coordinates();
#define CAD_HOOK(member)                                                                                     \
    { #member, Set(c, &CadHooks::member) }
        return {
            {"core/hosts/CadInputPort.h",
             "CadInputPort",
             {HOOK(c.Control(), selectionChnage), HOOK(c.Control(), Rclick), HOOK(c.Control(), DblClick),
              HOOK(c.Control(), TriangleChange)}},
            {"core/hosts/CadPaperSpacePort.h",
             "CadPaperSpacePort",
             {HOOK(c.Control().PaperSpace(), openTitleBlockDialog)}},
            {"cad/CADcontrol.h", "CADcontrol", {HOOK(c.Control(), feedback)}},
            {"cad/ControlStyles.h",
             "ControlStyles",
             {HOOK(c.Control().Styles(), lineStyleDropDownRefill), HOOK(c.Control().Styles(), lineStyleRows),
              HOOK(c.Control().Styles(), textStyleRows), HOOK(c.Control().Styles(), textStyleBoxChanged)}},
            {"cad/ControlFunctions.h",
             "SurveyFormulas",
             {HOOK(c.Control().Functions().survey, materialColour),
              HOOK(c.Control().Functions().survey, textFormula),
              HOOK(c.Control().Functions().survey, sizeOfFormula),
              HOOK(c.Control().Functions().survey, stringVertices),
              HOOK(c.Control().Functions().survey, eraseTriangleContours)}},
            {"cad/ControlSelection.h",
             "ControlSelection",
             {HOOK(c.Control().Selection(), surveyNodeText),
              HOOK(c.Control().Selection(), surveyNodeDescription),
              HOOK(c.Control().Selection(), selectGridRow), HOOK(c.Control().Selection(), clearGridRows),
              HOOK(c.Control().Selection(), selectedTrianglesDrawn)}},
            {"cad/ControlPaperSpace.h",
             "ControlPaperSpace",
             {HOOK(c.Control().PaperSpace(), addPaperSpaceDropDown),
              HOOK(c.Control().PaperSpace(), showUserVariables), HOOK(c.Control().PaperSpace(), autoSave),
              HOOK(c.Control().PaperSpace(), paperToolChanged)}},
            {"cad/ControlLayers.h",
             "ControlLayers",
             {HOOK(c.Control().Layers(), layerBoxChanged), HOOK(c.Control().Layers(), siblingsOf),
              HOOK(c.Control().Layers(), layerWindow)}},
            {"cad/ControlFiles.h",
             "ControlFiles",
             {HOOK(c.Control().Files(), layerOverrides), HOOK(c.Control().Files(), showTextFile)}},
            {"cad/ui/CADctrlWidget.h",
             "CADctrlWidget",
             {CAD_HOOK(progressShown), CAD_HOOK(redrawFinished), CAD_HOOK(showPropertyPane),
              CAD_HOOK(layerQuickVis), CAD_HOOK(clickMode), CAD_HOOK(setClickMode), CAD_HOOK(pickReceiver),
              CAD_HOOK(setCommandLine), CAD_HOOK(eraseSurveyEntities), CAD_HOOK(uneraseSurveyRows),
              CAD_HOOK(editTextBlock)}},
            {"cad/ui/CoordinateBar.h", "CoordinateBar", {HOOK(bar, coordinatesShown), HOOK(bar, modelLevel)}},
            {"cad/CoordinateDisplay.h",
             "CoordinateDisplay",
             {HOOK(bar.CoordDisplay(), alignmentLoaded), HOOK(bar.CoordDisplay(), chainageOffset)}},
        };
#undef CAD_HOOK
    }
};

frmFind* FindWindowLogic(frmAlphaView& window) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* find = dynamic_cast<frmFindView*>(widget)) return &find->Logic();
    for (QObject* child : window.children())
        if (auto* find = dynamic_cast<frmFindView*>(child)) return &find->Logic();
    return nullptr;
}

std::vector<HookValues> StartedProgramHooks(StartedProgram& p) {
    frmGridsView& grids = *p.program->GridsView();
    const RawGridHooks& raw = grids.RawScreen().hooks;
    const FeatureGridHooks& feature = grids.FeatureScreen().hooks;
    const vn::shell::ClickModes& clicks = p.program->Root().Clicks();
    const frmAlpha& alpha = p.alpha();
    const auto& services = dynamic_cast<AlphaShellServices&>(*vn::App().pShell);
    p.run("find 1");
    const frmFind* find = FindWindowLogic(*p.program->Window());
    if (!find) ADD_FAILURE() << "\"find\" opened no find window";
    static const frmFind none(p.program->Grids());
    const frmFind& findLogic = find ? *find : none;
    std::vector<HookValues> values = CadHooks::Of(p.program->CadWidget());
    std::vector<HookValues> windows = {
        {"survey/RawGridScreen.h",
         "RawGridHooks",
         {HOOK(raw, editTargetHeight), HOOK(raw, editFieldCode), HOOK(raw, drawingMenu),
          HOOK(raw, columnMenu), HOOK(raw, kindMenu), HOOK(raw, ask)}},
        {"survey/FeatureGridScreen.h",
         "FeatureGridHooks",
         {HOOK(feature, drawingMenu), HOOK(feature, columnMenu), HOOK(feature, showProperties)}},
        {"shell/ClickModes.h",
         "ClickModes",
         {HOOK(clicks, feedback), HOOK(clicks, pickTolerance), HOOK(clicks, refreshSurveyProperties),
          HOOK(clicks, editMenuEntries), HOOK(clicks, stringPicked), HOOK(clicks, showSurveyProperties),
          HOOK(clicks, reprocessParallel), HOOK(clicks, adjustSmoothness)}},
        {"shell/frmFind.h", "frmFind", {HOOK(findLogic, message), HOOK(findLogic, showRawTab)}},
        {"shell/frmAlpha.h",
         "frmAlpha",
         {HOOK(alpha, createDefaultLibrary), HOOK(alpha, mnuErase_Click), HOOK(alpha, typedCoordinates),
          HOOK(alpha, SetSnapMode), HOOK(alpha, SetClickMode), HOOK(alpha, drawingCommandActive),
          HOOK(alpha, layoutChanged), HOOK(alpha, toolStatesChanged), HOOK(alpha, clipboardText)}},
        {"shell/AlphaShellServices.h",
         "AlphaShellServices",
         {HOOK(services, closeOption), HOOK(services, selectionWindow), HOOK(services, surveyProperties),
          HOOK(services, reportWindow)}},
    };
    values.insert(values.end(), windows.begin(), windows.end());
    return values;
}

// The reader of the declarations itself, on a small header: members at the
// class's own level, several names in one declaration, the optional mark on
// the line above or at the end of the line, and what is not a member hook.
TEST(ProgramHooksTest, DeclaredHooksAreReadWithTheirOptionalMark) {
    const std::vector<DeclaredHook> hooks = DeclaredHooks("shell/tests/ProgramHooksSample.h", "Sample");
    std::vector<std::string> found;
    for (const DeclaredHook& hook : hooks) found.push_back(hook.name + (hook.optional ? "?" : ""));
    EXPECT_EQ(found,
              (std::vector<std::string>{"plain", "above?", "trailing?", "first", "second", "multiLine"}));
}

TEST(ProgramHooksTest, EveryHookIsSetAfterStartUpUnlessMarkedOptional) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    for (const HookValues& values : StartedProgramHooks(p)) {
        const std::vector<DeclaredHook> declared = DeclaredHooks(values.header, values.className);
        ASSERT_FALSE(declared.empty()) << values.className << " declares no hook in " << values.header;
        std::map<std::string, bool> checked = values.set;
        for (const DeclaredHook& hook : declared) {
            const std::string where = values.className + "::" + hook.name + " (" + values.header + ")";
            const auto value = checked.find(hook.name);
            if (value == checked.end()) {
                EXPECT_TRUE(hook.optional) << where << " is not read by this test: add it to the table";
                continue;
            }
            EXPECT_TRUE(value->second || hook.optional)
                << where
                << " is unset after start-up: set it at start-up, or mark it optional where it is declared";
            checked.erase(value);
        }
        for (const auto& [name, set] : checked)
            ADD_FAILURE() << values.className << "::" << name << " is read here but not declared in "
                          << values.header;
    }
}

// The band "barLayers": its boxes list the drawing's layers (a new one too) and
// the library's line and text styles; choosing an entry makes it current.
TEST(ProgramHooksTest, StyleBandListsTheDrawingsLayersAndStylesAndSetsTheCurrentOnes) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    QToolBar* band = p.program->Window()->findChild<QToolBar*>("barLayers");
    ASSERT_NE(band, nullptr);
    auto* layers = band->findChild<QComboBox*>("toolLayers");
    auto* lineStyles = band->findChild<QComboBox*>("toolStyles");
    auto* textStyles = band->findChild<QComboBox*>("toolTextStyle");
    ASSERT_TRUE(layers && lineStyles && textStyles);
    p.program->CAD().Layers().SafeLayer("FENCES");
    p.program->CAD().Styles().UpdateTextStyleDropDown(); // as a drawing opened does
    EXPECT_NE(layers->findText("FENCES"), -1);
    EXPECT_GT(lineStyles->count(), 0);
    EXPECT_GT(textStyles->count(), 0);
    const vn::shell::EditState& state = p.program->Root().Clicks().State;
    EXPECT_EQ(state.CurrentLineStyle, lineStyles->itemText(0).toStdString());
    emit layers->textActivated("FENCES");
    emit textStyles->textActivated(textStyles->itemText(textStyles->count() - 1));
    EXPECT_EQ(state.CurrentLayer, "FENCES");
    EXPECT_EQ(state.CurrentTextStyle, textStyles->itemText(textStyles->count() - 1).toStdString());
    p.program->CAD().Layers().SafeLayer("WALLS"); // a refill keeps the chosen layer
    EXPECT_EQ(state.CurrentLayer, "FENCES");
    EXPECT_EQ(layers->currentText(), "FENCES");
    QTest::qWait(20);
    p.program->Window()->grab().save(QString(VN_TEST_OUTPUT_DIR) + "/style-band.png");
}

// A name typed into the layer box: Enter asks before making a new layer; No
// keeps the current layer and shows it again, Yes makes the layer current.
TEST(ProgramHooksTest, LayerTypedIntoTheLayerBoxIsMadeCurrentAfterTheQuestion) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    auto* layers = p.program->Window()->findChild<QComboBox*>("toolLayers");
    ASSERT_TRUE(layers && layers->isEditable());
    const vn::shell::EditState& state = p.program->Root().Clicks().State;
    const std::string before = state.CurrentLayer;
    auto hasKerbs = [&] { return p.program->CAD().Drawing().Layers().Find("KERBS") != nullptr; };
    auto type = [&](const char* name, int answer) {
        p.messages.messages.clear();
        p.messages.answers = {answer};
        layers->lineEdit()->selectAll();
        QTest::keyClicks(layers->lineEdit(), name);
        QTest::keyClick(layers->lineEdit(), Qt::Key_Return);
    };
    type("KERBS", vb::No);
    ASSERT_EQ(p.messages.messages.size(), 1u);
    EXPECT_EQ(p.messages.messages[0].prompt, "Create New Layer 'KERBS'");
    EXPECT_EQ(p.messages.messages[0].title, "Orlith Varnel");
    EXPECT_FALSE(hasKerbs());
    EXPECT_EQ(state.CurrentLayer, before);
    EXPECT_EQ(layers->currentText().toStdString(), before);
    type("KERBS", vb::Yes);
    EXPECT_TRUE(hasKerbs());
    EXPECT_EQ(state.CurrentLayer, "KERBS");
    EXPECT_NE(layers->findText("KERBS"), -1);
    EXPECT_EQ(layers->currentText(), "KERBS");
    type(before.c_str(), vb::No); // a layer of the drawing is taken without asking
    EXPECT_TRUE(p.messages.messages.empty());
    EXPECT_EQ(state.CurrentLayer, before);
    type("KERBS", vb::No);
    EXPECT_TRUE(p.messages.messages.empty());
    EXPECT_EQ(state.CurrentLayer, "KERBS");
    QTest::qWait(20);
    p.program->Window()->grab().save(QString(VN_TEST_OUTPUT_DIR) + "/layer-box-typed.png");
}

// The splash that start-up shows on screen: visible and centred over the
// screen, gone (deleted) after a click.
TEST(ProgramHooksTest, StartUpSplashShowsAndGoesAwayWhenClicked) {
    QPointer<frmSplashView> splash = VN5::ShowSplash();
    ASSERT_TRUE(splash && splash->isVisible());
    QTest::qWait(20);
    splash->grab().save(QString(VN_TEST_OUTPUT_DIR) + "/startup-splash.png");
    QTest::mouseClick(splash, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

} // namespace
