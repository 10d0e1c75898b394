#include "Styles.h"

#include "core/QivText.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Colours.h"
#include "platform/cadengine/Hatching.h"

#include <cmath>

namespace cad {

namespace {

const std::string& Cell(const std::vector<std::string>& row, size_t column) {
    static const std::string empty;
    return column < row.size() ? row[column] : empty;
}

std::int16_t Short(double value) {
    return static_cast<std::int16_t>(std::clamp<long>(std::lround(value), -32768, 32767));
}

// The hatch-file line "angle,x,y,dx,dy,dash,dash,...": a field that is not a
// number reads as 0, the dashes end at the first empty field.
cadengine::HatchLine HatchLineOf(const std::string& text) {
    cadengine::HatchLine line;
    double* numbers[] = {&line.angle, &line.originX, &line.originY, &line.offsetX, &line.offsetY};
    for (int i = 0; i < 5; ++i) *numbers[i] = vb::Val(Qivutils::GetCommaField(i, text));
    for (int i = 5;; ++i) {
        const std::string field = vb::Trim(Qivutils::GetCommaField(i, text));
        if (field.empty()) break;
        line.dashes.push_back(vb::Val(field));
    }
    return line;
}

} // namespace

int FindVNlinestyleinx(const StyleRows& lineStyles, const std::string& name, LineStyleRecord& record) {
    record = LineStyleRecord();
    for (size_t row = 0; row < lineStyles.size(); ++row) {
        const auto& cells = lineStyles[row];
        if (!vb::EqualsNoCase(Cell(cells, 0), name)) continue;
        record.name = Cell(cells, 0);
        record.lineType = Short(vb::Val(Cell(cells, 1)));
        record.weight = Short(vb::Val(Cell(cells, 2)));
        record.scale = vb::Val(Cell(cells, 3));
        return static_cast<int>(row);
    }
    return -1;
}

bool ApplyVNlinestyle(const StyleRows& lineStyles, const std::string& name, cadengine::Entity& figure) {
    if (name.empty()) {
        figure.lineType = 0, figure.lineWeight = 0, figure.lineTypeScale = 1.0;
        return true;
    }
    if (name.size() >= 6 && vb::UCase(name.substr(0, 6)) == "DIRECT")
        figure.lineType = static_cast<int>(std::lround(vb::Val(name.substr(6))));
    LineStyleRecord record;
    if (FindVNlinestyleinx(lineStyles, name, record) < 0) return false;
    figure.lineType = record.lineType, figure.lineWeight = record.weight, figure.lineTypeScale = record.scale;
    return true;
}

std::string GetHatchList(const cadengine::Document& doc) {
    std::string list = "Hollow,Solid";
    for (int style = cadengine::kFillFirstPlain; style <= cadengine::kFillLastPlain; ++style)
        list += ",Fill" + std::to_string(style);
    for (const auto& pattern : doc.Tables().HatchPatterns()) list += "," + pattern->name;
    return list;
}

void UpdateHatch(cadengine::PolylineEntity& polyline, const std::string& name) {
    polyline.fillStyle = cadengine::kFillNone, polyline.hatchName.clear(), polyline.hatchScale = 1.0;
    if (polyline.vertices.size() >= 2) {
        const cadengine::Point3 a = polyline.vertices[0].point, b = polyline.vertices[1].point;
        polyline.hatchAngle = std::atan2(b.y - a.y, b.x - a.x);
    }
    if (name.empty() || vb::EqualsNoCase(name, "Hollow") || !polyline.IsClosed()) return;
    polyline.hatchName = name; // kept for every fill, so that the property reads back
    if (vb::EqualsNoCase(name, "Solid")) {
        polyline.fillStyle = cadengine::kFillSolid;
    } else if (vb::UCase(name.substr(0, 4)) == "FILL" && name.size() > 4) {
        polyline.fillStyle = vb::ClampedInt(vb::Val(name.substr(4)));
    } else {
        polyline.fillStyle = cadengine::kFillPattern;
        polyline.hatchScale = name.rfind("my", 0) == 0 ? 1.0 : 0.1;
    }
}

void UpdateHatchs(cadengine::Document& doc, const SettingReader& setting) {
    for (int i = 1;; ++i) {
        const std::string name = setting("HatchPatterns", std::to_string(i));
        if (name.empty()) break;
        cadengine::HatchPattern& pattern = doc.Tables().HatchPatterns().Ensure(name);
        pattern.lines.clear();
        for (int k = 1;; ++k) {
            const std::string line = setting("Hatch" + name, std::to_string(k));
            if (line.empty()) break;
            pattern.lines.push_back(HatchLineOf(line));
        }
    }
}

void UpdateLineStyles(cadengine::Document& doc) {
    doc.Tables().SetLineType(
        {cadengine::kInvisibleLineType, "HIDDENX2", "Invisible System Line Style", {-0.5, -0.5}});
}

double PrintedHeight(double sizeMillimetres, double printScale) {
    return sizeMillimetres * printScale / 1000.0;
}

std::vector<std::string> DefineTextStyles(cadengine::Document& doc, const StyleRows& textStyles,
                                          double printScale) {
    doc.Tables().TextStyles().Item(0).tag = "2,-1";
    std::vector<std::string> names;
    const cadengine::TextStyle* dim = nullptr;
    for (size_t row = 1; row < textStyles.size(); ++row) {
        const auto& cells = textStyles[row];
        const std::string name = vb::Trim(Cell(cells, 0));
        if (name.empty()) continue;
        cadengine::TextStyle& style = doc.Tables().TextStyles().Ensure(name);
        style.font = vb::Trim(Cell(cells, 1));
        style.tag = vb::Trim(Cell(cells, 2)) + "," + vb::Trim(Cell(cells, 3));
        style.widthFactor = 1.0; // the further setting the table gives 0: the plain width
        names.push_back(style.name);
        if (vb::EqualsNoCase(name, "DIM")) dim = &style;
    }
    if (!dim) dim = &doc.Tables().TextStyles().Item(0);
    cadengine::DimensionStyle& dimension = doc.Tables().DimensionStyles().Item(0);
    dimension.textStyle = dim->name;
    dimension.textHeight = PrintedHeight(Qivutils::GetCommaFieldVal(0, dim->tag), printScale);
    return names;
}

bool ApplyVNtextstyle(const cadengine::Document& doc, const std::string& name, cadengine::TextEntity& text,
                      double printScale) {
    const cadengine::TextStyle* style =
        name.empty() ? &doc.Tables().TextStyles().Item(0) : doc.Tables().TextStyles().Find(name);
    if (!style) return false;
    text.styleName = style->name;
    if (style->tag.empty()) return true;
    text.height = PrintedHeight(Qivutils::GetCommaFieldVal(0, style->tag), printScale);
    const std::string colour = vb::Trim(Qivutils::GetCommaField(1, style->tag));
    if (colour != "-1") text.colour = static_cast<int>(std::lround(vb::Val(colour)));
    return true;
}

bool isTextStyleFixedColor(const cadengine::Document& doc, const std::string& name) {
    const cadengine::TextStyle* style = doc.Tables().TextStyles().Find(name);
    return style && vb::Trim(Qivutils::GetCommaField(1, style->tag)) != "-1";
}

std::string GetTextStyleList(const cadengine::Document& doc) {
    std::string list;
    for (const auto& style : doc.Tables().TextStyles()) list += style->name + ",";
    return list;
}

std::int32_t GetRGB(std::int16_t index) {
    const cadengine::Rgb rgb = cadengine::PaletteRgb(index);
    return rgb.r | (rgb.g << 8) | (rgb.b << 16);
}

std::int16_t GetFromRGB(std::int32_t rgb) {
    const cadengine::Rgb colour{static_cast<std::uint8_t>(rgb & 0xFF),
                                static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
                                static_cast<std::uint8_t>((rgb >> 16) & 0xFF)};
    return static_cast<std::int16_t>(cadengine::NearestPaletteIndex(colour));
}

} // namespace cad
