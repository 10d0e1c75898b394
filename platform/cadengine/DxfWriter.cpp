/*
 * Turns a drawing document into the complete text of a DXF file, built in one string and returned
 * to the caller. A preparation pass issues handles and DXF names for tables, blocks, layouts and
 * image definitions, so that the sections written after it can refer to records that come later in
 * the text. The sections then follow in the fixed order of the format, with one writing method per
 * entity kind sharing a common record start. Handles come from a single counter that continues the
 * document's own. The header holds a placeholder for its final value, which is replaced once the
 * objects have been written.
 */
#include "DxfWriter.h"

#include "Document.h"
#include "DxfCodes.h"
#include "DxfTextCodes.h"
#include "EntityVisit.h"
#include "Hatching.h"
#include "ObjectFrame.h"
#include "core/VbNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

namespace cadengine {
namespace {

constexpr const char* kModelSpace = "*Model_Space";
constexpr const char* kPaperSpace = "*Paper_Space";

// Where an entity is written: its owner's handle, whether it lies in a block
// definition (colour 0 is then "by block") and whether it is paper space.
struct Place {
    Handle owner = 0;
    bool insideBlock = false;
    bool paper = false;
};

// A paper layout as written: its block record name and its LAYOUT object.
struct PaperLayout {
    const Layout* layout = nullptr; // null: the empty "Layout1" of a drawing without paper layouts
    std::string record;
    Handle object = 0;
};

// Holds the state of a single export. The document and the options are kept by reference, so both
// have to outlive the writer. The maps are filled by Prepare and mostly just looked up afterwards,
// while the output string and the handle counter grow with each record.
class DxfWriter {
public:
    DxfWriter(const Document& doc, const DxfExportOptions& options)
        : doc_(doc), options_(options), next_(doc.HandleSeed()) {}

    std::string Write() {
        // Must come first: the header, classes and tables already use the handles, DXF names and
        // image flags it collects.
        Prepare();
        WriteHeader();
        WriteClasses();
        WriteTables();
        WriteBlocks();
        Section("ENTITIES");
        for (const auto& e : doc_.Model().entities)
            WriteEntity(*e, {recordHandle_[kModelSpace], false, false});
        WritePaperEntities(
            paper_.front()); // the first paper layout's entities live here, the others in blocks
        EndSection();
        WriteObjects();
        Group(0, "EOF");
        // The text is moved out rather than copied, so a writer is good for one call of Write.
        return std::move(out_);
    }

private:
    // ---- output -------------------------------------------------------------
    void Group(int code, std::string_view value) {
        char codeText[8];
        // The code is right-aligned to three characters: 0 becomes two spaces and a 0, 62 gets one
        // space, and 1001 goes out as it is. The buffer of eight characters is ample for the four
        // digits of the largest codes used here.
        const auto end = std::to_chars(codeText, codeText + sizeof codeText, code).ptr;
        const size_t width = static_cast<size_t>(end - codeText);
        if (width < 3) out_.append(3 - width, ' ');
        out_.append(codeText, end);
        out_.append("\r\n");
        // A control character, such as a line break inside a text, would split the value over two
        // lines and put every following code and value pair out of step. A caret also sends the
        // value through DxfEscape, as it introduces DXF's own control sequences.
        const bool plain = std::none_of(value.begin(), value.end(), [](char c) {
            return c == '^' || static_cast<unsigned char>(c) < 0x20;
        });
        if (plain)
            out_.append(value);
        else
            out_.append(DxfEscape(value));
        out_.append("\r\n");
    }
    void Group(int code, const char* value) { Group(code, std::string_view(value)); }
    void Group(int code, const std::string& value) { Group(code, std::string_view(value)); }
    void Int(int code, long value) { Group(code, std::to_string(value)); }
    void Num(int code, double value) {
        char text[32];
        // An infinity or a NaN would come out as a word instead of a number, so it is written as
        // 0.0.
        if (!std::isfinite(value)) value = 0.0;
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        std::string_view s(text, static_cast<size_t>(end - text));
        // to_chars gives the shortest text that reads back as the same double, without regard to
        // the locale. A whole number gets a decimal part to mark it as real: 5 is written as 5.0,
        // while 0.25 and 1e+20 already show it and stay as they are.
        Group(code, s.find_first_of(".e") == std::string_view::npos ? std::string(s) + ".0" : std::string(s));
    }
    // The y and z codes lie 10 and 20 above the x code: Point(11, p) writes groups 11, 21 and 31,
    // and Point(210, p) writes 210, 220 and 230.
    void Point(int code, Point3 p) { Num(code, p.x), Num(code + 10, p.y), Num(code + 20, p.z); }
    void Hex(int code, Handle h) { Group(code, h ? HandleText(h) : std::string("0")); } // 0: no owner
    void Section(const char* name) { Group(0, "SECTION"), Group(2, name); }
    void EndSection() { Group(0, "ENDSEC"); }
    // Counts up from the document's handle seed, which keeps new handles apart from those the
    // entities already have. After the last call next_ is the value that belongs in $HANDSEED.
    Handle NewHandle() { return next_++; }

    // ---- handles of everything that is not an entity of the document --------
    void Prepare() {
        // Handles are issued before any output because records point forward as well as back. A
        // block record, for example, names its LAYOUT object, which is not written until the
        // OBJECTS section.
        for (const char* table :
             {"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE", "BLOCK_RECORD"})
            tableHandle_[table] = NewHandle();
        recordHandle_[kModelSpace] = NewHandle();
        blockNames_ = {kModelSpace};
        // The document's list of layouts holds the model as well. It is left out by address, since
        // it has its own record and LAYOUT handle.
        for (const auto& layout : doc_.Tables().Layouts())
            if (layout.get() != &doc_.Model()) AddPaperLayout(layout.get());
        if (paper_.empty()) AddPaperLayout(nullptr); // readers expect one paper layout
        // Layers whose names differ just in case share one key and so one handle. WriteLayers
        // skips the same duplicates, which keeps the table's count equal to its records.
        for (const auto& layer : doc_.Layers())
            if (!layerHandle_.count(LayerKey(layer->name))) layerHandle_[LayerKey(layer->name)] = NewHandle();
        // A block whose name has a record already, such as a layout's own block, must not be added
        // again, or its handle would be replaced and its name listed twice.
        for (const auto& block : doc_.Tables().Blocks())
            if (!recordHandle_.count(block->name)) AddBlockRecord(block->name);
        for (const auto& style : doc_.Tables().TextStyles())
            styleHandle_[vb::UCase(style->name)] = NewHandle();
        for (const auto& def : doc_.Tables().ImageDefinitions())
            imageDefHandle_[vb::UCase(def->name)] = NewHandle();
        // Registered even if no entity carries data under it, because a dimension's own linear
        // factor is written as extended data of this application.
        appNames_.insert("ACAD");
        // The scan has to reach the model, the paper layouts and the block definitions alike: a
        // dimension missed here would have no block name when it is written, and an application
        // name missed here would not be in the APPID table.
        std::vector<const EntityList*> lists = {&doc_.Model().entities};
        for (const auto& paper : paper_)
            if (paper.layout) lists.push_back(&paper.layout->entities);
        for (const auto& block : doc_.Tables().Blocks()) lists.push_back(&block->entities);
        for (const EntityList* list : lists)
            for (const auto& e : *list) NoteEntity(*e);
        // Has to follow the scan, which still adds the blocks of dimensions and of missing inserts
        // to blockNames_. A name added later would not be in the table.
        NameTables();
        rootDictionary_ = NewHandle();
        groupDictionary_ = NewHandle();
        layoutDictionary_ = NewHandle();
        imageDictionary_ = NewHandle();
        modelLayout_ = NewHandle();
    }
    // What an entity needs beside it: a dimension its block of drawn parts, extended
    // data its registered application names, an insert of a block the drawing
    // lacks an empty definition (readers drop inserts without one).
    void NoteEntity(const Entity& e) {
        hasImages_ = hasImages_ || e.Kind() == EntityKind::Image;
        for (const auto& x : e.XData()) appNames_.insert(vb::UCase(x.name));
        if (e.Kind() == EntityKind::Dimension) {
            // Numbered from 1 in the order of the scan: the first dimension gets *D1, the second
            // *D2. The name is found again through the entity's address, so the document must stay
            // unchanged until the export is done.
            const std::string name = "*D" + std::to_string(dimensions_.size() + 1);
            dimensionBlock_[&e] = name;
            dimensions_.push_back(&e);
            AddBlockRecord(name);
        }
        const auto* insert = As<InsertEntity>(&e);
        // The check of recordHandle_ lets several inserts of the same missing block share one
        // empty definition, as the first of them has already added the record.
        if (insert && !doc_.FindBlock(insert->blockName) && !recordHandle_.count(insert->blockName)) {
            missingBlocks_.push_back(insert->blockName);
            AddBlockRecord(insert->blockName);
        }
    }
    // Block, text style and dimension style names as DXF allows them, once for
    // every place that writes one.
    void NameTables() {
        blockName_ = DxfNameTable(blockNames_);
        layerName_ = DxfNameTable(NamesOf(doc_.Layers()));
        styleName_ = DxfNameTable(NamesOf(doc_.Tables().TextStyles()));
        dimensionStyleName_ = DxfNameTable(NamesOf(doc_.Tables().DimensionStyles()));
    }
    template <class Table> static std::vector<std::string> NamesOf(const Table& table) {
        std::vector<std::string> names;
        for (const auto& entry : table) names.push_back(entry->name);
        return names;
    }
    void AddBlockRecord(const std::string& name) {
        // The order of this list is the order of the BLOCK_RECORD table and its size is the count
        // written there, so a name may be added just once.
        blockNames_.push_back(name);
        recordHandle_[name] = NewHandle();
    }
    // The first paper layout is "*Paper_Space", the others "*Paper_Space0", "*Paper_Space1", ...
    void AddPaperLayout(const Layout* layout) {
        PaperLayout paper;
        paper.layout = layout;
        // The number comes from the size of paper_ before this layout is added: with none the name
        // has no number, with one it ends in 0, with two in 1. The layout therefore must not be
        // pushed before its name is made.
        paper.record =
            paper_.empty() ? std::string(kPaperSpace) : kPaperSpace + std::to_string(paper_.size() - 1);
        paper.object = NewHandle();
        AddBlockRecord(paper.record);
        paper_.push_back(paper);
    }
    void WritePaperEntities(const PaperLayout& paper) {
        // The empty layout of a drawing without paper layouts has a record and a LAYOUT object but
        // no entities. For the others the viewport counter starts again, so the first viewport
        // written in a layout has the id 2.
        if (!paper.layout) return;
        viewportId_ = 1; // 1 is the paper's own viewport, which is not written
        for (const auto& e : paper.layout->entities)
            WriteEntity(*e, {recordHandle_[paper.record], false, true});
    }

    // ---- header -------------------------------------------------------------
    void HeaderVariable(const char* name) { Group(9, name); }
    void WriteHeader() {
        Section("HEADER");
        HeaderVariable("$ACADVER"), Group(1, "AC1015");
        HeaderVariable("$DWGCODEPAGE"), Group(3, "ANSI_1252");
        HeaderVariable("$INSBASE"), Point(10, doc_.settings.insertionBase);
        // Six values: the lowest x, y and z, followed by the highest x, y and z.
        const auto extents = doc_.ExtentsValues(doc_.Model());
        HeaderVariable("$EXTMIN"), Point(10, {extents[0], extents[1], extents[2]});
        HeaderVariable("$EXTMAX"), Point(10, {extents[3], extents[4], extents[5]});
        HeaderVariable("$LIMMIN"), Num(10, doc_.settings.limitsLow.x), Num(20, doc_.settings.limitsLow.y);
        HeaderVariable("$LIMMAX"), Num(10, doc_.settings.limitsHigh.x), Num(20, doc_.settings.limitsHigh.y);
        HeaderVariable("$CLAYER"), Group(8, LayerName(doc_.settings.activeLayer));
        HeaderVariable("$TEXTSTYLE"), Group(7, styleName_.Of(doc_.settings.currentTextStyle));
        HeaderVariable("$INSUNITS"), Int(70, 6);
        HeaderVariable("$MEASUREMENT"), Int(70, 1);
        // Written before most handles are issued, so a placeholder holds the place until
        // WriteObjects knows the final seed.
        HeaderVariable("$HANDSEED"), Hex(5, handSeedPlaceholder_);
        // The value ends two characters before the end of the output, because Group has just added
        // the line break. Its start is that point less the length of the placeholder's text, so
        // this line must directly follow the group.
        handSeedAt_ = out_.size() - HandleText(handSeedPlaceholder_).size() - 2;
        EndSection();
    }

    // ---- classes ------------------------------------------------------------
    // Objects and entities that are application classes in R2000 must be declared
    // here, or some readers refuse the file: the layouts always, image definitions
    // and images when there are any.
    void ClassRecord(const char* name, const char* cppName, const char* application, int flags,
                     bool isEntity) {
        Group(0, "CLASS"), Group(1, name), Group(2, cppName), Group(3, application), Int(90, flags);
        Int(280, 0), Int(281, isEntity ? 1 : 0);
    }
    void WriteClasses() {
        Section("CLASSES");
        ClassRecord("LAYOUT", "AcDbLayout", "ObjectDBX Classes", 0, false);
        // Definitions and images are tested separately: a drawing may define an image that no
        // entity shows. hasImages_ comes from NoteEntity and so covers images in blocks and paper
        // layouts too.
        if (!imageDefHandle_.empty()) ClassRecord("IMAGEDEF", "AcDbRasterImageDef", "ISM", 0, false);
        if (hasImages_) ClassRecord("IMAGE", "AcDbRasterImage", "ISM", 2175, true);
        EndSection();
    }

    // ---- tables -------------------------------------------------------------
    void TableStart(const char* name, size_t count) {
        // The name has to be one of those listed in Prepare. Looking up another would quietly add
        // it to the map with a handle of 0. The caller writes the records and the closing ENDTAB.
        Group(0, "TABLE"), Group(2, name), Hex(5, tableHandle_[name]), Hex(330, 0);
        Group(100, "AcDbSymbolTable"), Int(70, static_cast<long>(count));
        if (std::string_view(name) == "DIMSTYLE") Group(100, "AcDbDimStyleTable");
    }
    void RecordStart(const char* type, const char* table, const char* subclass, const std::string& name,
                     Handle handle = 0) {
        Group(0, type);
        // A DIMSTYLE record carries its handle in group 105, the other record types in group 5.
        // Callers pass a handle if something else refers to the record, as with layers, text
        // styles and blocks; otherwise 0 asks for a new one.
        Hex(std::string_view(type) == "DIMSTYLE" ? 105 : 5, handle ? handle : NewHandle());
        Hex(330, tableHandle_[table]);
        Group(100, "AcDbSymbolTableRecord"), Group(100, subclass), Group(2, name);
    }
    void WriteTables() {
        Section("TABLES");
        TableStart("VPORT", 0), Group(0, "ENDTAB");
        WriteLineTypes();
        WriteLayers();
        WriteStyles();
        TableStart("VIEW", 0), Group(0, "ENDTAB");
        TableStart("UCS", 0), Group(0, "ENDTAB");
        TableStart("APPID", appNames_.size());
        for (const auto& app : appNames_)
            RecordStart("APPID", "APPID", "AcDbRegAppTableRecord", app), Int(70, 0);
        Group(0, "ENDTAB");
        WriteDimensionStyles();
        TableStart("BLOCK_RECORD", blockNames_.size());
        for (const auto& name : blockNames_) {
            // Handles are looked up by the document's name of the block, while the name written is
            // its DXF form. Mixing the two would add an entry with a handle of 0 to recordHandle_.
            RecordStart("BLOCK_RECORD", "BLOCK_RECORD", "AcDbBlockTableRecord", blockName_.Of(name),
                        recordHandle_[name]);
            // Ties the record to its LAYOUT object. LayoutObject writes the link in the other
            // direction, and both ends use the handles issued in Prepare.
            if (name == kModelSpace) Hex(340, modelLayout_);
            for (const auto& paper : paper_)
                if (name == paper.record) Hex(340, paper.object);
        }
        Group(0, "ENDTAB");
        EndSection();
    }
    void LineTypeRecord(const std::string& name, const std::string& description,
                        const std::vector<double>& pattern) {
        RecordStart("LTYPE", "LTYPE", "AcDbLinetypeTableRecord", name);
        Int(70, 0), Group(3, description), Int(72, 65), Int(73, static_cast<long>(pattern.size()));
        // The length of one repeat counts gaps, which are negative, by their size: a dash of 0.5
        // and a gap of -0.25 make 0.75. An empty pattern gives 0.0 and no elements.
        double total = 0.0;
        for (double d : pattern) total += std::fabs(d);
        Num(40, total);
        for (double d : pattern) Num(49, d), Int(74, 0);
    }
    void WriteLineTypes() {
        std::vector<const LineType*> own;
        for (const auto& lt : doc_.Tables().LineTypes())
            if (lt.number != 0) own.push_back(&lt);
        // The 3 stands for the ByBlock, ByLayer and Continuous records written next and has to
        // change with them. The document's line type number 0 is left out of own for that reason.
        TableStart("LTYPE", own.size() + 3);
        LineTypeRecord("ByBlock", "", {});
        LineTypeRecord("ByLayer", "", {});
        LineTypeRecord("Continuous", "Solid line", {});
        for (const LineType* lt : own)
            LineTypeRecord(DxfLineTypeName(doc_, lt->number), lt->description, lt->pattern);
        Group(0, "ENDTAB");
    }
    void WriteLayers() {
        TableStart("LAYER", layerHandle_.size());
        std::set<std::string> written;
        for (const auto& layer : doc_.Layers()) {
            // The first layer with a given key is written and later ones are passed over, matching
            // the single handle that Prepare gave them.
            if (!written.insert(LayerKey(layer->name)).second) continue;
            RecordStart("LAYER", "LAYER", "AcDbLayerTableRecord", LayerName(layer->name),
                        layerHandle_[LayerKey(layer->name)]);
            // The sign of group 62 tells whether the layer is on, so the colour itself must be a
            // positive index first. A hidden layer of colour 3 is written as -3, and one with
            // colour 0 or 300 falls back to 7 and is written as -7.
            const int colour = layer->colour >= 1 && layer->colour <= 255 ? layer->colour : 7;
            // A hidden layer is frozen as well as off: other programs print layers that are only off.
            Int(70, layer->on ? 0 : 1), Int(62, layer->on ? colour : -colour);
            // A layer is what ByLayer refers to, so it cannot take its line type from a layer or a
            // block itself. Both cases become a continuous line, and the weight below likewise
            // falls back to the default.
            Group(6, layer->lineType == kLineTypeByLayer || layer->lineType == kLineTypeByBlock
                         ? std::string("CONTINUOUS")
                         : DxfLineTypeName(doc_, layer->lineType));
            Int(370, DxfLineWeight(layer->lineWeight == kWeightByLayer ? kWeightDefault : layer->lineWeight));
        }
        Group(0, "ENDTAB");
    }
    void WriteStyles() {
        TableStart("STYLE", doc_.Tables().TextStyles().Count());
        for (const auto& style : doc_.Tables().TextStyles()) {
            RecordStart("STYLE", "STYLE", "AcDbTextStyleTableRecord", styleName_.Of(style->name),
                        styleHandle_[vb::UCase(style->name)]);
            // The style's own height is 0.0, which in DXF leaves the height open. Texts bring
            // theirs in group 40.
            Int(70, 0), Num(40, 0.0), Num(41, style->widthFactor), Num(50, 0.0), Int(71, 0), Num(42, 2.5);
            Group(3, style->font), Group(4, "");
        }
        Group(0, "ENDTAB");
    }
    void WriteDimensionStyles() {
        TableStart("DIMSTYLE", doc_.Tables().DimensionStyles().Count());
        for (const auto& style : doc_.Tables().DimensionStyles()) {
            RecordStart("DIMSTYLE", "DIMSTYLE", "AcDbDimStyleTableRecord",
                        dimensionStyleName_.Of(style->name));
            Int(70, 0), Num(140, style->textHeight), Num(144, style->linearFactor);
            // Searched with find, not with the index operator, so that an unknown text style name
            // leaves group 340 out and adds no entry with a handle of 0.
            auto textStyle = styleHandle_.find(vb::UCase(style->textStyle));
            if (textStyle != styleHandle_.end()) Hex(340, textStyle->second);
        }
        Group(0, "ENDTAB");
    }

    // ---- blocks -------------------------------------------------------------
    void BlockBegin(const std::string& name, Point3 base, int flags, const std::string& xrefFile) {
        // The record must exist already: BLOCK and ENDBLK get handles of their own but name the
        // block record as their owner, as do the entities written between them.
        const Handle record = recordHandle_[name];
        const std::string dxfName = blockName_.Of(name);
        Group(0, "BLOCK"), Hex(5, NewHandle()), Hex(330, record), Group(100, "AcDbEntity"), Group(8, "0");
        Group(100, "AcDbBlockBegin"), Group(2, dxfName), Int(70, flags), Point(10, base), Group(3, dxfName);
        Group(1, xrefFile);
    }
    void BlockEnd(const std::string& name) {
        Group(0, "ENDBLK"), Hex(5, NewHandle()), Hex(330, recordHandle_[name]), Group(100, "AcDbEntity");
        Group(8, "0"), Group(100, "AcDbBlockEnd");
    }
    void WriteBlocks() {
        Section("BLOCKS");
        BlockBegin(kModelSpace, {}, 0, ""), BlockEnd(kModelSpace);
        for (const auto& paper : paper_) {
            BlockBegin(paper.record, {}, 0, "");
            // The first layout's block stays empty here, because Write puts its entities into the
            // ENTITIES section. Writing them in both places would repeat their handles.
            if (&paper != &paper_.front()) WritePaperEntities(paper);
            BlockEnd(paper.record);
        }
        for (const auto& block : doc_.Tables().Blocks()) {
            // The blocks of the model and of the paper layouts have just been written from
            // blockNames of the layouts, so a document block of such a name would be a second
            // definition.
            if (IsLayoutBlockName(block->name)) continue;
            BlockBegin(block->name, block->basePoint, block->isXref ? 4 : 0,
                       block->isXref ? block->xrefFile : "");
            for (const auto& e : block->entities) WriteEntity(*e, {recordHandle_[block->name], true, false});
            BlockEnd(block->name);
        }
        for (const auto& name : missingBlocks_) BlockBegin(name, {}, 0, ""), BlockEnd(name);
        for (const Entity* dimension : dimensions_) {
            const std::string& name = dimensionBlock_[dimension];
            BlockBegin(name, {}, 1, "");
            // The drawn parts are made for this loop and belong to the dimension's block, so their
            // colours are treated as those of entities inside a block. Readers that do not draw
            // dimensions themselves show this block.
            for (const auto& part : dimension->Explode(&doc_))
                WriteEntity(*part, {recordHandle_[name], true, false});
            BlockEnd(name);
        }
        EndSection();
    }

    // ---- entities -----------------------------------------------------------
    void EntityStart(const char* type, const Entity& e, const Place& at) {
        // Writes what entity records have in common; the caller goes on with the subclass marker
        // and the data of its kind. Properties at their default (by layer, line type scale 1,
        // visible) are left out, as a reader assumes them.
        Group(0, type);
        // An entity without a handle, 0, gets a new one. The others keep theirs, so references by
        // handle, as in extended data, still hold in the file.
        Hex(5, e.GetHandle() ? e.GetHandle() : NewHandle());
        Hex(330, at.owner), Group(100, "AcDbEntity");
        if (at.paper) Int(67, 1);
        Group(8, LayerName(e.layer));
        if (e.lineType != kLineTypeByLayer) Group(6, DxfLineTypeName(doc_, e.lineType));
        const int colour = DxfColour(e.colour, at.insideBlock);
        if (colour != kColourByLayer) Int(62, colour);
        if (e.lineWeight != kWeightByLayer) Int(370, DxfLineWeight(e.lineWeight));
        if (e.lineTypeScale != 1.0) Num(48, e.lineTypeScale);
        if (!e.visible) Int(60, 1);
    }
    void ExtendedData(const Entity& e) {
        for (const auto& x : e.XData()) {
            // Upper case, exactly as NoteEntity registered it, so the name matches its APPID
            // record.
            Group(1001, vb::UCase(x.name));
            if (x.typeCode == kXDataHandle) {
                Group(1005, x.value);
            } else if (x.typeCode == kXDataInteger) {
                // The stored text is read as a number and rounded. Group 1070 holds 16 bits, so
                // 32767 goes there and 40000 goes to group 1071.
                const long value = std::lround(vb::Val(x.value));
                Int(value >= -32768 && value <= 32767 ? 1070 : 1071, value);
            } else {
                Group(1000, x.value);
            }
        }
    }

    // Each kind's record; extended data follows it (a 3D polyline writes its own,
    // before its vertices).
    void WriteEntity(const Entity& e, const Place& at) {
        // The visitor passes the entity on as its concrete type, and overload resolution picks the
        // Write for it. A new kind of entity needs its own overload here.
        VisitKind(e, [&](const auto& kind) { Write(kind, at); });
        // Extended data belongs to the record before it. Inserts and polylines may be followed by
        // further records (ATTRIB, VERTEX, HATCH), so they write theirs before these, and a second
        // call here would put it on the wrong record.
        if (e.Kind() != EntityKind::Polyline && e.Kind() != EntityKind::Insert) ExtendedData(e);
    }

    void Write(const PointEntity& p, const Place& at) {
        EntityStart("POINT", p, at), Group(100, "AcDbPoint"), Point(10, p.position);
    }
    void Write(const LineEntity& l, const Place& at) {
        EntityStart("LINE", l, at), Group(100, "AcDbLine"), Point(10, l.start), Point(11, l.end);
    }
    // An insert's attributes follow it as ATTRIB records up to a SEQEND, after
    // the insert's own extended data.
    void Write(const InsertEntity& i, const Place& at) {
        EntityStart("INSERT", i, at), Group(100, "AcDbBlockReference");
        // Announces the ATTRIB records. It must agree with the early return below, as a reader
        // that sees it goes on until SEQEND.
        if (!i.attributes.empty()) Int(66, 1);
        Group(2, blockName_.Of(i.blockName));
        Point(10, i.insertion), Num(41, i.xScale), Num(42, i.yScale), Num(43, i.zScale);
        Num(50, i.rotation * kDegreesPerRadian);
        ExtendedData(i);
        if (i.attributes.empty()) return;
        // The attributes are owned by the insert, not by the space or block that holds it, but
        // keep its place for the by-block colour and the paper flag.
        const Place owned{i.GetHandle(), at.insideBlock, at.paper};
        for (const auto& attribute : i.attributes) {
            const TextEntity& t = attribute.text;
            EntityStart("ATTRIB", t, owned);
            TextBody(t);
            // Visibility is written here as an attribute flag, in addition to group 60 from
            // EntityStart.
            Group(100, "AcDbAttribute"), Group(2, attribute.tag), Int(70, t.visible ? 0 : 1);
            if (const int v = DxfVerticalJustify(t.verticalJustify)) Int(74, v);
        }
        Group(0, "SEQEND"), Hex(5, NewHandle()), Hex(330, i.GetHandle()), Group(100, "AcDbEntity");
        Group(8, LayerName(i.layer));
    }
    void Write(const CircleEntity& c, const Place& at) {
        EntityStart("CIRCLE", c, at), Group(100, "AcDbCircle"), Point(10, c.centre), Num(40, c.radius);
    }
    void Write(const ArcEntity& a, const Place& at) {
        EntityStart("ARC", a, at), Group(100, "AcDbCircle"), Point(10, a.centre), Num(40, a.radius);
        // An arc is a circle record with a second subclass for its angles. These are held in
        // radians and written in degrees: pi / 2 becomes 90.
        Group(100, "AcDbArc"), Num(50, a.startAngle * kDegreesPerRadian),
            Num(51, a.endAngle * kDegreesPerRadian);
    }
    void Write(const Face3DEntity& f, const Place& at) {
        EntityStart("3DFACE", f, at), Group(100, "AcDbFace");
        // The corners go to codes 10 to 13 for x, 20 to 23 for y and 30 to 33 for z.
        for (int i = 0; i < 4; ++i) Point(10 + i, f.corners[static_cast<size_t>(i)]);
        Int(70, 0);
    }

    void Write(const PolylineEntity& p, const Place& at) {
        bool flat = true;
        // The heights are compared exactly, since an LWPOLYLINE has a single elevation for the
        // whole line. A polyline without vertices counts as flat, so the 3D branch below has at
        // least two vertices.
        for (const auto& v : p.vertices) flat = flat && v.point.z == p.vertices.front().point.z;
        if (flat) {
            EntityStart("LWPOLYLINE", p, at), Group(100, "AcDbPolyline");
            Int(90, static_cast<long>(p.vertices.size()));
            Int(70, (p.IsClosed() ? kPolylineClosed : 0) | kPolylineContinuousPattern);
            // Widths by vertex are used if there is one for each vertex, which also keeps the
            // index below in range. Otherwise a constant width other than 0 goes out once in group
            // 43.
            const bool perVertex = p.vertexWidths.size() == p.vertices.size() && p.HasWidth();
            if (!perVertex && p.width != 0.0) Num(43, p.width);
            if (!p.vertices.empty() && p.vertices.front().point.z != 0.0) Num(38, p.vertices.front().point.z);
            for (size_t i = 0; i < p.vertices.size(); ++i) {
                const Vertex& v = p.vertices[i];
                Num(10, v.point.x), Num(20, v.point.y);
                if (perVertex) Num(40, p.vertexWidths[i].start), Num(41, p.vertexWidths[i].end);
                if (v.bulge != 0.0) Num(42, v.bulge);
            }
            // Has to stand before the hatch, which is a record of its own and would otherwise
            // receive the polyline's data.
            ExtendedData(p);
            if (p.fillStyle != kFillNone && p.IsClosed() && p.vertices.size() >= 3) WriteHatch(p, at);
            return;
        }
        EntityStart("POLYLINE", p, at), Group(100, "AcDb3dPolyline"), Int(66, 1);
        // A closed polyline adds 1 to the 3D flag 8, which gives 9. The point in group 10 is a
        // zero point, as the positions are in the VERTEX records.
        Point(10, {}), Int(70, 8 | (p.IsClosed() ? 1 : 0));
        ExtendedData(p);
        const Handle polyline = p.GetHandle();
        // The vertices written can outnumber those of the polyline, because arcs are broken into
        // chords. No count is written; SEQEND closes the list.
        for (const Point3& point : Vertices3D(p)) {
            Group(0, "VERTEX"), Hex(5, NewHandle()), Hex(330, polyline), Group(100, "AcDbEntity");
            Group(8, LayerName(p.layer)), Group(100, "AcDbVertex"), Group(100, "AcDb3dPolylineVertex");
            Point(10, point), Int(70, 32);
        }
        Group(0, "SEQEND"), Hex(5, NewHandle()), Hex(330, polyline), Group(100, "AcDbEntity"),
            Group(8, LayerName(p.layer));
    }
    // The fill of a closed plan polyline: a HATCH bound by the polyline (kept
    // associative through its handle, so that reading the file back puts the
    // fill on the polyline again), with the pattern's lines written out.
    void WriteHatch(const PolylineEntity& p, const Place& at) {
        const HatchPattern* pattern = nullptr;
        // plain must live as long as pattern, which may point into it. For kFillPattern the
        // pattern found in the drawing, or null, takes its place.
        HatchPattern plain = PlainFillPattern(p.fillStyle);
        if (!plain.lines.empty()) pattern = &plain;
        if (p.fillStyle == kFillPattern) pattern = doc_.Tables().HatchPatterns().Find(p.hatchName);
        const bool solid = p.fillStyle == kFillSolid;
        // Tested before the first group goes out, so a fill that draws nothing leaves no
        // half-written record. Beyond this point pattern may be null for a solid fill alone, which
        // is why the later uses of it depend on solid.
        if (!solid && (!pattern || pattern->lines.empty()))
            return; // a pattern the drawing does not define draws nothing
        Group(0, "HATCH"), Hex(5, NewHandle()), Hex(330, at.owner), Group(100, "AcDbEntity");
        if (at.paper) Int(67, 1);
        Group(8, LayerName(p.layer));
        // The hatch takes layer and colour from the polyline, resolved as in EntityStart, so that
        // both look alike inside a block as well.
        const int colour = DxfColour(p.colour, at.insideBlock);
        if (colour != kColourByLayer) Int(62, colour);
        // A hatch has no height of its own in its boundary, which is in x and y. The polyline's
        // elevation goes into the z of this point, and the caller has made sure that there is a
        // first vertex.
        Group(100, "AcDbHatch"), Point(10, {0.0, 0.0, p.vertices.front().point.z});
        Num(210, 0.0), Num(220, 0.0), Num(230, 1.0);
        Group(2, solid ? std::string("SOLID") : pattern->name), Int(70, solid ? 1 : 0), Int(71, 1);
        HatchBoundary(p);
        Int(75, 0), Int(76, solid ? 1 : 2);
        // The scale and angle groups and the pattern's lines belong to pattern fills. The stored
        // angle applies to named patterns; the plain fills are written with an angle of 0.
        if (!solid)
            HatchPatternLines(*pattern, p.hatchScale, p.fillStyle == kFillPattern ? p.hatchAngle : 0.0);
        Int(98, 0);
    }
    // One polyline path for each boundary path of the polyline (a fill with
    // islands holds several), each naming the polyline as its source.
    void HatchBoundary(const PolylineEntity& p) {
        const auto paths = BoundaryPaths(p.vertices);
        Int(91, static_cast<long>(paths.size()));
        for (size_t i = 0; i < paths.size(); ++i) {
            const auto& path = paths[i];
            // Decided for the whole path, as the flag in group 72 tells a reader whether a bulge
            // follows each vertex. With one curved segment the straight ones must write their 0.0
            // too.
            const bool bulged =
                std::any_of(path.begin(), path.end(), [](const Vertex& v) { return v.bulge != 0.0; });
            // The first path is written with 3 and the following ones, the islands, with 2. The
            // vertex count in group 93 must match the vertices that follow.
            Int(92, i == 0 ? 3 : 2), Int(72, bulged ? 1 : 0), Int(73, 1),
                Int(93, static_cast<long>(path.size()));
            for (const Vertex& v : path) {
                Num(10, v.point.x), Num(20, v.point.y);
                if (bulged) Num(42, v.bulge);
            }
            Int(97, 1), Hex(330, p.GetHandle());
        }
    }
    void HatchPatternLines(const HatchPattern& pattern, double scale, double angle) {
        Num(52, angle * kDegreesPerRadian), Num(41, scale), Int(77, 0);
        Int(78, static_cast<long>(pattern.lines.size()));
        for (const HatchLine& line : pattern.lines) {
            // The line is written as placed, with the hatch's scale and angle already worked in.
            // Groups 52 and 41 above repeat the two values and do not replace this step.
            const HatchLine placed = PlacedHatchLine(line, scale, angle);
            Num(53, placed.angle), Num(43, placed.originX), Num(44, placed.originY);
            Num(45, placed.offsetX), Num(46, placed.offsetY),
                Int(79, static_cast<long>(placed.dashes.size()));
            for (double d : placed.dashes) Num(49, d);
        }
    }
    // A 3D polyline in DXF has no bulges: each arc is written as vertices no
    // further from the arc than the chord tolerance, heights along the arc.
    std::vector<Point3> Vertices3D(const PolylineEntity& p) const {
        std::vector<Point3> points;
        const size_t n = p.vertices.size();
        for (size_t i = 0; i < n; ++i) {
            const Vertex& v = p.vertices[i];
            // A straight segment needs just its start point. The last vertex of an open polyline
            // has no segment after it, so its bulge is ignored.
            if (v.bulge == 0.0 || (i + 1 == n && !p.IsClosed())) {
                points.push_back(v.point);
                continue;
            }
            // The remainder leads the last vertex of a closed polyline back to the first: with
            // four vertices, index 3 goes to 0.
            const Point3 next = p.vertices[(i + 1) % n].point;
            const double radius = ArcOfBulge(v.point, next, v.bulge).radius;
            // A tolerance of zero or less would ask for steps of no size, so 1e-9 is the least.
            const double tolerance = std::max(options_.arcChordTolerance, 1e-9);
            // A chord over the angle a lies at most r * (1 - cos(a / 2)) from its arc, and this is
            // solved for a. Radius 1 and tolerance 0.01 give 2 * acos(0.99), about 0.283 radians
            // or 16 degrees. A tolerance as large as the radius gets quarter turns instead, since
            // the formula would give half a turn or more and finally leave the range of acos.
            const double step = tolerance >= radius ? kPi / 2 : 2.0 * std::acos(1.0 - tolerance / radius);
            std::vector<Point3> arc = SampleBulge(v.point, next, v.bulge, step);
            points.insert(points.end(), arc.begin(), arc.end() - 1); // the next vertex writes itself
        }
        return points;
    }

    void Write(const TextEntity& t, const Place& at) {
        // A paragraph becomes an MTEXT, whose groups differ from those of TEXT, so it leaves
        // before anything is written.
        if (t.paragraph) return WriteParagraph(t, at);
        EntityStart("TEXT", t, at);
        TextBody(t);
        // A TEXT record repeats its subclass marker before the vertical justification, in group
        // 73. An ATTRIB has it in group 74 under its own marker, which is why TextBody leaves it
        // to the callers.
        Group(100, "AcDbText");
        if (const int v = DxfVerticalJustify(t.verticalJustify)) Int(73, v);
    }
    // A multi-line text goes out as one MTEXT: its lines joined by \P, in
    // chunks of 250 characters (3 groups, the last in 1), the justification as
    // the attachment point, the direction of its lines as a world vector.
    void WriteParagraph(const TextEntity& t, const Place& at) {
        EntityStart("MTEXT", t, at), Group(100, "AcDbMText");
        // The insertion point is written unchanged, in world coordinates, unlike in TextBody,
        // where it is converted to the text's object coordinates.
        Point(10, t.insertion), Num(40, t.height), Num(41, t.boxWidth);
        const int across = t.horizontalJustify == kJustifyCentre  ? 2
                           : t.horizontalJustify == kJustifyRight ? 3
                                                                  : 1;
        const int down = t.verticalJustify == kJustifyTop ? 0 : t.verticalJustify == kJustifyMiddle ? 1 : 2;
        // The attachment points count from 1 by rows: top left is 1, middle right is 1 * 3 + 3 = 6
        // and bottom centre is 2 * 3 + 2 = 8. Vertical justifications other than top and middle
        // count as bottom.
        Int(71, down * 3 + across), Int(72, 1);
        const std::string contents = MTextContents(t.text);
        constexpr size_t kChunk = 250;
        size_t start = 0;
        // A chunk never ends inside an escape ("\\P", "\\\\").
        while (contents.size() - start > kChunk) {
            // If character 250 is a backslash, the chunk ends before it with 249 characters and
            // the next one starts with the whole escape. Stopping at start + 1 keeps at least one
            // character in a chunk, so the loop moves on even through a long run of backslashes.
            size_t end = start + kChunk;
            while (end > start + 1 && contents[end - 1] == '\\') --end;
            Group(3, contents.substr(start, end - start));
            start = end;
        }
        Group(1, contents.substr(start));
        Group(7, styleName_.Of(t.styleName));
        const ObjectFrame frame(t.extrusion);
        // Subtracting the transformed origin leaves a pure direction, whatever shift the frame may
        // have.
        const Point3 direction =
            frame.ToWorld({std::cos(t.rotation), std::sin(t.rotation), 0.0}) - frame.ToWorld({0.0, 0.0, 0.0});
        if (t.extrusion != Point3{0.0, 0.0, 1.0}) Point(210, t.extrusion);
        Point(11, direction);
        // Group 44 is a factor relative to the normal spacing of a paragraph, so a text with that
        // spacing gets 1.0.
        Int(73, 1), Num(44, t.lineSpacing / TextEntity::kParagraphLineSpacing);
    }
    // What a text and an attribute share. The position is written in the text's
    // object coordinate system, as DXF holds it.
    void TextBody(const TextEntity& t) {
        const int h = DxfHorizontalJustify(t.horizontalJustify);
        const int v = DxfVerticalJustify(t.verticalJustify);
        const Point3 position = ObjectFrame(t.extrusion).ToObject(t.insertion);
        Group(100, "AcDbText");
        Point(10, position), Num(40, t.height), Group(1, t.text);
        Num(50, t.rotation * kDegreesPerRadian), Num(41, t.widthFactor), Group(7, styleName_.Of(t.styleName));
        if (h != 0) Int(72, h);
        // With any justification other than the default, DXF places the text by its second point,
        // group 11. Both points are the same here, so a reader finds the position whichever it
        // uses.
        if (h != 0 || v != 0) Point(11, position);
        if (t.extrusion != Point3{0.0, 0.0, 1.0}) Point(210, t.extrusion);
    }

    void Write(const ImageEntity& image, const Place& at) {
        // The size of one pixel in drawing units: a width of 100 over 400 pixels gives 0.25.
        // Without a pixel count the whole width stands for one pixel, which avoids a division by
        // zero.
        const double pixel = image.pixelWidth > 0 ? image.width / image.pixelWidth : image.width;
        const Point3 u{pixel * std::cos(image.rotation), pixel * std::sin(image.rotation), 0.0};
        // The first vector turned by a quarter, with the same length, so pixels are square. The
        // height drawn follows from the number of pixels: 300 rows of 0.25 make 75.
        const Point3 v{-u.y, u.x, 0.0};
        EntityStart("IMAGE", image, at), Group(100, "AcDbRasterImage"), Int(90, 0);
        Point(10, image.insertion), Point(11, u), Point(12, v);
        Num(13, image.pixelWidth), Num(23, image.pixelHeight);
        auto def = imageDefHandle_.find(vb::UCase(image.imageDefinition));
        // An image whose definition is not in the drawing is written with the handle 0.
        Hex(340, def == imageDefHandle_.end() ? 0 : def->second);
        Int(70, 7), Int(280, 0), Int(281, 50), Int(282, 50), Int(283, 0);
    }

    void Write(const ViewportEntity& v, const Place& at) {
        EntityStart("VIEWPORT", v, at), Group(100, "AcDbViewport");
        // The id is raised before it is written. The counter is reset for each paper layout, so
        // ids run from 2 without gaps within a layout.
        Point(10, v.centre), Num(40, v.width), Num(41, v.height), Int(68, v.on ? 1 : 0),
            Int(69, ++viewportId_);
        Num(12, v.viewCentre.x), Num(22, v.viewCentre.y), Num(13, 0.0), Num(23, 0.0), Num(14, 1.0),
            Num(24, 1.0);
        Num(15, 1.0), Num(25, 1.0), Point(16, {0, 0, 1}), Point(17, {0, 0, v.viewCentre.z}), Num(42, 50.0);
        Num(43, 0.0), Num(44, 0.0), Num(45, v.viewHeight), Num(50, 0.0), Num(51, v.viewRotation.z),
            Int(72, 100);
        // Frozen layers are referred to by handle. A name without a layer in the drawing has none
        // and is left out.
        for (const auto& name : v.frozenLayers) {
            auto layer = layerHandle_.find(LayerKey(name));
            if (layer != layerHandle_.end()) Hex(331, layer->second);
        }
        Int(90, 0), Int(281, 0), Int(71, 0), Int(74, 0);
    }

    void Write(const DimensionEntity& d, const Place& at) {
        // A dimension with too few points gets the origin for the missing ones, so the fixed
        // indices below stay in range.
        auto point = [&](size_t i) { return i < d.points.size() ? d.points[i] : Point3{}; };
        const bool angular = d.dimensionType == kDimensionAngular;
        EntityStart("DIMENSION", d, at), Group(100, "AcDbDimension");
        // The name is found by the entity's address as noted in Prepare, and leads to the block
        // with the drawn parts that WriteBlocks made.
        Group(2, blockName_.Of(dimensionBlock_[&d])), Point(10, angular ? point(3) : point(2));
        Point(11, angular ? point(3) : point(2));
        Int(70, (angular ? 5 : 0) | 32), Group(1, d.textOverride),
            Group(3, dimensionStyleName_.Of(d.styleName));
        if (angular) {
            // For an angular dimension point 0 goes to group 15 and points 1 and 2 to groups 13
            // and 14. The other types use points 0 and 1 for 13 and 14, and point 2 for the
            // dimension line.
            Group(100, "AcDb3PointAngularDimension"), Point(13, point(1)), Point(14, point(2)),
                Point(15, point(0));
        } else {
            Group(100, "AcDbAlignedDimension"), Point(13, point(0)), Point(14, point(1));
            Num(50, d.rotation * kDegreesPerRadian), Group(100, "AcDbRotatedDimension");
        }
        // A linear factor of its own, not its style's: the dimension's override.
        const DimensionStyle* style = doc_.Tables().DimensionStyles().Find(d.styleName);
        // Without a known style the factor is compared with 1.0. The override is a pair inside the
        // braces: the code of the style's variable, 144 as in WriteDimensionStyles, and its value.
        // WriteEntity adds the dimension's other extended data after it.
        if (d.linearFactor != (style ? style->linearFactor : 1.0))
            Group(1001, "ACAD"), Group(1000, "DSTYLE"), Group(1002, "{"), Int(1070, 144),
                Num(1040, d.linearFactor), Group(1002, "}");
    }

    // ---- objects ------------------------------------------------------------
    void Dictionary(Handle handle, Handle owner, const std::vector<std::pair<std::string, Handle>>& entries) {
        // Entries are pairs of a name and a handle. The objects named are written separately, with
        // this dictionary as their owner where they are layouts or image definitions.
        Group(0, "DICTIONARY"), Hex(5, handle), Hex(330, owner), Group(100, "AcDbDictionary"), Int(281, 1);
        for (const auto& [name, entry] : entries) Group(3, name), Hex(350, entry);
    }
    void LayoutObject(Handle handle, const std::string& name, int order, Handle record) {
        Group(0, "LAYOUT"), Hex(5, handle), Hex(330, layoutDictionary_), Group(100, "AcDbPlotSettings");
        Group(1, ""), Group(2, "none_device"), Group(4, ""), Group(6, "");
        for (int code = 40; code <= 49; ++code) Num(code, 0.0);
        Num(140, 0.0), Num(141, 0.0), Num(142, 1.0), Num(143, 1.0), Int(70, 688), Int(72, 1), Int(73, 0);
        Int(74, 5), Group(7, ""), Int(75, 16), Num(147, 1.0), Num(148, 0.0), Num(149, 0.0);
        Group(100, "AcDbLayout"), Group(1, name), Int(70, 1), Int(71, order);
        Num(10, 0.0), Num(20, 0.0), Num(11, 420.0), Num(21, 297.0), Point(12, {}), Point(14, {}),
            Point(15, {});
        // The last group 330 is not the owner, which came before the first subclass marker, but
        // the layout's block record. Its meaning depends on standing under AcDbLayout.
        Num(146, 0.0), Point(13, {}), Point(16, {1, 0, 0}), Point(17, {0, 1, 0}), Int(76, 0),
            Hex(330, record);
    }
    void WriteObjects() {
        Section("OBJECTS");
        std::vector<std::pair<std::string, Handle>> root = {{"ACAD_GROUP", groupDictionary_},
                                                            {"ACAD_LAYOUT", layoutDictionary_}};
        if (!imageDefHandle_.empty()) root.push_back({"ACAD_IMAGE_DICT", imageDictionary_});
        // The root dictionary must be the first object of the section, as readers take that one as
        // the entry to the others. Its owner is 0.
        Dictionary(rootDictionary_, 0, root);
        Dictionary(groupDictionary_, rootDictionary_, {});
        std::vector<std::pair<std::string, Handle>> layouts = {{"Model", modelLayout_}};
        for (const auto& paper : paper_) layouts.push_back({PaperName(paper), paper.object});
        Dictionary(layoutDictionary_, rootDictionary_, layouts);
        LayoutObject(modelLayout_, "Model", 0, recordHandle_[kModelSpace]);
        // The model has the tab order 0, so the paper layouts start at 1, in the order of the
        // document.
        for (size_t i = 0; i < paper_.size(); ++i)
            LayoutObject(paper_[i].object, PaperName(paper_[i]), static_cast<int>(i + 1),
                         recordHandle_[paper_[i].record]);
        // The same condition as for the entry in the root dictionary above: the entry and the
        // dictionary it names are written together or not at all.
        if (!imageDefHandle_.empty()) {
            std::vector<std::pair<std::string, Handle>> images;
            for (const auto& def : doc_.Tables().ImageDefinitions())
                images.push_back({def->name, imageDefHandle_[vb::UCase(def->name)]});
            Dictionary(imageDictionary_, rootDictionary_, images);
            for (const auto& def : doc_.Tables().ImageDefinitions()) {
                Group(0, "IMAGEDEF"), Hex(5, imageDefHandle_[vb::UCase(def->name)]),
                    Hex(330, imageDictionary_);
                Group(100, "AcDbRasterImageDef"), Int(90, 0), Group(1, def->fileName);
                Num(10, def->pixelWidth), Num(20, def->pixelHeight), Num(11, 1.0), Num(21, 1.0);
                Int(280, 1), Int(281, 0);
            }
        }
        EndSection();
        // The handle seed is known only now: every handle has been issued.
        const std::string seed = HandleText(next_);
        // The seed may be shorter than the placeholder, which moves the text after it. That does
        // no harm, as handSeedAt_ is the one offset kept into the output. No handle may be issued
        // after this point.
        out_.replace(handSeedAt_, HandleText(handSeedPlaceholder_).size(), seed);
    }

    // The key for looking up layers: case is ignored and an empty name means layer 0. It is used
    // for handles and duplicates, while the name written comes from LayerName.
    static std::string LayerKey(const std::string& name) { return vb::UCase(name.empty() ? "0" : name); }
    // Layer names go through the same name table as blocks and styles: layers
    // whose DXF names would agree stay two layers.
    std::string LayerName(const std::string& name) const { return layerName_.Of(name.empty() ? "0" : name); }
    static std::string PaperName(const PaperLayout& paper) {
        return paper.layout ? paper.layout->name : "Layout1";
    }
    static bool IsLayoutBlockName(const std::string& name) {
        // The model's name must match in full, the paper's as a beginning, so that *Paper_Space0
        // and its followers are recognised too. Case does not matter.
        return vb::UCase(name) == vb::UCase(kModelSpace) ||
               vb::UCase(name).rfind(vb::UCase(kPaperSpace), 0) == 0;
    }

    const Document& doc_;
    const DxfExportOptions& options_;
    std::string out_;
    std::vector<PaperLayout> paper_;
    std::map<std::string, Handle> layerHandle_;
    int viewportId_ = 1;
    Handle next_;
    // Its text is measured again when it is replaced, so its length may change freely, but the
    // header and WriteObjects must use the same value.
    static constexpr Handle handSeedPlaceholder_ = 0xFFFFFFFFFFFull;
    size_t handSeedAt_ = 0;
    std::map<std::string, Handle> tableHandle_;
    std::map<std::string, Handle> recordHandle_;
    std::vector<std::string> blockNames_;
    std::map<const Entity*, std::string> dimensionBlock_;
    std::vector<const Entity*> dimensions_; // in drawing order, for a stable output
    std::vector<std::string> missingBlocks_;
    std::map<std::string, Handle> styleHandle_;
    DxfNameTable blockName_, styleName_, dimensionStyleName_, layerName_;
    std::map<std::string, Handle> imageDefHandle_;
    std::set<std::string> appNames_;
    Handle rootDictionary_ = 0, groupDictionary_ = 0, layoutDictionary_ = 0, imageDictionary_ = 0;
    Handle modelLayout_ = 0;
    bool hasImages_ = false;
};

} // namespace

std::string DxfText(const Document& doc, const DxfExportOptions& options) {
    return DxfWriter(doc, options).Write();
}

} // namespace cadengine
