#include "DgnFile.h"

#include "Colours.h"
#include "Document.h"
#include "DrawingFiles.h"
#include "Entities.h"
#include "VbNumber.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <string_view>

namespace cadengine {
namespace {

constexpr double kUorPerMetre = 10000.0;             // 0.1 mm
constexpr double kPlaneReach = 2.0e9 / kUorPerMetre; // a margin short of the 32-bit design plane
constexpr double kCurveTolerance = 0.001;
constexpr int kHighestLevel = 63;

void RegisterGdal() {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// GDAL's messages go to its last-error text instead of standard error.
struct QuietGdal {
    QuietGdal() {
        RegisterGdal();
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~QuietGdal() { CPLPopErrorHandler(); }
    static std::string Why() {
        const char* message = CPLGetLastErrorMsg();
        return message && *message ? std::string(": ") + message : std::string();
    }
};

struct DatasetCloser {
    void operator()(void* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<void, DatasetCloser>;

struct FeatureDestroyer {
    void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using Feature = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, FeatureDestroyer>;

// ---- reading ----

Point3 VertexOf(OGRGeometryH geometry, int i) {
    double x = 0, y = 0, z = 0;
    OGR_G_GetPoint(geometry, i, &x, &y, &z);
    return {x, y, z};
}

// A value of an OGR style string ("LABEL(t:\"A\",s:1.5g,a:30)"), "" when absent.
std::string StyleValue(std::string_view style, std::string_view key) {
    const std::string tag = std::string(key) + ":";
    for (size_t at = style.find(tag); at != std::string_view::npos; at = style.find(tag, at + 1)) {
        if (at > 0 && style[at - 1] != '(' && style[at - 1] != ',') continue;
        size_t from = at + tag.size();
        if (from < style.size() && style[from] == '"') {
            const size_t end = style.find('"', from + 1);
            return std::string(style.substr(from + 1, end == std::string_view::npos ? end : end - from - 1));
        }
        const size_t end = style.find_first_of(",)", from);
        return std::string(style.substr(from, end == std::string_view::npos ? end : end - from));
    }
    return {};
}

// A number of the style string, read in the C form whatever the locale ("2.5g"
// reads 2.5: its unit letter ends it); 0 when absent.
double StyleNumber(std::string_view style, std::string_view key) {
    const std::string text = StyleValue(style, key);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

int ColourOfStyle(std::string_view style) {
    const std::string colour = StyleValue(style, "c");
    unsigned r = 0, g = 0, b = 0;
    if (colour.size() < 7 || std::sscanf(colour.c_str(), "#%2x%2x%2x", &r, &g, &b) != 3)
        return kColourByLayer;
    return NearestPaletteIndex({std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
}

// The angles (degrees, anticlockwise) of the text elements of a
// three-dimensional design file, in file order; empty for a plane file. GDAL
// reads no angle from these: a 3D text element holds its rotation as a
// quaternion (four 32-bit words from byte 46, each written high half first),
// which for a text in the plane is a turn about z.
std::vector<double> TextAnglesOf3dFile(const std::string& bytes) {
    constexpr int kTextElement = 17, kQuaternionAt = 46;
    constexpr unsigned char k3dHeader = 0xC8;
    std::vector<double> angles;
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != k3dHeader) return angles;
    auto byte = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    auto word32 = [&](size_t at) {
        const std::uint32_t v = std::uint32_t(byte(at + 2)) | std::uint32_t(byte(at + 3)) << 8 |
                                std::uint32_t(byte(at)) << 16 | std::uint32_t(byte(at + 1)) << 24;
        return double(static_cast<std::int32_t>(v));
    };
    for (size_t at = 0; at + 4 <= bytes.size();) {
        if (byte(at) == 0xFF && byte(at + 1) == 0xFF) break; // the end of the design file
        const size_t size = 4 + 2 * (size_t(byte(at + 2)) | size_t(byte(at + 3)) << 8);
        const bool deleted = byte(at + 1) & 0x80;
        if (!deleted && (byte(at + 1) & 0x7F) == kTextElement && at + kQuaternionAt + 16 <= bytes.size()) {
            const double w = word32(at + kQuaternionAt), z = word32(at + kQuaternionAt + 12);
            angles.push_back(-2.0 * std::atan2(z, w) * 180.0 / std::numbers::pi);
        }
        at += size;
    }
    return angles;
}

class DgnReader {
public:
    // textAngle: the angle of the text element in degrees where GDAL reads none.
    DgnReader(Document& doc, std::string layer, int colour, std::optional<double> textAngle = {})
        : doc_(doc), layer_(std::move(layer)), colour_(colour), textAngle_(textAngle) {}

    void Geometry(OGRGeometryH geometry, const std::string& text, std::string_view style) {
        switch (wkbFlatten(OGR_G_GetGeometryType(geometry))) {
        case wkbPoint:
            return text.empty() ? AddPoint(VertexOf(geometry, 0))
                                : AddText(VertexOf(geometry, 0), text, style);
        case wkbLineString:
            return AddLineString(geometry, false);
        case wkbPolygon:
            for (int ring = 0; ring < OGR_G_GetGeometryCount(geometry); ++ring)
                AddLineString(OGR_G_GetGeometryRef(geometry, ring), true);
            return;
        default: // multi-part and collections: their parts
            for (int part = 0; part < OGR_G_GetGeometryCount(geometry); ++part)
                Geometry(OGR_G_GetGeometryRef(geometry, part), text, style);
        }
    }

private:
    template <class T> T& New() {
        auto entity = std::make_unique<T>();
        entity->layer = layer_;
        entity->colour = colour_;
        return *doc_.Add(std::move(entity));
    }

    void AddPoint(Point3 p) { New<PointEntity>().position = p; }

    void AddText(Point3 p, const std::string& text, std::string_view style) {
        TextEntity& t = New<TextEntity>();
        t.text = text;
        t.insertion = p;
        const double height = StyleNumber(style, "s");
        if (height > 0) t.height = height;
        const double degrees =
            StyleValue(style, "a").empty() && textAngle_ ? *textAngle_ : StyleNumber(style, "a");
        t.rotation = degrees * std::numbers::pi / 180.0;
    }

    void AddLineString(OGRGeometryH line, bool closed) {
        std::vector<Vertex> vertices;
        for (int i = 0; i < OGR_G_GetPointCount(line); ++i) vertices.push_back({VertexOf(line, i)});
        if (closed && vertices.size() > 1 && vertices.front().point == vertices.back().point)
            vertices.pop_back();
        if (vertices.empty()) return;
        if (!closed && vertices.size() == 2 && vertices[0].point == vertices[1].point)
            return AddPoint(vertices[0].point); // a point is a line of two equal ends in DGN
        if (!closed && vertices.size() == 2) {
            LineEntity& l = New<LineEntity>();
            l.start = vertices[0].point;
            l.end = vertices[1].point;
            return;
        }
        PolylineEntity& p = New<PolylineEntity>();
        p.vertices = std::move(vertices);
        if (closed) p.flags |= kPolylineClosed;
    }

    Document& doc_;
    std::string layer_;
    int colour_;
    std::optional<double> textAngle_;
};

// A DGN is a run of elements, each a 4-byte header (type and level, then the
// count of 16-bit words that follow) and its words, up to the end-of-design word
// 0xFFFF. An element running past the file's end means the file was cut (or is
// not a DGN): refused before anything is read, as the library would stop there
// quietly and give part of the drawing.
void CheckElements(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    std::size_t at = 0, element = 0;
    while (at + 2 <= bytes.size() && !(byte(at) == 0xFF && byte(at + 1) == 0xFF)) {
        ++element;
        const std::size_t next =
            at + 4 + (at + 4 <= bytes.size() ? 2 * (byte(at + 2) | byte(at + 3) << 8) : 0);
        if (next > bytes.size())
            throw DrawingFileError(path + ": element " + std::to_string(element) + " (at byte " +
                                   std::to_string(at) +
                                   ") runs past the end of the file: the file is cut or not a DGN drawing");
        at = next;
    }
}

bool IsTextFeature(OGRFeatureH feature, int textField) {
    OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
    return geometry && wkbFlatten(OGR_G_GetGeometryType(geometry)) == wkbPoint && textField >= 0 &&
           OGR_F_IsFieldSetAndNotNull(feature, textField) && *OGR_F_GetFieldAsString(feature, textField);
}

// The angles of the file's 3D text elements, one for each text GDAL lists;
// empty when the two do not pair up (the texts then keep what GDAL reads).
std::vector<double> PairedTextAngles(OGRLayerH elements, int textField, const std::string& path) {
    std::vector<double> angles = TextAnglesOf3dFile(ReadWholeFile(path));
    if (angles.empty()) return angles;
    size_t texts = 0;
    OGR_L_ResetReading(elements);
    while (Feature feature{OGR_L_GetNextFeature(elements)}) texts += IsTextFeature(feature.get(), textField);
    OGR_L_ResetReading(elements);
    if (texts != angles.size()) angles.clear();
    return angles;
}

void ReadInto(Document& scratch, const std::string& path) {
    const char* const drivers[] = {"DGN", nullptr};
    Dataset dataset(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
    if (!dataset) {
        const std::string head = ReadWholeFile(path).substr(0, 8);
        if (head.size() == 8 && static_cast<unsigned char>(head[0]) == 0xD0 &&
            static_cast<unsigned char>(head[1]) == 0xCF)
            throw DrawingFileError(path +
                                   ": a DGN of version 8, which this program cannot read; save it as a "
                                   "version 7 DGN or as DXF");
        throw DrawingFileError(path + ": not a DGN drawing this program reads" + QuietGdal::Why());
    }
    CheckElements(path);
    OGRLayerH elements = GDALDatasetGetLayer(dataset.get(), 0);
    if (!elements) throw DrawingFileError(path + ": the DGN holds no elements layer");
    OGR_L_ResetReading(elements);
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(elements);
    const int levelField = OGR_FD_GetFieldIndex(definition, "Level");
    const int textField = OGR_FD_GetFieldIndex(definition, "Text");
    const std::vector<double> angles = PairedTextAngles(elements, textField, path);
    size_t nextText = 0;
    while (Feature feature{OGR_L_GetNextFeature(elements)}) {
        OGRGeometryH geometry = OGR_F_GetGeometryRef(feature.get());
        if (!geometry) continue; // cells' headers and other elements with nothing to draw
        const int level = levelField >= 0 ? OGR_F_GetFieldAsInteger(feature.get(), levelField) : 0;
        const std::string text = textField >= 0 && OGR_F_IsFieldSetAndNotNull(feature.get(), textField)
                                     ? OGR_F_GetFieldAsString(feature.get(), textField)
                                     : std::string();
        const char* style = OGR_F_GetStyleString(feature.get());
        const std::string_view styleText = style ? style : "";
        const std::string layer = std::to_string(level);
        scratch.EnsureLayer(layer);
        std::optional<double> angle;
        if (IsTextFeature(feature.get(), textField) && nextText < angles.size()) angle = angles[nextText++];
        DgnReader(scratch, layer, ColourOfStyle(styleText), angle).Geometry(geometry, text, styleText);
    }
    if (CPLGetLastErrorType() == CE_Failure)
        throw DrawingFileError(path + ": cannot be read" + QuietGdal::Why());
}

// ---- writing ----

// Layer name to DGN level: level numbers keep their number, other names the next free level.
class LevelMap {
public:
    explicit LevelMap(const Document& doc) {
        for (const auto& layer : doc.Layers()) {
            const int n = LevelNumber(layer->name);
            if (n >= 0) taken_[n] = true, levels_[layer->name] = n;
        }
    }
    int Of(const std::string& layer) {
        const auto found = levels_.find(layer);
        if (found != levels_.end()) return found->second;
        while (next_ < kHighestLevel && taken_[next_]) ++next_;
        taken_[next_] = true;
        return levels_[layer] = next_;
    }

private:
    static int LevelNumber(const std::string& name) {
        if (name.empty() || name.size() > 2 || !std::all_of(name.begin(), name.end(), ::isdigit)) return -1;
        const int n = std::stoi(name);
        return n <= kHighestLevel && std::to_string(n) == name ? n : -1;
    }
    std::map<std::string, int> levels_;
    bool taken_[kHighestLevel + 1] = {};
    int next_ = 1;
};

// Numbers of the style string and the creation options in the C form, whatever the locale.
std::string Fixed(double v, int decimals) {
    return vb::FormatFixed(v, decimals);
}

// The colour an entity shows: its own, else its layer's; white when neither is one.
Rgb ShownColour(int colour, const Document& doc, const std::string& layer) {
    int index = colour;
    if (index <= 0 || index >= 256) {
        const Layer* l = doc.Layers().Find(layer);
        index = l ? l->colour : 7;
    }
    return PaletteRgb(index <= 0 || index >= 256 ? 7 : index);
}

std::string PenStyle(int colour, const Document& doc, const std::string& layer) {
    const Rgb rgb = ShownColour(colour, doc, layer);
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.r, rgb.g, rgb.b);
    return text;
}

constexpr int kDgnColours = 256;

// The colour table of the files GDAL writes, as its reader gives it back:
// learned once by writing one element of each colour index into a scratch
// file in GDAL's memory file system. Entries it could not learn stay black.
const std::vector<Rgb>& DgnColourTable() {
    static const std::vector<Rgb> table = [] {
        std::vector<Rgb> rgb(kDgnColours, Rgb{0, 0, 0});
        const char* const path = "/vsimem/varnel-dgn-colours.dgn";
        GDALDriverH driver = GDALGetDriverByName("DGN");
        if (!driver) return rgb;
        {
            Dataset dataset(GDALCreate(driver, path, 0, 0, 0, GDT_Unknown, nullptr));
            OGRLayerH layer =
                dataset ? GDALDatasetCreateLayer(dataset.get(), "elements", nullptr, wkbUnknown, nullptr)
                        : nullptr;
            for (int index = 0; layer && index < kDgnColours; ++index) {
                Feature feature{OGR_F_Create(OGR_L_GetLayerDefn(layer))};
                OGRGeometryH line = OGR_G_CreateGeometry(wkbLineString);
                OGR_G_AddPoint_2D(line, index, 0), OGR_G_AddPoint_2D(line, index, 1);
                OGR_F_SetGeometryDirectly(feature.get(), line);
                OGR_F_SetFieldInteger(feature.get(), OGR_F_GetFieldIndex(feature.get(), "ColorIndex"), index);
                if (OGR_L_CreateFeature(layer, feature.get()) != OGRERR_NONE) break;
            }
        }
        if (Dataset dataset{GDALOpenEx(path, GDAL_OF_VECTOR, nullptr, nullptr, nullptr)}) {
            OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), 0);
            const int field = layer ? OGR_FD_GetFieldIndex(OGR_L_GetLayerDefn(layer), "ColorIndex") : -1;
            while (layer && field >= 0) {
                Feature feature{OGR_L_GetNextFeature(layer)};
                if (!feature) break;
                const int index = OGR_F_GetFieldAsInteger(feature.get(), field);
                const char* style = OGR_F_GetStyleString(feature.get());
                const std::string colour = StyleValue(style ? style : "", "c");
                unsigned r = 0, g = 0, b = 0;
                if (index >= 0 && index < kDgnColours &&
                    std::sscanf(colour.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3)
                    rgb[index] = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
            }
        }
        VSIUnlink(path);
        return rgb;
    }();
    return table;
}

// The DGN colour index nearest to the colour the entity shows.
int DgnColourIndex(int colour, const Document& doc, const std::string& layer) {
    const Rgb want = ShownColour(colour, doc, layer);
    const std::vector<Rgb>& table = DgnColourTable();
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < int(table.size()); ++i) {
        const long dr = long(table[i].r) - want.r, dg = long(table[i].g) - want.g,
                   db = long(table[i].b) - want.b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) best = i, bestDistance = distance;
    }
    return best;
}

std::vector<Point3> ArcPoints(Point3 centre, double radius, double start, double sweep) {
    const double step =
        2.0 * std::acos(std::clamp(1.0 - kCurveTolerance / std::max(radius, 1e-9), -1.0, 1.0));
    const int n = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / std::max(step, 1e-6))), 8, 4096);
    std::vector<Point3> points;
    for (int i = 0; i <= n; ++i) {
        const double a = start + sweep * i / n;
        points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z});
    }
    return points;
}

class DgnWriter {
public:
    DgnWriter(const Document& doc, OGRLayerH layer) : doc_(doc), layer_(layer), levels_(doc) {}

    void Entity(const cadengine::Entity& e) {
        switch (e.Kind()) {
        case EntityKind::Point:
            return Write(e, Line({static_cast<const PointEntity&>(e).position,
                                  static_cast<const PointEntity&>(e).position}));
        case EntityKind::Line:
            return Write(
                e, Line({static_cast<const LineEntity&>(e).start, static_cast<const LineEntity&>(e).end}));
        case EntityKind::Polyline: {
            const auto& p = static_cast<const PolylineEntity&>(e);
            std::vector<Point3> points = p.SampledPoints(kCurveTolerance * 100);
            if (points.empty()) return;
            if (!(p.flags & kPolylineClosed) || points.size() < 3) return Write(e, Line(points));
            if (!(points.front() == points.back())) points.push_back(points.front());
            OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon25D);
            OGR_G_AddGeometryDirectly(polygon, Line(points, wkbLinearRing));
            return Write(e, polygon);
        }
        case EntityKind::Circle: {
            const auto& c = static_cast<const CircleEntity&>(e);
            return Write(e, Line(ArcPoints(c.centre, c.radius, 0.0, 2.0 * std::numbers::pi)));
        }
        case EntityKind::Arc: {
            const auto& a = static_cast<const ArcEntity&>(e);
            return Write(e, Line(ArcPoints(a.centre, a.radius, a.startAngle, a.Sweep())));
        }
        case EntityKind::Text: {
            const auto& t = static_cast<const TextEntity&>(e);
            OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint25D);
            OGR_G_SetPoint(point, 0, t.insertion.x, t.insertion.y, t.insertion.z);
            std::string text;
            for (char c : t.text) text += c == '"' ? '\'' : c; // a quote would end the style's text
            return Write(e, point,
                         "LABEL(t:\"" + text + "\",s:" + Fixed(t.height, 4) +
                             "g,a:" + Fixed(t.rotation * 180.0 / std::numbers::pi, 4) +
                             ",c:" + PenStyle(e.colour, doc_, e.layer) + ")");
        }
        default: // block inserts and other kinds: their parts, on the insert's
                 // layer, by block in the insert's colour (as the program explodes them)
            for (const auto& part : e.Explode(&doc_)) {
                if (e.Kind() == EntityKind::Insert) {
                    part->layer = e.layer;
                    if (part->colour == kColourByBlock) part->colour = e.colour;
                }
                Entity(*part);
            }
        }
    }

private:
    static OGRGeometryH Line(const std::vector<Point3>& points, OGRwkbGeometryType type = wkbLineString25D) {
        OGRGeometryH line = OGR_G_CreateGeometry(type);
        for (const Point3& p : points) OGR_G_AddPoint(line, p.x, p.y, p.z);
        return line;
    }

    void Write(const cadengine::Entity& e, OGRGeometryH geometry, std::string style = {}) {
        Feature feature{OGR_F_Create(OGR_L_GetLayerDefn(layer_))};
        OGR_F_SetGeometryDirectly(feature.get(), geometry);
        OGR_F_SetFieldInteger(feature.get(), OGR_F_GetFieldIndex(feature.get(), "Level"),
                              levels_.Of(e.layer));
        OGR_F_SetFieldInteger(feature.get(), OGR_F_GetFieldIndex(feature.get(), "ColorIndex"),
                              DgnColourIndex(e.colour, doc_, e.layer));
        if (style.empty()) style = "PEN(c:" + PenStyle(e.colour, doc_, e.layer) + ")";
        OGR_F_SetStyleString(feature.get(), style.c_str());
        if (OGR_L_CreateFeature(layer_, feature.get()) != OGRERR_NONE)
            throw DrawingFileError(std::string("a ") + e.TypeName() + " could not be written" +
                                   QuietGdal::Why());
    }

    const Document& doc_;
    OGRLayerH layer_;
    LevelMap levels_;
};

// The design plane's origin: the drawing's centre to the metre.
Point3 PlaneOrigin(const Document& doc, const std::string& path) {
    Box box;
    for (const auto& e : doc.Model().entities)
        if (e) box.Add(e->Bounds(&doc));
    if (box.IsEmpty() || !std::isfinite(box.lo.x) || !std::isfinite(box.hi.x)) return {};
    const Point3 centre{std::round((box.lo.x + box.hi.x) / 2), std::round((box.lo.y + box.hi.y) / 2),
                        std::round((box.lo.z + box.hi.z) / 2)};
    const double reach = std::max({box.hi.x - centre.x, centre.x - box.lo.x, box.hi.y - centre.y,
                                   centre.y - box.lo.y, box.hi.z - centre.z, centre.z - box.lo.z});
    if (!(reach < kPlaneReach))
        throw DrawingFileError(path + ": the drawing reaches " + Fixed(reach / 1000.0, 0) +
                               " km from its centre; a DGN holds " + Fixed(kPlaneReach / 1000.0, 0) +
                               " km at 0.1 mm, so nothing was written");
    return centre;
}

void WriteTo(const Document& doc, const std::string& target, Point3 origin) {
    GDALDriverH driver = GDALGetDriverByName("DGN");
    if (!driver) throw DrawingFileError("GDAL has no DGN driver" + QuietGdal::Why());
    // GDAL's writer takes the origin with the opposite sign to the one its reader applies.
    const std::string originText =
        Fixed(-origin.x, 0) + "," + Fixed(-origin.y, 0) + "," + Fixed(-origin.z, 0);
    char** options = nullptr;
    options = CSLSetNameValue(options, "3D", "YES");
    options = CSLSetNameValue(options, "MASTER_UNIT_NAME", "m");
    options = CSLSetNameValue(options, "SUB_UNIT_NAME", "mm");
    options = CSLSetNameValue(options, "SUB_UNITS_PER_MASTER_UNIT", "1000");
    options = CSLSetNameValue(options, "UOR_PER_SUB_UNIT", "10");
    options = CSLSetNameValue(options, "ORIGIN", originText.c_str());
    Dataset dataset(GDALCreate(driver, target.c_str(), 0, 0, 0, GDT_Unknown, options));
    CSLDestroy(options);
    if (!dataset) throw DrawingFileError(target + ": cannot be written" + QuietGdal::Why());
    OGRLayerH layer = GDALDatasetCreateLayer(dataset.get(), "elements", nullptr, wkbUnknown, nullptr);
    if (!layer) throw DrawingFileError(target + ": cannot be written" + QuietGdal::Why());
    DgnWriter writer(doc, layer);
    for (const auto& e : doc.Model().entities)
        if (e) writer.Entity(*e);
    GDALFlushCache(dataset.get());
    if (CPLGetLastErrorType() == CE_Failure)
        throw DrawingFileError(target + ": cannot be written" + QuietGdal::Why());
}

} // namespace

std::vector<std::string> ReadDgn(Document& doc, const std::string& path) {
    const QuietGdal quiet;
    Document scratch;
    scratch.Journal().SetRecording(false);
    ReadInto(scratch, path);
    doc.TakeDrawingOf(scratch);
    return {};
}

void WriteDgn(const Document& doc, const std::string& path) {
    const QuietGdal quiet;
    const Point3 origin = PlaneOrigin(doc, path);
    // GDAL writes into memory; the bytes reach the disk through the one file
    // helper, so a full or read-only disk keeps the earlier file and GDAL never
    // meets a failing disk.
    static std::atomic<unsigned> serial{0};
    const std::string memory = "/vsimem/varnel-export-" + std::to_string(++serial) + ".dgn";
    struct MemoryFile {
        std::string name;
        ~MemoryFile() { VSIUnlink(name.c_str()); }
    } scratch{memory};
    WriteTo(doc, memory, origin);
    vsi_l_offset length = 0;
    const GByte* bytes = VSIGetMemFileBuffer(memory.c_str(), &length, FALSE);
    if (!bytes) throw DrawingFileError(path + ": cannot be written" + QuietGdal::Why());
    ReplaceFileWith(path, std::string_view(reinterpret_cast<const char*>(bytes), std::size_t(length)));
}

} // namespace cadengine
