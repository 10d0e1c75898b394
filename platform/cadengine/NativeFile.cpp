/*
 * Writes a drawing as one stream of little-endian bytes and reads it back. The same field lists
 * (Fields, CommonFields, KindFields) run over a Writer or a Reader, so the order of their calls is
 * the file layout, and the version held by either decides which later fields take part.
 * WriteDrawing puts out header, settings, tables, blocks, layouts and end mark; DrawingReader
 * takes them in the same order into a LoadedDrawing and checks it. Only then does Apply replace
 * the document's contents, so a damaged file throws before the document is touched.
 */
#include "NativeFile.h"

#include "BlockNesting.h"
#include "Document.h"
#include "DrawingFiles.h"
#include "EntityVisit.h"
#include "ReadProgress.h"
#include "core/VbNumber.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace cadengine {
namespace {

// Numbers are copied between memory and file byte for byte in both directions, with no swapping.
static_assert(std::endian::native == std::endian::little, "the native file stores numbers little-endian");

// Neither mark ends in a zero byte: both are written and compared by their sizeof.
constexpr char kSignature[8] = {'V', 'N', 'V', 'D', 'F', '\r', '\n', '\x1A'};
constexpr char kEndMark[4] = {'V', 'E', 'N', 'D'};
// The fewest bytes an entity takes: kind, handle, common properties, extended count.
constexpr size_t kMinEntityBytes = 1 + 8 + 4 + 4 + 4 + 4 + 8 + 4 + 1 + 4 + 1 + 4;
// Of the bar, the share the file's read takes; adding the entities takes the rest.
constexpr double kReadShare = 0.6;

// ---- field lists: one per record, shared by the writer and the reader ----------

// Files of version 1 have no insert attributes, those before 3 no polyline widths,
// those before 4 no multi-line texts and no dimension linear factors.
constexpr std::uint32_t kFirstVersionWithAttributes = 2;
// A field added in a later version is guarded in its list by such a constant. When an older file
// is read the guarded field is skipped and keeps the value its record was constructed with.
constexpr std::uint32_t kFirstVersionWithWidths = 3;
constexpr std::uint32_t kFirstVersionWithParagraphs = 4;

template <class V, class E> void CommonFields(V& v, E& e);
template <class V, class E> void KindFields(V& v, E& e);
// R is the record type, const when writing.

template <class R, class T> constexpr bool Is = std::is_same_v<std::remove_const_t<R>, T>;

// The stream has no field names or tags, so moving, adding or removing a call here changes the
// format. So does changing a member's type, as each number takes the size of its type.
template <class V, class R> void SettingsFields(V& v, R& r) {
    v(r.activeLayer), v(r.currentColour), v(r.currentTextStyle), v(r.currentLineWeight), v(r.currentLineType);
    v(r.currentLineTypeScale), v(r.gridX), v(r.gridY), v(r.snapX), v(r.snapY), v(r.gridOn), v(r.snapOn);
    v(r.limitsLow), v(r.limitsHigh), v(r.insertionBase), v(r.objectSnapFlags), v(r.pointDisplayMode);
    v(r.pointDisplaySize), v(r.pickBoxSize), v(r.crossHairSize), v(r.gripColour), v(r.backgroundColour);
    v(r.renderMode);
}

// The record type picks its list at compile time, and a type without one stops the build instead
// of writing nothing. An InsertAttribute contains a text entity and therefore runs the entity
// lists for it.
template <class V, class R> void Fields(V& v, R& r) {
    if constexpr (Is<R, Vertex>)
        v(r.point), v(r.bulge);
    else if constexpr (Is<R, SegmentWidth>)
        v(r.start), v(r.end);
    else if constexpr (Is<R, HatchLine>)
        v(r.angle), v(r.originX), v(r.originY), v(r.offsetX), v(r.offsetY), v(r.dashes);
    else if constexpr (Is<R, ClipPlane>)
        v(r.name), v(r.point), v(r.normal);
    else if constexpr (Is<R, LineType>)
        v(r.number), v(r.name), v(r.description), v(r.pattern);
    else if constexpr (Is<R, Layer>)
        v(r.name), v(r.on), v(r.colour), v(r.lineType), v(r.lineWeight);
    else if constexpr (Is<R, TextStyle>)
        v(r.name), v(r.font), v(r.tag), v(r.widthFactor);
    else if constexpr (Is<R, DimensionStyle>) {
        v(r.name), v(r.textStyle), v(r.textHeight);
        if (v.version >= kFirstVersionWithParagraphs) v(r.linearFactor);
    } else if constexpr (Is<R, HatchPattern>)
        v(r.name), v(r.lines);
    else if constexpr (Is<R, ImageDefinition>)
        v(r.name), v(r.fileName), v(r.pixelWidth), v(r.pixelHeight);
    else if constexpr (Is<R, DocumentSettings>)
        SettingsFields(v, r);
    else if constexpr (Is<R, InsertAttribute>)
        v(r.tag), CommonFields(v, r.text), KindFields(v, r.text);
    else
        static_assert(Is<R, void>, "a record without a field list");
}

// Properties every entity has (extended properties are written apart: they are
// reached through the entity's accessors).
template <class V, class E> void CommonFields(V& v, E& e) {
    // These come before the kind's own fields and the extended properties for every entity;
    // kMinEntityBytes adds up their smallest sizes, so a change here must be carried over to it.
    v(e.tag), v(e.layer), v(e.colour), v(e.lineType), v(e.lineTypeScale), v(e.lineWeight), v(e.visible);
    // Whether the entity is shown selected is the user's selection, no part of
    // the drawing: its place in the file is kept, written and read as not.
    bool shownSelected = false;
    v(e.plotState), v(shownSelected);
}

// The fields of each entity kind.
template <class V, class E> void KindFields(V& v, E& e) {
    // E must be the entity's concrete type, not Entity, or no branch fits and the build stops;
    // that is why callers go through VisitKind.
    if constexpr (Is<E, PointEntity>)
        v(e.position);
    else if constexpr (Is<E, LineEntity>)
        v(e.start), v(e.end);
    else if constexpr (Is<E, PolylineEntity>) {
        v(e.vertices), v(e.flags), v(e.fillStyle), v(e.hatchName), v(e.hatchScale), v(e.hatchAngle);
        // Later fields stand at the end of the kind's list. For an older file the reader is then
        // already at the next entity when it leaves them out.
        if (v.version >= kFirstVersionWithWidths) v(e.width), v(e.vertexWidths);
    } else if constexpr (Is<E, TextEntity>) {
        v(e.text), v(e.insertion), v(e.height), v(e.rotation), v(e.horizontalJustify), v(e.verticalJustify),
            v(e.styleName), v(e.widthFactor), v(e.extrusion);
        if (v.version >= kFirstVersionWithParagraphs) v(e.paragraph), v(e.boxWidth), v(e.lineSpacing);
    } else if constexpr (Is<E, InsertEntity>) {
        v(e.blockName), v(e.insertion), v(e.rotation), v(e.xScale), v(e.yScale), v(e.zScale);
        if (v.version >= kFirstVersionWithAttributes) v(e.attributes);
    } else if constexpr (Is<E, CircleEntity>)
        v(e.centre), v(e.radius);
    else if constexpr (Is<E, ArcEntity>)
        v(e.centre), v(e.radius), v(e.startAngle), v(e.endAngle);
    else if constexpr (Is<E, ImageEntity>)
        v(e.fileName), v(e.imageDefinition), v(e.insertion), v(e.width), v(e.pixelWidth), v(e.pixelHeight),
            v(e.rotation);
    else if constexpr (Is<E, ViewportEntity>)
        v(e.centre), v(e.width), v(e.height), v(e.viewCentre), v(e.viewHeight), v(e.viewRotation),
            v(e.frozenLayers), v(e.on), v(e.extraPoint);
    else if constexpr (Is<E, Face3DEntity>)
        for (auto& corner : e.corners) v(corner);
    else if constexpr (Is<E, DimensionEntity>) {
        v(e.dimensionType), v(e.points), v(e.rotation), v(e.textOverride), v(e.styleName), v(e.textHeight);
        if (v.version >= kFirstVersionWithParagraphs) v(e.linearFactor);
    } else
        static_assert(Is<E, void>, "a record without a field list");
}

// The engine's kinds in order of their codes; a file lists the names so that it
// does not depend on the codes.
std::vector<std::string> KindNames() {
    std::vector<std::string> names;
    // Walks the codes from 0 to the first one with an empty name, so the codes must have no gaps.
    // The place of a name in this list is then the code that WriteEntities stores with each
    // entity.
    for (int k = 0; *TypeNameOf(static_cast<EntityKind>(k)) != '\0'; ++k)
        names.emplace_back(TypeNameOf(static_cast<EntityKind>(k)));
    return names;
}

// ---- writer -----------------------------------------------------------------

class Writer {
public:
    // Both the buffer and the sink are only referred to and must outlive the Writer. Without a
    // sink everything stays in the buffer.
    explicit Writer(std::string& out, const NativeSink* sink = nullptr) : out_(out), sink_(sink) {}
    static constexpr std::uint32_t version = kNativeFormatVersion;

    template <class T>
    requires std::is_arithmetic_v<T>
    void operator()(const T& x) {
        if constexpr (std::is_same_v<T, bool>) {
            // One byte, 0 or 1; the Reader refuses any other value.
            out_.push_back(x ? '\1' : '\0');
        } else {
            char bytes[sizeof(T)];
            std::memcpy(bytes, &x, sizeof(T));
            out_.append(bytes, sizeof(T));
        }
    }
    // A 32-bit length and then the bytes, with no terminator: "Model" takes 4 + 5 = 9 bytes.
    void operator()(const std::string& s) {
        Count(s.size());
        out_.append(s);
    }
    // Points need their own overload: the general one for records would look for a field list that
    // Point3 does not have.
    void operator()(const Point3& p) { (*this)(p.x), (*this)(p.y), (*this)(p.z); }
    // The same shape as a string: a count, then each item through the overload that fits its type.
    template <class T, class A> void operator()(const std::vector<T, A>& items) {
        Count(items.size());
        for (const auto& item : items) (*this)(item);
    }
    template <class R>
    requires(!std::is_arithmetic_v<R>) void operator()(const R& record) { Fields(*this, record); }
    void Count(size_t n) { (*this)(static_cast<std::uint32_t>(n)); }
    void Raw(const char* bytes, size_t n) { out_.append(bytes, n); }
    // With a sink, hands the bytes so far on once they fill a piece (and all at
    // the end): the buffer is used again, warm, instead of growing to the file's size.
    void Pass(bool last = false) {
        // Called after whole entities, so a piece never ends inside one and may be longer than
        // kPiece. The tables ahead of the first entity wait in the buffer and leave with the first
        // piece.
        if (!sink_ || (!last && out_.size() < kPiece)) return;
        (*sink_)(out_);
        out_.clear();
    }
    static constexpr size_t kPiece = size_t(1) << 20;

private:
    std::string& out_;
    const NativeSink* sink_;
};

// Gives the same bytes as a vector of the records would, which is why the reader can take each
// table into a plain vector.
template <class T> void WriteTable(Writer& w, const NamedTable<T>& table) {
    w.Count(table.Count());
    for (const auto& item : table) w(*item);
}

// The entities written of the drawing's total, for the progress bar of a save.
struct WriteCount {
    size_t done = 0;
    size_t total = 0;
};

// Each entity is its kind, handle, common fields, extended properties and kind fields.
// ReadEntities must take them in exactly this order.
void WriteEntities(Writer& w, const EntityList& list, WriteCount& count) {
    w.Count(list.Count());
    for (const auto& e : list) {
        // True once in 8192 entities (at 8192, 16384 and so on), so that reporting costs little.
        if ((++count.done & 0x1FFF) == 0) ReportReadProgress(count.done, count.total);
        w(static_cast<std::uint8_t>(e->Kind()));
        w(static_cast<std::uint64_t>(e->GetHandle()));
        CommonFields(w, *e);
        w.Count(e->XData().size());
        for (const auto& x : e->XData()) w(x.name), w(x.typeCode), w(x.value);
        // VisitKind hands over the entity as its concrete type, from which KindFields picks its
        // list.
        VisitKind(*e, [&](const auto& kind) { KindFields(w, kind); });
        w.Pass();
    }
}

// Covers the same blocks and layouts that WriteDrawing writes, so this total, stored after the end
// mark, is the number of entities the reader should meet.
size_t EntityTotal(const Document& doc) {
    size_t total = 0;
    for (const auto& block : doc.Tables().Blocks()) total += block->entities.Count();
    for (const auto& layout : doc.Tables().Layouts()) total += layout->entities.Count();
    return total;
}

// ---- reader -----------------------------------------------------------------

// What the file holds, read and checked in full before the document changes.
struct LoadedEntity {
    // Kept beside the entity until AddWithHandle files the entity under it in the document.
    Handle handle = 0;
    std::unique_ptr<Entity> entity;
};
struct LoadedBlock {
    std::string name;
    Point3 basePoint;
    bool isXref = false;
    std::string xrefFile;
    std::vector<LoadedEntity> entities;
};
struct LoadedLayout {
    std::string name;
    int backgroundColour = 249;
    std::string printer;
    Handle activeViewport = 0;
    double viewCentreX = 0.0, viewCentreY = 0.0, viewHeight = 0.0;
    std::vector<ClipPlane> clipPlanes;
    std::vector<LoadedEntity> entities;
};
// Owns everything read until Apply moves the entities out. If reading throws, it is destroyed with
// them and nothing of it has reached the document.
struct LoadedDrawing {
    DocumentSettings settings;
    Handle handleSeed = 1;
    std::vector<LineType> lineTypes;
    std::vector<Layer> layers;
    std::vector<TextStyle> textStyles;
    std::vector<DimensionStyle> dimensionStyles;
    std::vector<HatchPattern> hatchPatterns;
    std::vector<ImageDefinition> imageDefinitions;
    std::vector<LoadedBlock> blocks;
    std::vector<LoadedLayout> layouts;
    std::string activeLayout;
};

// The counterpart of Writer, with the same set of overloads so that the field lists run over it
// unchanged. at_ is the next unread byte and never passes the end, because each read checks the
// bytes left first. The bytes and the source name are only referred to and must outlive the
// Reader.
class Reader {
public:
    Reader(std::string_view bytes, const std::string& source) : bytes_(bytes), source_(source) {}
    std::uint32_t version = kNativeFormatVersion; // of the file, once its header is read

    // at_ moves only after a value has been checked, so for a bad number or mark the position
    // named is where it starts; for a bad count it is just behind it.
    [[noreturn]] void Fail(const std::string& what) const {
        throw DrawingFileError(source_ + ": " + what + " (at byte " + std::to_string(at_) + ")");
    }

    template <class T>
    requires std::is_arithmetic_v<T>
    void operator()(T& x) {
        Need(sizeof(T));
        if constexpr (std::is_same_v<T, bool>) {
            // Taken as a plain byte first: a bool holding anything but 0 or 1 would be undefined
            // behaviour.
            const unsigned char b = static_cast<unsigned char>(bytes_[at_]);
            if (b > 1) Fail("a yes/no value holds " + std::to_string(b));
            x = b == 1;
        } else {
            // Copied rather than read through a pointer, since a number may start at any byte and
            // need not be aligned for its type.
            std::memcpy(&x, bytes_.data() + at_, sizeof(T));
        }
        at_ += sizeof(T);
    }
    void operator()(std::string& s) {
        // Count(1) has already made sure that n bytes are left, so the copy below stays inside the
        // file.
        const size_t n = Count(1);
        s.assign(bytes_.data() + at_, n);
        at_ += n;
    }
    void operator()(Point3& p) { (*this)(p.x), (*this)(p.y), (*this)(p.z); }
    template <class T, class A> void operator()(std::vector<T, A>& items) {
        // The smallest item is taken as one byte, a weak bound; ReadItems therefore does not
        // reserve the full count.
        ReadItems(items, Count(1), [&](T& item) { (*this)(item); });
    }
    // Reads n items into a vector that grows as they are read, so that a damaged
    // count cannot make it allocate far more than the file holds.
    template <class T, class A, class ReadOne>
    static void ReadItems(std::vector<T, A>& items, size_t n, ReadOne&& readOne) {
        items.clear();
        // Room the caller has already reserved is kept, as ReadEntities does with its stricter
        // count. Otherwise at most 4096 items are reserved up front and the vector grows from
        // there.
        items.reserve(std::max(items.capacity(), std::min<size_t>(n, 4096)));
        for (size_t i = 0; i < n; ++i) readOne(items.emplace_back());
    }
    template <class R>
    requires(!std::is_arithmetic_v<R>) void operator()(R& record) { Fields(*this, record); }
    // A count of items each at least minSize bytes long: more than the rest of
    // the file can hold means the file is damaged.
    size_t Count(size_t minSize) {
        std::uint32_t n = 0;
        (*this)(n);
        // Multiplied in 64 bits so that a large count cannot wrap round and pass. With 1000 bytes
        // left and entities of at least 47 bytes, a count of 21 passes (987) and 22 fails (1034).
        if (static_cast<std::uint64_t>(n) * minSize > bytes_.size() - at_) Fail("a count runs past the end");
        return n;
    }
    void Expect(const char* mark, size_t n, const char* what) {
        Need(n);
        if (std::memcmp(bytes_.data() + at_, mark, n) != 0) Fail(what);
        at_ += n;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }
    size_t At() const { return at_; }
    size_t Size() const { return bytes_.size(); }

private:
    void Need(size_t n) const {
        // The subtraction cannot wrap because at_ never passes the end, whereas at_ + n could
        // overflow for a huge n.
        if (bytes_.size() - at_ < n) Fail("the file ends early: it is truncated");
    }
    std::string_view bytes_;
    const std::string& source_;
    size_t at_ = 0;
};

// Reads one drawing, once. handles_ collects the handle of every entity of all blocks and layouts,
// for the total in ReadEnd and the checks in Check.
class DrawingReader {
public:
    DrawingReader(std::string_view bytes, const std::string& source) : r_(bytes, source) {}

    LoadedDrawing Read() {
        ReadHeader();
        LoadedDrawing d;
        r_(d.settings);
        // Handles go through a 64-bit local here and below, so the file's layout does not depend
        // on the type Handle.
        std::uint64_t seed = 0;
        r_(seed);
        d.handleSeed = seed;
        r_(d.lineTypes), r_(d.layers), r_(d.textStyles), r_(d.dimensionStyles), r_(d.hatchPatterns);
        r_(d.imageDefinitions);
        // Blocks and layouts have no field list: their entities must be created by kind, which
        // ReadEntities does. The order of calls here mirrors WriteDrawing.
        Reader::ReadItems(d.blocks, r_.Count(1), [&](LoadedBlock& block) {
            r_(block.name), r_(block.basePoint), r_(block.isXref), r_(block.xrefFile);
            ReadEntities(block.entities);
        });
        Reader::ReadItems(d.layouts, r_.Count(1), [&](LoadedLayout& layout) {
            r_(layout.name), r_(layout.backgroundColour), r_(layout.printer);
            std::uint64_t viewport = 0;
            r_(viewport);
            layout.activeViewport = viewport;
            r_(layout.viewCentreX), r_(layout.viewCentreY), r_(layout.viewHeight), r_(layout.clipPlanes);
            ReadEntities(layout.entities);
        });
        r_(d.activeLayout);
        ReadEnd();
        // The checks need the complete drawing: a handle may be repeated in another layout, and a
        // block may insert one that comes later in the file.
        Check(d);
        return d;
    }

private:
    void ReadHeader() {
        r_.Expect(kSignature, sizeof kSignature, "not a native drawing file (its signature is missing)");
        std::uint32_t version = 0;
        r_(version);
        if (version == 0 || version > kNativeFormatVersion)
            r_.Fail("drawing format version " + std::to_string(version) +
                    " is newer than this program reads (" + std::to_string(kNativeFormatVersion) + ")");
        // Must be set before any record is read, as the field lists test it to know which fields
        // this file has.
        r_.version = version;
        std::vector<std::string> names;
        r_(names);
        for (const auto& name : names) {
            // An entity is made just to test the name. An unknown name is refused at once, even if
            // the file holds no entity of that kind.
            if (!MakeEntity(name)) r_.Fail("entity type \"" + name + "\" is not known to this program");
            kinds_.push_back(name);
        }
    }

    void ReadEntities(std::vector<LoadedEntity>& into) {
        const size_t count = r_.Count(kMinEntityBytes);
        into.reserve(count); // safe: the count was checked against the bytes left
        handles_.reserve(handles_.size() + count);
        Reader::ReadItems(into, count, [&](LoadedEntity& item) {
            std::uint8_t kind = 0;
            r_(kind);
            // The code is a place in the file's own list of names, so it is checked against that
            // list and not against EntityKind.
            if (kind >= kinds_.size()) r_.Fail("an entity has an unknown type code " + std::to_string(kind));
            std::uint64_t handle = 0;
            r_(handle);
            if (handle == 0) r_.Fail("an entity has no handle");
            item.handle = handle;
            // From the file's code to a name to an entity: a file still reads correctly after the
            // engine's kind codes have been renumbered.
            item.entity = MakeEntity(kinds_[kind]);
            Entity& e = *item.entity;
            CommonFields(r_, e);
            // Extended properties stand between the common and the kind fields. An entity without
            // any still has the count, 0.
            const size_t xdataCount = r_.Count(1);
            for (size_t i = 0; i < xdataCount; ++i) {
                ExtendedProperty x;
                r_(x.name), r_(x.typeCode), r_(x.value);
                e.SetXData(x.name, x.typeCode, std::move(x.value));
            }
            VisitKind(e, [&](auto& kind) { KindFields(r_, kind); });
            handles_.push_back(handle);
            // Once in 8192 entities, by the position in the file; this phase fills the bar up to
            // kReadShare.
            if ((handles_.size() & 0x1FFF) == 0) ReportReadProgress(r_.At(), r_.Size(), 0.0, kReadShare);
        });
    }

    void ReadEnd() {
        r_.Expect(kEndMark, sizeof kEndMark, "the end mark is missing");
        std::uint64_t total = 0;
        r_(total);
        // Catches a file whose lists read without error but hold fewer or more entities than were
        // written.
        if (total != handles_.size()) r_.Fail("the entity count does not match the end mark");
        if (!r_.AtEnd()) r_.Fail("unexpected data after the end mark");
    }

    void Check(LoadedDrawing& d) {
        // Sorting puts equal handles side by side, where adjacent_find sees them: 7, 3, 7 becomes
        // 3, 7, 7. The order in which they were read is not needed any more.
        std::sort(handles_.begin(), handles_.end());
        if (std::adjacent_find(handles_.begin(), handles_.end()) != handles_.end())
            r_.Fail("two entities share a handle");
        // The model layout must be the first in the file, not merely present.
        if (d.layouts.empty() || d.layouts.front().name != "Model") r_.Fail("the model layout is missing");
        // Apply empties both tables before it fills them, so empty lists would leave the document
        // without a single layer or text style.
        if (d.layers.empty() || d.textStyles.empty()) r_.Fail("the layer or text style table is empty");
        BlockInserts inserts;
        for (const auto& block : d.blocks) {
            // Names are compared in upper case, so an insert of "door" counts as one of the block
            // "Door". A block that inserts nothing gets an entry too, with an empty list.
            auto& names = inserts[vb::UCase(block.name)];
            for (const auto& item : block.entities)
                if (const auto* insert = As<InsertEntity>(item.entity.get()))
                    names.push_back(vb::UCase(insert->blockName));
        }
        // Catches a block inserting itself and also rings, such as A inserting B while B inserts
        // A.
        if (const auto name = SelfInsertingBlock(inserts))
            r_.Fail("the block \"" + *name + "\" inserts itself (directly or through other blocks)");
        CheckHandleSeed(d);
    }
    // The counter of the next handle lies past every handle kept and within the
    // handles the program keeps; a damaged one is set right, with a note.
    void CheckHandleSeed(LoadedDrawing& d) {
        // Handles above kLargestKeptHandle do not count here: with them the counter could be
        // forced past its own limit.
        Handle largest = 0;
        for (Handle h : handles_)
            if (h <= kLargestKeptHandle) largest = std::max(largest, h);
        // If the largest handle is 40, a counter of 41 or more is kept, up to one past the limit;
        // a counter of 40 would issue that handle again and becomes 41.
        if (d.handleSeed > largest && d.handleSeed <= kLargestKeptHandle + 1) return;
        // A wrong counter does not lose any of the drawing, so it ends in a note for the caller
        // and not in an error.
        notes.push_back("the drawing's handle counter " + HandleText(d.handleSeed) +
                        " did not fit its handles: it was set to " + HandleText(largest + 1));
        d.handleSeed = largest + 1;
    }

public:
    std::vector<std::string> notes;

private:
    Reader r_;
    std::vector<std::string> kinds_;
    std::vector<Handle> handles_;
};

// The entities of a checked drawing go into the document, reporting the rest of
// the bar after the read's share.
class AddProgress {
public:
    explicit AddProgress(size_t total) : total_(std::max<size_t>(total, 1)) {}
    void Added() {
        // Takes up the bar where the read left it, at kReadShare, again once in 8192 entities.
        if ((++done_ & 0x1FFF) == 0) ReportReadProgress(done_, total_, kReadShare, 1.0);
    }

private:
    size_t total_, done_ = 0;
};

// Starts from an empty table, so nothing that was in it before stays beside the file's records.
template <class T> void ReplaceTable(NamedTable<T>& table, const std::vector<T>& records) {
    table = NamedTable<T>();
    for (const auto& record : records) table.Ensure(record.name) = record;
}

// Ownership of each entity passes to the document, and the list left with empty pointers is
// cleared. A LoadedDrawing can therefore be applied only once.
void AddLoaded(Document& doc, std::vector<LoadedEntity>& entities, EntityList& list, AddProgress& progress) {
    for (auto& item : entities) {
        doc.AddWithHandle(std::move(item.entity), item.handle, list);
        progress.Added();
    }
    entities.clear();
}

// A layout's entities added with its index built once, when all are in.
void AddLoaded(Document& doc, std::vector<LoadedEntity>& entities, Layout& layout, AddProgress& progress) {
    layout.index->Defer(true);
    // Calls the overload for an EntityList above. The index must be deferred before the first
    // entity goes in, and the deferral ended after the last.
    AddLoaded(doc, entities, layout.entities, progress);
    layout.index->Defer(false);
}

// Fills a document from a checked drawing; nothing here can fail.
void Apply(Document& doc, LoadedDrawing& d) {
    // Counted before anything is added, since AddLoaded clears each list when it is done with it.
    size_t total = 0;
    for (const auto& loaded : d.blocks) total += loaded.entities.size();
    for (const auto& loaded : d.layouts) total += loaded.entities.size();
    AddProgress progress(total);
    // Everything below builds on the fresh document, so this has to come before the settings, the
    // tables and the entities.
    doc.New();
    doc.settings = d.settings;
    doc.SetHandleSeed(d.handleSeed);
    // Line types are set one by one into the existing table, unlike the tables below, which are
    // replaced whole.
    for (auto& lt : d.lineTypes) doc.Tables().SetLineType(lt);
    ReplaceTable(doc.Layers(), d.layers);
    ReplaceTable(doc.Tables().TextStyles(), d.textStyles);
    ReplaceTable(doc.Tables().DimensionStyles(), d.dimensionStyles);
    ReplaceTable(doc.Tables().HatchPatterns(), d.hatchPatterns);
    ReplaceTable(doc.Tables().ImageDefinitions(), d.imageDefinitions);
    for (auto& loaded : d.blocks) { // all blocks first: inserts need them for their bounds
        Block& block = doc.Tables().AddBlock(loaded.name, loaded.basePoint);
        block.isXref = loaded.isXref;
        block.xrefFile = loaded.xrefFile;
    }
    // The lookup needs no null test, because the loop above has added every block of this list.
    for (auto& loaded : d.blocks)
        AddLoaded(doc, loaded.entities, doc.Tables().FindBlock(loaded.name)->entities, progress);
    for (auto& loaded : d.layouts) {
        Layout& layout = doc.Tables().AddLayout(loaded.name);
        layout.backgroundColour = loaded.backgroundColour;
        layout.printer = loaded.printer;
        layout.activeViewport = loaded.activeViewport;
        layout.viewCentreX = loaded.viewCentreX;
        layout.viewCentreY = loaded.viewCentreY;
        layout.viewHeight = loaded.viewHeight;
        layout.clipPlanes = loaded.clipPlanes;
        AddLoaded(doc, loaded.entities, layout, progress);
    }
    // Comes last, when all layouts of the file have been added and the name can be looked up among
    // them.
    doc.Tables().SetActiveLayout(d.activeLayout);
}

} // namespace

namespace {

// Fixes the order of the file's parts; DrawingReader::Read must follow every change made here. out
// collects the whole file when sink is null and otherwise serves as the buffer for one piece at a
// time.
void WriteDrawing(const Document& doc, std::string& out, const NativeSink* sink) {
    WriteCount count{0, EntityTotal(doc)};
    Writer w(out, sink);
    w.Raw(kSignature, sizeof kSignature);
    w(kNativeFormatVersion);
    w(KindNames());
    w(doc.settings);
    w(static_cast<std::uint64_t>(doc.HandleSeed()));
    // Written directly and not through WriteTable, as the line types are a vector of records and
    // not a NamedTable; the bytes have the same shape.
    w(doc.Tables().LineTypes());
    WriteTable(w, doc.Layers());
    WriteTable(w, doc.Tables().TextStyles());
    WriteTable(w, doc.Tables().DimensionStyles());
    WriteTable(w, doc.Tables().HatchPatterns());
    WriteTable(w, doc.Tables().ImageDefinitions());
    w.Count(doc.Tables().Blocks().Count());
    for (const auto& block : doc.Tables().Blocks()) {
        w(block->name), w(block->basePoint), w(block->isXref), w(block->xrefFile);
        WriteEntities(w, block->entities, count);
    }
    w.Count(doc.Tables().Layouts().Count());
    for (const auto& layout : doc.Tables().Layouts()) {
        w(layout->name), w(layout->backgroundColour), w(layout->printer);
        w(static_cast<std::uint64_t>(layout->activeViewport));
        w(layout->viewCentreX), w(layout->viewCentreY), w(layout->viewHeight), w(layout->clipPlanes);
        WriteEntities(w, layout->entities, count);
    }
    w(doc.ActiveLayout().name);
    w.Raw(kEndMark, sizeof kEndMark);
    // The entity total lets ReadEnd compare it with the number of entities it has met, and nothing
    // may follow it.
    w(static_cast<std::uint64_t>(count.total));
    // Hands over the remainder that did not fill a piece, including the end mark; without this
    // call a sink would never get it. It does nothing when there is no sink.
    w.Pass(true);
}

} // namespace

std::string NativeDrawingBytes(const Document& doc) {
    std::string out;
    // An estimate to save regrowing, not a limit: 1000 entities reserve 144,096 bytes, and a
    // longer file still fits.
    out.reserve(4096 + EntityTotal(doc) * 140);
    WriteDrawing(doc, out, nullptr);
    return out;
}

// The same buffer is cleared and filled again after each call of the sink, so the sink must have
// used or copied the bytes by the time it returns.
void WriteNativeDrawing(const Document& doc, const NativeSink& sink) {
    std::string piece;
    piece.reserve(Writer::kPiece + 65536); // a piece ends after the entity that fills it
    WriteDrawing(doc, piece, &sink);
}

std::vector<std::string> ReadNativeDrawing(Document& doc, std::string_view bytes, const std::string& source) {
    // The whole file is read and checked before the document changes; applying a
    // checked drawing cannot fail.
    DrawingReader reader(bytes, source);
    // If this throws, Apply is not reached and the document is as it was. What has been read holds
    // copies, so the caller's bytes are needed only until this function returns.
    LoadedDrawing drawing = reader.Read();
    Apply(doc, drawing);
    return reader.notes;
}

} // namespace cadengine
