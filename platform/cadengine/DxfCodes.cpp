#include "DxfCodes.h"

#include "Document.h"
#include "core/VbNumber.h"

#include <cstdlib>
#include <iterator>

namespace cadengine {
namespace {

struct CodePair {
    int ours;
    int dxf;
};
constexpr CodePair kHorizontal[] = {{kJustifyLeft, 0}, {kJustifyCentre, 1}, {kJustifyRight, 2}};
constexpr CodePair kVertical[] = {{kJustifyBaseline, 0}, {kJustifyMiddle, 2}, {kJustifyTop, 3}};

template <size_t N> int ToDxf(const CodePair (&pairs)[N], int ours) {
    for (const auto& p : pairs)
        if (p.ours == ours) return p.dxf;
    return 0;
}
template <size_t N> int FromDxf(const CodePair (&pairs)[N], int dxf) {
    for (const auto& p : pairs)
        if (p.dxf == dxf) return p.ours;
    return pairs[0].ours;
}

constexpr int kDxfWeights[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                               53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

// Each character DXF forbids in names becomes "_", except the first `keep` ones.
std::string WithoutForbiddenCharacters(std::string_view name, size_t keep) {
    std::string out(name);
    for (size_t i = keep; i < out.size(); ++i)
        if (std::string_view("<>/\\\":;?*|=`").find(out[i]) != std::string_view::npos) out[i] = '_';
    return out;
}
// A leading "*" marks an anonymous or layout block and is kept.
size_t KeptStar(std::string_view name) {
    return !name.empty() && name.front() == '*' ? 1 : 0;
}

} // namespace

std::string DxfLineTypeName(const Document& doc, int number) {
    if (number == 0) return "CONTINUOUS";
    if (number == kLineTypeByLayer) return "BYLAYER";
    if (number == kLineTypeByBlock) return "BYBLOCK";
    const LineType* lt = doc.Tables().FindLineType(number);
    if (!lt) return "CONTINUOUS";
    for (const auto& earlier : doc.Tables().LineTypes()) {
        if (earlier.number == number) break;
        if (vb::EqualsNoCase(earlier.name, lt->name) || vb::EqualsNoCase(lt->name, "CONTINUOUS"))
            return lt->name + "_" + std::to_string(number);
    }
    return lt->name;
}

std::unordered_map<std::string, int> DxfLineTypeNumbers(const Document& doc) {
    std::unordered_map<std::string, int> numbers;
    for (const auto& lt : doc.Tables().LineTypes())
        numbers[vb::UCase(DxfLineTypeName(doc, lt.number))] = lt.number;
    numbers["CONTINUOUS"] = 0;
    numbers["BYLAYER"] = kLineTypeByLayer;
    numbers["BYBLOCK"] = kLineTypeByBlock;
    return numbers;
}

int DxfHorizontalJustify(int ours) {
    return ToDxf(kHorizontal, ours);
}
int DxfVerticalJustify(int ours) {
    return ToDxf(kVertical, ours);
}
int HorizontalJustifyOfDxf(int dxf) {
    return FromDxf(kHorizontal, dxf);
}
int VerticalJustifyOfDxf(int dxf) {
    return dxf == 1 ? kJustifyBaseline : FromDxf(kVertical, dxf);
}

int DxfColour(int colour, bool insideBlock) {
    if (colour == kColourByBlock && !insideBlock) return kColourByLayer;
    if (colour < 0 || colour > kColourByLayer) return kColourByLayer;
    return colour;
}

int DxfLineWeight(int weight) {
    if (weight == kWeightByLayer || weight == kWeightByBlock || weight == kWeightDefault) return weight;
    if (weight < 0) return kWeightDefault;
    int best = kDxfWeights[0];
    for (int w : kDxfWeights)
        if (std::abs(w - weight) < std::abs(best - weight)) best = w;
    return best;
}

DxfNameTable::DxfNameTable(const std::vector<std::string>& names) {
    // Names written as they are first, so a changed name cannot take theirs.
    std::vector<const std::string*> changed;
    for (const auto& name : names) {
        if (Of(name) == name && !taken_.count(vb::UCase(name)))
            Assign(name, name);
        else
            changed.push_back(&name);
    }
    for (const std::string* name : changed) {
        if (byName_.count(vb::UCase(*name))) continue;
        const std::string base = Of(*name);
        std::string dxfName = base;
        for (int n = 1; taken_.count(vb::UCase(dxfName)); ++n) dxfName = base + "_" + std::to_string(n);
        Assign(*name, dxfName);
    }
}

void DxfNameTable::Assign(const std::string& name, std::string dxfName) {
    taken_.insert(vb::UCase(dxfName));
    byName_[vb::UCase(name)] = std::move(dxfName);
}

std::string DxfNameTable::Of(std::string_view name) const {
    const auto found = byName_.find(vb::UCase(name));
    return found != byName_.end() ? found->second : WithoutForbiddenCharacters(name, KeptStar(name));
}

std::string DxfEscape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20)
            out += '^', out += static_cast<char>(u + 0x40);
        else if (c == '^')
            out += "^ ";
        else
            out += c;
    }
    return out;
}

std::string DxfUnescape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        if (value[i] == '^' && next == ' ')
            out += '^', ++i;
        else if (value[i] == '^' && next >= 0x40 && next < 0x60)
            out += static_cast<char>(next - 0x40), ++i;
        else
            out += value[i];
    }
    return out;
}

} // namespace cadengine
