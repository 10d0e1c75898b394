#pragma once
// The DGN driver the drawing engine reads and writes design files through:
// GDAL's DGN driver behind a plain interface, built as the library VnDgn
// (dgn/GdalDgnDriver.cpp) and loaded when a DGN is first read or written
// (DgnFile.cpp). The program itself does not link GDAL, whose hundred-odd
// libraries would otherwise all be loaded at every start. Elements cross as
// plain values; what they mean for a drawing is decided on the engine's side.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cadengine::dgn {

struct Xyz {
    double x = 0, y = 0, z = 0;
};

// One part of an element's geometry: a point, an open line string or a closed
// ring (its last vertex the first again, as GDAL gives and takes it).
enum class PartKind { Point, Line, Ring };

struct Part {
    PartKind kind = PartKind::Point;
    std::vector<Xyz> points;
};

struct Element {
    int level = 0;
    int colourIndex = 0;     // written: the index into the file's colour table
    bool isPoint = false;    // read: the element's geometry is a single point
    std::string text;        // read: the element's text ("" for none)
    std::string style;       // the feature's style string ("LABEL(t:...)", "PEN(c:#rrggbb)")
    std::vector<Part> parts; // read: every part, collections flattened; written: one part
};

// The elements of an open file that have a geometry, in file order.
class Source {
public:
    virtual ~Source() = default;
    virtual bool Next(Element& element) = 0; // false at the end
    virtual void Rewind() = 0;
    // After the last element: true when the reading failed, with GDAL's reason
    // (": <message>", or "" when it gave none).
    virtual bool Failed(std::string& why) = 0;
};

// A design file being written in memory.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool Add(const Element& element, std::string& why) = 0;
    // Closes the file and hands its bytes to `take` (which may throw); false
    // with the reason when the file could not be finished.
    virtual bool Finish(const std::function<void(std::string_view bytes)>& take, std::string& why) = 0;
};

using CreationOptions = std::vector<std::pair<std::string, std::string>>;

class Driver {
public:
    virtual ~Driver() = default;
    // Null with GDAL's reason (": <message>" or "") when the file does not
    // open as a DGN; `hasElements` false when it opened but holds no layer.
    virtual std::unique_ptr<Source> Open(const std::string& path, bool& hasElements, std::string& why) = 0;
    // A new design file with the driver's creation options; null with the reason.
    virtual std::unique_ptr<Sink> Create(const CreationOptions& options, std::string& why) = 0;
    // The style string the driver's reader gives back for an element written
    // with each colour index of the file's colour table, 0 to 255 ("" where
    // it could not be learned): the table's colours.
    virtual std::vector<std::string> ColourStyles() = 0;
};

// The library's one export: extern "C" cadengine::dgn::Driver* VnDgnDriver(),
// the driver that lives as long as the library.
inline constexpr const char* kDriverSymbol = "VnDgnDriver";
using DriverEntry = Driver* (*)();

} // namespace cadengine::dgn
