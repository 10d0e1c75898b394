#include "DxfCodes.h"

#include "Document.h"
#include "VbNumber.h"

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

} // namespace

std::string DxfLineTypeName(const Document& doc, int number) {
    if (number == 0) return "CONTINUOUS";
    if (number == kLineTypeByLayer) return "BYLAYER";
    if (number == kLineTypeByBlock) return "BYBLOCK";
    const LineType* lt = doc.FindLineType(number);
    if (!lt) return "CONTINUOUS";
    for (const auto& earlier : doc.LineTypes()) {
        if (earlier.number == number) break;
        if (vb::EqualsNoCase(earlier.name, lt->name) || vb::EqualsNoCase(lt->name, "CONTINUOUS"))
            return lt->name + "_" + std::to_string(number);
    }
    return lt->name;
}

std::unordered_map<std::string, int> DxfLineTypeNumbers(const Document& doc) {
    std::unordered_map<std::string, int> numbers;
    for (const auto& lt : doc.LineTypes()) numbers[vb::UCase(DxfLineTypeName(doc, lt.number))] = lt.number;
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

std::string DxfLayerName(std::string_view name) {
    std::string out(name.empty() ? std::string_view("0") : name);
    for (char& c : out)
        if (std::string_view("<>/\\\":;?*|=`").find(c) != std::string_view::npos) c = '_';
    return out;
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
