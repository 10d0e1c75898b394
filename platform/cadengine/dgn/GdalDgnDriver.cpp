// GDAL's DGN driver (version 7 design files) behind the engine's DGN interface.
// This library alone links GDAL; the engine loads it on the first DGN.
#include "platform/cadengine/DgnDriver.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace cadengine::dgn {
namespace {

// Concurrent first uses wait here until one of them has registered the drivers. QuietGdal calls
// this first, so code that holds one can look drivers up by name.
void RegisterGdal() {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// GDAL's messages go to its last-error text instead of standard error, for as
// long as this lives.
struct QuietGdal {
    // The reset drops an error left by earlier GDAL work, so that Why, Failed and Finish report
    // only what happened since. GDAL keeps its handler stack and last error per thread, so push,
    // work and pop belong on the same thread.
    QuietGdal() {
        RegisterGdal();
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~QuietGdal() { CPLPopErrorHandler(); }
    QuietGdal(const QuietGdal&) = delete;
    QuietGdal& operator=(const QuietGdal&) = delete;
};

// The text starts with a colon so that it can be appended to a caller's own sentence; it is empty
// when GDAL gave no reason.
std::string Why() {
    const char* message = CPLGetLastErrorMsg();
    return message && *message ? std::string(": ") + message : std::string();
}

struct DatasetCloser {
    void operator()(void* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<void, DatasetCloser>;

// Destroying a feature also frees the geometry it holds, so a handle taken from
// OGR_F_GetGeometryRef is good only while its Feature lives.
struct FeatureDestroyer {
    void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using Feature = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, FeatureDestroyer>;

// The memory file a design file is written into; gone with this.
struct MemoryFile {
    std::string name;
    MemoryFile() {
        // A number per object keeps files that exist at the same time apart, also when they are
        // made on different threads.
        static std::atomic<unsigned> serial{0};
        name = "/vsimem/varnel-dgn-" + std::to_string(++serial) + ".dgn";
    }
    ~MemoryFile() { VSIUnlink(name.c_str()); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
};

// ---- reading ----

std::vector<Xyz> Vertices(OGRGeometryH line) {
    // Serves points as well as lines, since a point geometry counts as one vertex; an empty
    // geometry gives an empty list.
    std::vector<Xyz> points(static_cast<std::size_t>(OGR_G_GetPointCount(line)));
    for (std::size_t i = 0; i < points.size(); ++i)
        OGR_G_GetPoint(line, static_cast<int>(i), &points[i].x, &points[i].y, &points[i].z);
    return points;
}

// Compares each axis with a tolerance that grows with the coordinate but is never below 1e-9: at x
// = 5,000,000 the ends may differ by 0.005, at x = 0.5 by 1e-9.
bool SamePoint(const Xyz& a, const Xyz& b) {
    auto near = [](double u, double v) { return std::abs(u - v) <= 1e-9 * std::max(1.0, std::abs(u)); };
    return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z);
}

// A complex chain (GDAL's multi-line string of its components, each starting
// where the one before ends) is one line, closed when it ends where it
// starts. Components that do not meet stay lines of their own.
void AddChain(OGRGeometryH chain, std::vector<Part>& parts) {
    std::vector<std::vector<Xyz>> pieces;
    for (int i = 0; i < OGR_G_GetGeometryCount(chain); ++i)
        pieces.push_back(Vertices(OGR_G_GetGeometryRef(chain, i)));
    bool joined = !pieces.empty();
    // One empty component or one gap is enough to leave the whole chain unjoined. A chain without
    // components is not joined either and adds no part.
    for (std::size_t i = 0; joined && i < pieces.size(); ++i)
        joined = !pieces[i].empty() && (i == 0 || SamePoint(pieces[i - 1].back(), pieces[i].front()));
    if (!joined) {
        for (std::vector<Xyz>& piece : pieces) parts.push_back({PartKind::Line, std::move(piece)});
        return;
    }
    std::vector<Xyz> line = std::move(pieces.front());
    // Each later piece leaves out its first vertex, which repeats the last one before it: pieces
    // of 3 and 4 points make a line of 6. The check above has made sure that no piece is empty, so
    // begin() + 1 is valid.
    for (std::size_t i = 1; i < pieces.size(); ++i)
        line.insert(line.end(), pieces[i].begin() + 1, pieces[i].end());
    // The smallest ring is a triangle, four points with the first repeated. A line out and back
    // (A, B, A) has three and stays a line.
    const bool closed = line.size() > 3 && SamePoint(line.front(), line.back());
    parts.push_back({closed ? PartKind::Ring : PartKind::Line, std::move(line)});
}

// The parts of a geometry: a point, a line string, each ring of a polygon, a
// complex chain as one line, and the parts of other multi-part geometries and
// collections.
void AddParts(OGRGeometryH geometry, std::vector<Part>& parts) {
    // wkbFlatten drops the mark for z values, so one case matches both the 2D and the 3D form of a
    // type.
    switch (wkbFlatten(OGR_G_GetGeometryType(geometry))) {
    case wkbMultiLineString:
        return AddChain(geometry, parts);
    case wkbPoint:
        parts.push_back({PartKind::Point, Vertices(geometry)});
        return;
    case wkbLineString:
        parts.push_back({PartKind::Line, Vertices(geometry)});
        return;
    case wkbPolygon:
        for (int ring = 0; ring < OGR_G_GetGeometryCount(geometry); ++ring)
            parts.push_back({PartKind::Ring, Vertices(OGR_G_GetGeometryRef(geometry, ring))});
        return;
    default:
        for (int part = 0; part < OGR_G_GetGeometryCount(geometry); ++part)
            AddParts(OGR_G_GetGeometryRef(geometry, part), parts);
    }
}

// Hands out the elements of the first layer one at a time. Next and Rewind pass layer_ straight to
// GDAL, so they may be called only after Open has succeeded and HasElements is true.
class GdalSource final : public Source {
public:
    // False with GDAL's reason when the file does not open as a DGN.
    bool Open(const std::string& path, std::string& why) {
        // Naming the driver keeps GDAL from opening the file with another of its formats.
        const char* const drivers[] = {"DGN", nullptr};
        dataset_.reset(
            GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
        if (!dataset_) {
            why = Why();
            return false;
        }
        layer_ = GDALDatasetGetLayer(dataset_.get(), 0);
        // A file without a layer still counts as opened; HasElements then tells the driver that
        // there is nothing to read.
        if (!layer_) return true;
        OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer_);
        // A field the layer lacks gives -1, and Next then leaves the level at 0 or the text unset.
        levelField_ = OGR_FD_GetFieldIndex(definition, "Level");
        textField_ = OGR_FD_GetFieldIndex(definition, "Text");
        OGR_L_ResetReading(layer_);
        return true;
    }
    bool HasElements() const { return layer_ != nullptr; }

    bool Next(Element& element) override {
        while (Feature feature{OGR_L_GetNextFeature(layer_)}) {
            OGRGeometryH geometry = OGR_F_GetGeometryRef(feature.get());
            if (!geometry) continue; // cells' headers and other elements with nothing to draw
            // Starts afresh, since the caller may pass the same Element again and the text, style
            // and parts of the last one must not carry over.
            element = Element{};
            element.level = levelField_ >= 0 ? OGR_F_GetFieldAsInteger(feature.get(), levelField_) : 0;
            if (textField_ >= 0 && OGR_F_IsFieldSetAndNotNull(feature.get(), textField_))
                element.text = OGR_F_GetFieldAsString(feature.get(), textField_);
            if (const char* style = OGR_F_GetStyleString(feature.get())) element.style = style;
            element.isPoint = wkbFlatten(OGR_G_GetGeometryType(geometry)) == wkbPoint;
            AddParts(geometry, element.parts);
            return true;
        }
        // The end of the layer and a read error both arrive here; Failed tells them apart.
        return false;
    }

    void Rewind() override { OGR_L_ResetReading(layer_); }

    bool Failed(std::string& why) override {
        // Reads the thread's last GDAL error, so ask right after Next returns false, before other
        // GDAL calls can change it. Warnings do not count as failure.
        if (CPLGetLastErrorType() != CE_Failure) return false;
        why = Why();
        return true;
    }

private:
    QuietGdal quiet_; // first made, last gone: quiet while the file is open
    Dataset dataset_;
    OGRLayerH layer_ = nullptr;
    int levelField_ = -1, textField_ = -1;
};

// ---- writing ----

OGRGeometryH LineOf(const std::vector<Xyz>& points, OGRwkbGeometryType type) {
    // The caller owns the new geometry and must pass it to a call that takes it over, as the
    // "Directly" calls here do.
    OGRGeometryH line = OGR_G_CreateGeometry(type);
    for (const Xyz& p : points) OGR_G_AddPoint(line, p.x, p.y, p.z);
    return line;
}

OGRGeometryH GeometryOf(const Part& part) {
    switch (part.kind) {
    case PartKind::Point: {
        OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint25D);
        const Xyz p = part.points.empty() ? Xyz{} : part.points.front();
        OGR_G_SetPoint(point, 0, p.x, p.y, p.z);
        return point;
    }
    case PartKind::Line:
        return LineOf(part.points, wkbLineString25D);
    case PartKind::Ring: {
        OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon25D);
        // The polygon takes the ring over, so only the polygon is left to hand on.
        OGR_G_AddGeometryDirectly(polygon, LineOf(part.points, wkbLinearRing));
        return polygon;
    }
    }
    return nullptr;
}

// Writes elements into a memory file and hands over its bytes at the end. The order is Make, any
// number of Add, then Finish once: Finish closes the dataset, and layer_ is no longer valid after
// it.
class GdalSink final : public Sink {
public:
    // Null with the reason when the file cannot be made.
    static std::unique_ptr<GdalSink> Make(const CreationOptions& options, std::string& why) {
        // Made before the driver lookup because its quiet_ member registers the drivers. The
        // constructor is private, so make_unique cannot be used.
        auto sink = std::unique_ptr<GdalSink>(new GdalSink);
        GDALDriverH driver = GDALGetDriverByName("DGN");
        if (!driver) {
            why = ": GDAL has no DGN driver" + Why();
            return nullptr;
        }
        char** list = nullptr;
        // CSLSetNameValue may move the list as it grows, so its result replaces the pointer each
        // time. Without options the list stays null.
        for (const auto& [name, value] : options) list = CSLSetNameValue(list, name.c_str(), value.c_str());
        sink->dataset_.reset(GDALCreate(driver, sink->file_.name.c_str(), 0, 0, 0, GDT_Unknown, list));
        CSLDestroy(list);
        if (sink->dataset_)
            sink->layer_ =
                GDALDatasetCreateLayer(sink->dataset_.get(), "elements", nullptr, wkbUnknown, nullptr);
        // One check covers both steps, as layer_ also stays null when the dataset was not made.
        // Returning drops the sink, which closes the dataset and then removes the file.
        if (!sink->layer_) {
            why = Why();
            return nullptr;
        }
        return sink;
    }

    bool Add(const Element& element, std::string& why) override {
        if (element.parts.empty()) return true;
        Feature feature{OGR_F_Create(OGR_L_GetLayerDefn(layer_))};
        // One feature carries one geometry, taken from the element's first part; the feature owns
        // it from here on.
        OGR_F_SetGeometryDirectly(feature.get(), GeometryOf(element.parts.front()));
        OGR_F_SetFieldInteger(feature.get(), OGR_F_GetFieldIndex(feature.get(), "Level"), element.level);
        OGR_F_SetFieldInteger(feature.get(), OGR_F_GetFieldIndex(feature.get(), "ColorIndex"),
                              element.colourIndex);
        if (!element.style.empty()) OGR_F_SetStyleString(feature.get(), element.style.c_str());
        if (OGR_L_CreateFeature(layer_, feature.get()) == OGRERR_NONE) return true;
        why = Why();
        return false;
    }

    bool Finish(const std::function<void(std::string_view bytes)>& take, std::string& why) override {
        // Flushing first brings out pending write errors while they can still be reported.
        GDALFlushCache(dataset_.get());
        if (CPLGetLastErrorType() == CE_Failure) {
            why = Why();
            return false;
        }
        dataset_.reset(); // the driver writes the file's end as it closes
        vsi_l_offset length = 0;
        // FALSE leaves the buffer with the memory file, so the bytes given to take last only as
        // long as this sink; the receiver must copy what it keeps.
        const GByte* bytes = VSIGetMemFileBuffer(file_.name.c_str(), &length, FALSE);
        if (!bytes) {
            why = Why();
            return false;
        }
        take(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)));
        return true;
    }

private:
    GdalSink() = default;
    QuietGdal quiet_; // first made, last gone
    MemoryFile file_; // outlives the dataset written into it
    Dataset dataset_;
    OGRLayerH layer_ = nullptr;
};

class GdalDriver final : public Driver {
public:
    // A null result has two meanings. With why filled in by a failed open, hasElements is left
    // untouched; for a file that opened but has no layer, hasElements is set to false and why
    // stays as it was.
    std::unique_ptr<Source> Open(const std::string& path, bool& hasElements, std::string& why) override {
        auto source = std::make_unique<GdalSource>();
        if (!source->Open(path, why)) return nullptr;
        hasElements = source->HasElements();
        return hasElements ? std::move(source) : nullptr;
    }

    std::unique_ptr<Sink> Create(const CreationOptions& options, std::string& why) override {
        return GdalSink::Make(options, why);
    }

    // Learned once by writing one element of each colour index into a memory
    // file and reading the file back.
    std::vector<std::string> ColourStyles() override {
        static const std::vector<std::string> styles = LearnColourStyles();
        return styles;
    }

private:
    static std::vector<std::string> LearnColourStyles() {
        constexpr int kColours = 256;
        // An index that is not learned keeps an empty style, so the list has 256 entries even when
        // GDAL has no DGN driver or a step fails.
        std::vector<std::string> styles(kColours);
        const QuietGdal quiet;
        GDALDriverH driver = GDALGetDriverByName("DGN");
        if (!driver) return styles;
        const MemoryFile file;
        {
            // The inner scope closes the dataset, which completes the file, before it is opened
            // again below; the file itself outlives both.
            Dataset dataset(GDALCreate(driver, file.name.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
            OGRLayerH layer =
                dataset ? GDALDatasetCreateLayer(dataset.get(), "elements", nullptr, wkbUnknown, nullptr)
                        : nullptr;
            for (int index = 0; layer && index < kColours; ++index) {
                Feature feature{OGR_F_Create(OGR_L_GetLayerDefn(layer))};
                OGRGeometryH line = OGR_G_CreateGeometry(wkbLineString);
                // Each index gets a short upright line of its own: index 7 runs from (7, 0) to (7,
                // 1).
                OGR_G_AddPoint_2D(line, index, 0), OGR_G_AddPoint_2D(line, index, 1);
                OGR_F_SetGeometryDirectly(feature.get(), line);
                OGR_F_SetFieldInteger(feature.get(), OGR_F_GetFieldIndex(feature.get(), "ColorIndex"), index);
                if (OGR_L_CreateFeature(layer, feature.get()) != OGRERR_NONE) break;
            }
        }
        Dataset dataset{GDALOpenEx(file.name.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)};
        OGRLayerH layer = dataset ? GDALDatasetGetLayer(dataset.get(), 0) : nullptr;
        const int field = layer ? OGR_FD_GetFieldIndex(OGR_L_GetLayerDefn(layer), "ColorIndex") : -1;
        while (layer && field >= 0) {
            Feature feature{OGR_L_GetNextFeature(layer)};
            if (!feature) break;
            const int index = OGR_F_GetFieldAsInteger(feature.get(), field);
            const char* style = OGR_F_GetStyleString(feature.get());
            // Stored under the index read back, not by reading order. The style text belongs to
            // the feature, so it is copied before the feature goes at the end of this pass.
            if (index >= 0 && index < kColours && style) styles[static_cast<std::size_t>(index)] = style;
        }
        return styles;
    }
};

} // namespace
} // namespace cadengine::dgn

// C linkage and default visibility give the library a plain symbol that can be looked up by name
// at run time. The driver is a static object, so the caller must not delete it.
extern "C" __attribute__((visibility("default"))) cadengine::dgn::Driver* VnDgnDriver() {
    static cadengine::dgn::GdalDriver driver;
    return &driver;
}
