#include "LayerRules.h"

#include "platform/cadengine/Document.h"

#include <algorithm>
#include <cctype>

namespace cad {

bool ContainsNoCase(std::string_view text, std::string_view part) {
    auto same = [](char a, char b) {
        return std::toupper((unsigned char)a) == std::toupper((unsigned char)b);
    };
    return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

bool StartsSwitchedOff(std::string_view name) {
    return ContainsNoCase(name, "-OFF");
}

bool IsReservedLayer(std::string_view name) {
    return !name.empty() && name.front() == '$';
}

bool ListedInLayerBox(std::string_view name) {
    return name != "0" && name != kUserLayer && name.find('-') == std::string_view::npos;
}

bool IsHideLayer(std::string_view name) {
    return ContainsNoCase(name, kHideSuffix);
}

std::string HiddenLayerOf(std::string_view name) {
    return std::string(name) + kHideSuffix;
}

std::string ShownLayerOf(std::string_view name) {
    std::string shown(name);
    for (size_t at; (at = shown.find(kHideSuffix)) != std::string::npos;) shown.erase(at, 5);
    return shown;
}

std::vector<std::string> LayerBoxNames(const cadengine::Document& doc) {
    std::vector<std::string> names{kUserLayer};
    for (const auto& layer : doc.Layers())
        if (ListedInLayerBox(layer->name)) names.push_back(layer->name);
    return names;
}

} // namespace cad
