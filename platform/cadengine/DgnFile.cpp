#include "DgnFile.h"

#include "Colours.h"
#include "DgnDriver.h"
#include "Document.h"
#include "DrawingFiles.h"
#include "Entities.h"
#include "core/VbNumber.h"
#include "platform/loader/SharedLibrary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <string_view>

#ifndef VN_DGN_LIBRARY
#define VN_DGN_LIBRARY ""
#endif

namespace cadengine {
namespace {

constexpr double kUorPerMetre = 10000.0;             // 0.1 mm
constexpr double kPlaneReach = 2.0e9 / kUorPerMetre; // a margin short of the 32-bit design plane
constexpr double kCurveTolerance = 0.001;
constexpr int kHighestLevel = 63;

constexpr const char* kDgnLibrary = "libVnDgn.so";

// The DGN driver, its library loaded on the first call and kept until the
// process ends. Throws DrawingFileError when the library cannot be loaded.
dgn::Driver& Driver() {
    struct Loaded {
        dgn::Driver* driver = nullptr;
        std::string why;
    };
    static const Loaded loaded = [] {
        static vn::SharedLibrary* const library = new vn::SharedLibrary;
        if (!library->Open(vn::LibraryPlaces(kDgnLibrary, VN_DGN_LIBRARY)))
            return Loaded{nullptr, library->Error()};
        const auto entry = library->Bind<dgn::DriverEntry>(dgn::kDriverSymbol);
        if (!entry) return Loaded{nullptr, library->File() + " holds no DGN driver"};
        return Loaded{entry(), ""};
    }();
    if (!loaded.driver)
        throw DrawingFileError(std::string("DGN drawings cannot be read or written: the DGN library (") +
                               kDgnLibrary + ") could not be loaded: " + loaded.why);
    return *loaded.driver;
}

// ---- reading ----

// A value of a style string ("LABEL(t:\"A\",s:1.5g,a:30)"), "" when absent.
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

Point3 PointOf(const dgn::Xyz& p) {
    return {p.x, p.y, p.z};
}

class DgnReader {
public:
    // textAngle: the angle of the text element in degrees where GDAL reads none.
    DgnReader(Document& doc, std::string layer, int colour, std::optional<double> textAngle = {})
        : doc_(doc), layer_(std::move(layer)), colour_(colour), textAngle_(textAngle) {}

    void Add(const dgn::Element& element) {
        for (const dgn::Part& part : element.parts) {
            switch (part.kind) {
            case dgn::PartKind::Point: {
                const Point3 p = part.points.empty() ? Point3{} : PointOf(part.points.front());
                element.text.empty() ? AddPoint(p) : AddText(p, element.text, element.style);
                break;
            }
            case dgn::PartKind::Line:
                AddLineString(part.points, false);
                break;
            case dgn::PartKind::Ring:
                AddLineString(part.points, true);
                break;
            }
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

    void AddLineString(const std::vector<dgn::Xyz>& line, bool closed) {
        VertexList vertices;
        for (const dgn::Xyz& p : line) vertices.push_back({PointOf(p)});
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
    const std::string bytes = ReadDrawingBytes(path);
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

bool IsText(const dgn::Element& element) {
    return element.isPoint && !element.text.empty();
}

// The angles of the file's 3D text elements, one for each text GDAL lists;
// empty when the two do not pair up (the texts then keep what GDAL reads).
std::vector<double> PairedTextAngles(dgn::Source& elements, const std::string& path) {
    std::vector<double> angles = TextAnglesOf3dFile(ReadDrawingBytes(path));
    if (angles.empty()) return angles;
    size_t texts = 0;
    elements.Rewind();
    for (dgn::Element element; elements.Next(element);) texts += IsText(element);
    elements.Rewind();
    if (texts != angles.size()) angles.clear();
    return angles;
}

void ReadInto(Document& scratch, const std::string& path) {
    bool hasElements = true;
    std::string why;
    const std::unique_ptr<dgn::Source> elements = Driver().Open(path, hasElements, why);
    if (!elements && hasElements) {
        const std::string head = ReadDrawingBytes(path).substr(0, 8);
        if (head.size() == 8 && static_cast<unsigned char>(head[0]) == 0xD0 &&
            static_cast<unsigned char>(head[1]) == 0xCF)
            throw DrawingFileError(path +
                                   ": a DGN of version 8, which this program cannot read; save it as a "
                                   "version 7 DGN or as DXF");
        throw DrawingFileError(path + ": not a DGN drawing this program reads" + why);
    }
    CheckElements(path);
    if (!elements) throw DrawingFileError(path + ": the DGN holds no elements layer");
    const std::vector<double> angles = PairedTextAngles(*elements, path);
    size_t nextText = 0;
    for (dgn::Element element; elements->Next(element);) {
        const std::string layer = std::to_string(element.level);
        scratch.EnsureLayer(layer);
        std::optional<double> angle;
        if (IsText(element) && nextText < angles.size()) angle = angles[nextText++];
        DgnReader(scratch, layer, ColourOfStyle(element.style), angle).Add(element);
    }
    if (elements->Failed(why)) throw DrawingFileError(path + ": cannot be read" + why);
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

// The colour table of the files GDAL writes, as its reader gives it back,
// learned once from the driver. Entries it could not learn stay black.
const std::vector<Rgb>& DgnColourTable() {
    static const std::vector<Rgb> table = [] {
        const std::vector<std::string> styles = Driver().ColourStyles();
        std::vector<Rgb> rgb(styles.size(), Rgb{0, 0, 0});
        for (std::size_t index = 0; index < styles.size(); ++index) {
            const std::string colour = StyleValue(styles[index], "c");
            unsigned r = 0, g = 0, b = 0;
            if (std::sscanf(colour.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3)
                rgb[index] = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
        }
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
    DgnWriter(const Document& doc, dgn::Sink& sink) : doc_(doc), sink_(sink), levels_(doc) {}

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
            return Write(e, Line(points, dgn::PartKind::Ring));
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
            dgn::Part point{dgn::PartKind::Point, {Xyz(t.insertion)}};
            std::string text;
            for (char c : t.text) text += c == '"' ? '\'' : c; // a quote would end the style's text
            return Write(e, std::move(point),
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
    static dgn::Xyz Xyz(Point3 p) { return {p.x, p.y, p.z}; }

    static dgn::Part Line(const std::vector<Point3>& points, dgn::PartKind kind = dgn::PartKind::Line) {
        dgn::Part line{kind, {}};
        line.points.reserve(points.size());
        for (const Point3& p : points) line.points.push_back(Xyz(p));
        return line;
    }

    void Write(const cadengine::Entity& e, dgn::Part part, std::string style = {}) {
        dgn::Element element;
        element.level = levels_.Of(e.layer);
        element.colourIndex = DgnColourIndex(e.colour, doc_, e.layer);
        element.style = style.empty() ? "PEN(c:" + PenStyle(e.colour, doc_, e.layer) + ")" : std::move(style);
        element.parts.push_back(std::move(part));
        std::string why;
        if (!sink_.Add(element, why))
            throw DrawingFileError(std::string("a ") + e.TypeName() + " could not be written" + why);
    }

    const Document& doc_;
    dgn::Sink& sink_;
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

// The design file's creation options: three-dimensional, working units metres
// with 0.1 mm resolution, about the origin.
dgn::CreationOptions CreationOptions(Point3 origin) {
    // GDAL's writer takes the origin with the opposite sign to the one its reader applies.
    const std::string originText =
        Fixed(-origin.x, 0) + "," + Fixed(-origin.y, 0) + "," + Fixed(-origin.z, 0);
    return {{"3D", "YES"},
            {"MASTER_UNIT_NAME", "m"},
            {"SUB_UNIT_NAME", "mm"},
            {"SUB_UNITS_PER_MASTER_UNIT", "1000"},
            {"UOR_PER_SUB_UNIT", "10"},
            {"ORIGIN", originText}};
}

} // namespace

std::vector<std::string> ReadDgn(Document& doc, const std::string& path) {
    Document scratch;
    scratch.Journal().SetRecording(false);
    ReadInto(scratch, path);
    doc.TakeDrawingOf(scratch);
    return {};
}

// The driver writes into memory; the bytes reach the disk through the one file
// helper, so a full or read-only disk keeps the earlier file and GDAL never
// meets a failing disk.
void WriteDgn(const Document& doc, const std::string& path) {
    const Point3 origin = PlaneOrigin(doc, path);
    std::string why;
    const std::unique_ptr<dgn::Sink> sink = Driver().Create(CreationOptions(origin), why);
    if (!sink) throw DrawingFileError(path + ": cannot be written" + why);
    DgnWriter writer(doc, *sink);
    for (const auto& e : doc.Model().entities)
        if (e) writer.Entity(*e);
    if (!sink->Finish([&](std::string_view bytes) { ReplaceFileWith(path, bytes); }, why))
        throw DrawingFileError(path + ": cannot be written" + why);
}

} // namespace cadengine
