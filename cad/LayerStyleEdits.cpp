#include "LayerStyleEdits.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadSelectionPort.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entity.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>

namespace cad {

namespace {

// The selection functions that give every selected item a colour, a layer or a line style.
constexpr int kSelectionColour = 15;
constexpr int kSelectionLayer = 16;
constexpr int kSelectionLineStyle = 17;
// The questions put when something is selected, followed by the value.
constexpr const char* kLayerQuestion = "Change Layer of Selected items to ";
constexpr const char* kLineStyleQuestion = "Change LineStyle of Selected items to ";
constexpr const char* kColourQuestion = "Change Colour of Selected items to ";

// A colour index typed or answered, read whole: "12.5", "3x" and "abc" are
// refused naming them, never taken as colour 12, 3 or 0.
int ColourIndex(const std::string& text) {
    const std::optional<double> index = vb::ParseNumber(text);
    if (!index || *index < 0 || *index > 256 || *index != std::floor(*index))
        vn::RefuseInput("The colour is not an index from 0 to 256: \"" + text + "\"; nothing changed");
    return static_cast<int>(*index);
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void ResetColours(const std::string& path) {
    cadengine::Document doc;
    cadengine::OpenDrawing(doc, path);
    for (size_t i = 0; i < doc.Tables().Layouts().Count(); ++i)
        for (const auto& e : doc.Tables().Layouts().Item(i).entities)
            if (e) doc.Edit(*e, [](cadengine::Entity& x) { x.colour = cadengine::kColourByLayer; });
    cadengine::SaveDrawing(doc, path);
}

} // namespace

void LayerStyleEdits::SetLayer(const std::string& name) {
    const CurrentStyleBoxes& boxes = ports_.boxes;
    if (!boxes.layer) return;
    if (name.empty()) return offerOrTell(kLayerQuestion, kSelectionLayer, boxes.layer(""), "Current layer: ");
    boxes.layer(name);
    if (!ports_.drawing.Layers().Find(name)) ports_.entities.Layers().SafeLayer(name);
    ports_.drawing.SetActiveLayer(name);
    offerToSelection(kLayerQuestion, kSelectionLayer, name);
}

void LayerStyleEdits::SetLineStyle(const std::string& name) {
    const CurrentStyleBoxes& boxes = ports_.boxes;
    if (!boxes.lineStyle) return;
    if (name.empty())
        return offerOrTell(kLineStyleQuestion, kSelectionLineStyle, boxes.lineStyle(""),
                           "Current line style: ");
    boxes.lineStyle(name);
    offerToSelection(kLineStyleQuestion, kSelectionLineStyle, name);
}

void LayerStyleEdits::SetColour(const std::string& argument) {
    const CurrentStyleBoxes& boxes = ports_.boxes;
    const std::optional<int> typed = argument.empty() ? std::nullopt : std::optional(ColourIndex(argument));
    if (!boxes.colour) return;
    if (!typed)
        return offerOrTell(kColourQuestion, kSelectionColour, std::to_string(boxes.colour(-1)),
                           "Current colour: ");
    boxes.colour(*typed);
    offerToSelection(kColourQuestion, kSelectionColour, std::to_string(*typed));
}

bool LayerStyleEdits::anythingSelected() const {
    return vb::Val(ports_.selection.GetSelectionInfo("COUNT")) > 0;
}

void LayerStyleEdits::offerToSelection(const std::string& question, int function, const std::string& value) {
    if (!anythingSelected()) return;
    if (VN5::ShowMessage(question + value, vb::YesNo) != vb::Yes) return;
    ports_.selection.doSelectionFunction(function, value);
}

void LayerStyleEdits::offerOrTell(const std::string& question, int function, const std::string& current,
                                  const std::string& told) {
    if (anythingSelected()) return offerToSelection(question, function, current);
    ports_.prompts.Tell(told + current);
}

void LayerStyleEdits::SetCurrentColor() {
    if (!ports_.boxes.colour || !ports_.prompts.inputBox) return;
    const std::string reply = ports_.prompts.inputBox("Enter Colour Number (0 to 256, 256 By Layer)",
                                                      std::to_string(ports_.boxes.colour(-1)));
    if (reply.empty()) vn::RefuseNothingGiven("No colour was given; the current colour is as it was");
    ports_.boxes.colour(ColourIndex(reply));
}

void LayerStyleEdits::ShowHiddenText(const std::string& argument) {
    const bool texts = !argument.empty() && (argument[0] == 'A' || argument[0] == 'a');
    const std::string flag = texts ? argument.substr(1) : argument;
    if (flag != "0" && flag != "1")
        vn::RefuseInput("hiddenshow and annoshow take 1 (hide) or 0 (show), not \"" + flag +
                        "\"; nothing changed");
    const std::string marker = texts ? "-TEXT" : "-HIDE";
    int changed = 0;
    for (const auto& layer : ports_.drawing.Layers())
        if (Upper(layer->name).find(marker) != std::string::npos) {
            layer->on = flag == "0";
            ++changed;
        }
    ports_.prompts.Tell(std::to_string(changed) + (flag == "0" ? " layers shown" : " layers hidden"));
    ports_.entities.Regen();
}

void LayerStyleEdits::ResetLineStyleColours(const std::string& argument) {
    // Only "1" acts (the guard against a stray run); none, or another word, is refused.
    if (argument.empty())
        vn::RefuseNothingGiven("zeb needs 1 to reset the line styles' colours; nothing changed");
    if (argument != "1")
        vn::RefuseInput("zeb takes 1 (reset the line styles' colours), not \"" + argument +
                        "\"; nothing changed");
    const std::string folder = vn::App().UserSettings.strLStylesFolder;
    std::error_code ec;
    int done = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || Upper(it->path().extension().string()) != ".VDF") continue;
        ResetColours(it->path().string());
        ++done;
    }
    ports_.prompts.Tell(std::to_string(done) + " line-style drawings set to colour by layer");
}

void RegisterLayerStyleCommands(vn::CommandKeywordTable& table, std::shared_ptr<LayerStyleEdits> edits) {
    const auto& e = edits;
    RegisterEdit(table, "clayer", [e](const std::string& name) { e->SetLayer(name); });
    RegisterEdit(table, "clinestyle", [e](const std::string& name) { e->SetLineStyle(name); });
    RegisterEdit(table, "ccolor", [e](const std::string& argument) { e->SetColour(argument); });
    for (const char* keyword : {"color", "toolcolor"})
        RegisterEdit(table, keyword, [e](const std::string&) { e->SetCurrentColor(); });
    RegisterEdit(table, "hiddenshow", [e](const std::string& argument) { e->ShowHiddenText(argument); });
    RegisterEdit(table, "annoshow", [e](const std::string& argument) { e->ShowHiddenText("A" + argument); });
    RegisterEdit(table, "zeb", [e](const std::string& argument) { e->ResetLineStyleColours(argument); });
}

} // namespace cad
