#include "DxfReader.h"

#include "BlockNesting.h"
#include "BlockPlacement.h"
#include "CurveFlattening.h"
#include "Document.h"
#include "DrawingFiles.h"
#include "DxfCodes.h"
#include "DxfGroupStream.h"
#include "DxfTextCodes.h"
#include "Hatching.h"
#include "NativeFile.h"
#include "ObjectFrame.h"
#include "ReadProgress.h"
#include "core/Cp1252Text.h"
#include "core/VbNumber.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace cadengine {
namespace {

// A group of the record being read; its value lies in the record's own text.
struct GroupPair {
    const char* data = nullptr;
    std::uint32_t size = 0;
    std::int32_t code = 0;
    std::uint32_t line = 0; // of the value, for messages
    std::string_view Value() const { return {data, size}; }
};

using GroupPairs = std::vector<GroupPair>;

// The groups of one record, copied out of the read buffer: a 0 group and the
// groups up to the next one.
struct RecordData {
    std::string type;
    std::uint32_t line = 0; // of the 0 group's value
    GroupPairs pairs;
    std::string values; // the pairs' values one after another

    void Begin(std::string_view recordType, std::uint32_t typeLine) {
        type.assign(recordType);
        line = typeLine;
        pairs.clear();
        values.clear();
    }
    void Add(const DxfGroup& group) {
        pairs.push_back({nullptr, static_cast<std::uint32_t>(group.value.size()), group.code, group.line});
        values.append(group.value);
    }
    // Points the pairs at their values, once all are in.
    void Finish() {
        size_t offset = 0;
        for (GroupPair& pair : pairs) {
            pair.data = values.data() + offset;
            offset += pair.size;
        }
    }
};

// Texts of the file as the program's Windows-1252: releases from R2007 on are
// UTF-8, older ones are in the header's $DWGCODEPAGE; "\U+XXXX" stands for a
// character outside the code page. Characters Windows-1252 lacks become "?",
// counted.
class TextDecoding {
public:
    void SetUtf8() { codePage_ = "UTF-8"; }
    void SetCodePage(std::string_view codePage) {
        if (codePage_ != "UTF-8") codePage_ = std::string(codePage);
    }
    const std::string& CodePage() const { return codePage_; }
    std::string Decode(std::string_view raw) const {
        std::string text;
        if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            text.assign(raw);
        else if (!cp1252::FromCodePage(codePage_, raw, text, &unmapped_))
            unknownCodePage_ = true;
        if (text.find("\\U+") != std::string::npos) text = UnicodeEscapes(text);
        return text.find('^') == std::string::npos ? text : DxfUnescape(text);
    }
    size_t Unmapped() const { return unmapped_; }
    bool UnknownCodePage() const { return unknownCodePage_; }

private:
    std::string UnicodeEscapes(std::string_view text) const {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            unsigned code = 0;
            if (text.compare(i, 3, "\\U+") == 0 && i + 7 <= text.size()) {
                const auto r = std::from_chars(text.data() + i + 3, text.data() + i + 7, code, 16);
                if (r.ec == std::errc() && r.ptr == text.data() + i + 7) {
                    out += cp1252::ByteOf(code, &unmapped_);
                    i += 6;
                    continue;
                }
            }
            out += text[i];
        }
        return out;
    }
    std::string codePage_ = "ANSI_1252";
    mutable size_t unmapped_ = 0;
    mutable bool unknownCodePage_ = false;
};

// A name as the file spells it, for a note: characters outside ASCII of a
// UTF-8 file as DXF's own "\U+XXXX" escapes.
std::string SpelledInFile(std::string_view raw, bool utf8) {
    std::string out;
    for (size_t i = 0; i < raw.size();) {
        const auto lead = static_cast<unsigned char>(raw[i]);
        const size_t length = !utf8 || lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (length == 1 || i + length > raw.size()) {
            out += raw[i++];
            continue;
        }
        char32_t code = lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(raw[i + k]) & 0x3F);
        char escape[16];
        std::snprintf(escape, sizeof escape, "\\U+%04X", static_cast<unsigned>(code));
        out += escape;
        i += length;
    }
    return out;
}

// The names of one table (layers or blocks) as read. A name with characters
// Windows-1252 lacks comes in with "?" in their place; two such names that
// come out alike stay two ("_" and a number on the later one, as the writer
// does for names DXF would merge), and every name changed so is noted with its
// spelling in the file. Names read whole keep DXF's rule: letter case does not
// tell them apart.
class ImportedNames {
public:
    ImportedNames(const char* what, const TextDecoding& decoding, std::vector<std::string>& notes)
        : what_(what), decoding_(decoding), notes_(notes) {}

    const std::string& Of(std::string_view raw) {
        const auto known = byRaw_.find(raw);
        if (known != byRaw_.end()) return known->second;
        const size_t lostBefore = decoding_.Unmapped();
        const std::string text = decoding_.Decode(raw);
        const bool lossy = decoding_.Unmapped() > lostBefore;
        // A lossy name is itself only as the file's bytes (letter case of ASCII aside).
        const std::string key = lossy ? "\x01" + vb::UCase(std::string(raw)) : vb::UCase(text);
        auto named = byKey_.find(key);
        if (named == byKey_.end()) named = byKey_.emplace(key, Unique(text, lossy, raw)).first;
        return byRaw_.emplace(std::string(raw), named->second).first->second;
    }

private:
    std::string Unique(const std::string& text, bool lossy, std::string_view raw) {
        std::string name = text;
        for (int n = 1; !taken_.insert(vb::UCase(name)).second; ++n) name = text + "_" + std::to_string(n);
        if (lossy || name != text)
            notes_.push_back(std::string("the ") + what_ + " \"" +
                             SpelledInFile(raw, decoding_.CodePage() == "UTF-8") + "\" is \"" + name +
                             "\" here: Windows-1252 cannot hold its name");
        return name;
    }
    struct RawHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
    };
    const char* what_;
    const TextDecoding& decoding_;
    std::vector<std::string>& notes_;
    std::unordered_map<std::string, std::string, RawHash, std::equal_to<>> byRaw_; // as read -> name
    std::unordered_map<std::string, std::string> byKey_;
    std::set<std::string> taken_; // upper-case names given
};

// One record: a 0 group and the pairs up to the next 0 group.
struct Record {
    std::string_view type;
    GroupPairs::const_iterator begin, end; // the pairs after the 0 group
    std::uint32_t line = 0;                // of the 0 group's value
    const std::string* source = nullptr;
    const TextDecoding* decoding = nullptr;
    std::shared_ptr<const RecordData> data; // holds the pairs

    size_t Line() const { return line > 0 ? line - 1 : 0; } // of the 0 group

    const GroupPair* Find(int code) const {
        for (auto it = begin; it != end; ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }
    std::string_view Raw(int code, std::string_view fallback = {}) const {
        const GroupPair* p = Find(code);
        return p ? p->Value() : fallback;
    }
    std::string Text(int code, std::string_view fallback = {}) const {
        const GroupPair* p = Find(code);
        const std::string_view value = p ? p->Value() : fallback;
        return decoding ? decoding->Decode(value) : DxfUnescape(value);
    }
    double Number(const GroupPair& p) const {
        const std::optional<double> value = vb::ParseNumber(p.Value());
        if (!value || !std::isfinite(*value)) // "nan" and "inf" are no coordinates
            throw DrawingFileError(*source + ": line " + std::to_string(p.line) + ": \"" +
                                   std::string(p.Value().substr(0, 40)) + "\" is not a number (group " +
                                   std::to_string(p.code) + " of " + std::string(type) + ")");
        return *value;
    }
    double Number(int code, double fallback = 0.0) const {
        const GroupPair* p = Find(code);
        return p ? Number(*p) : fallback;
    }
    int Int(int code, int fallback = 0) const {
        return static_cast<int>(std::lround(Number(code, fallback)));
    }
    Point3 Point(int code) const { return {Number(code), Number(code + 10), Number(code + 20)}; }
    // The entity's object coordinate system, from its extrusion direction.
    ObjectFrame Frame() const { return Find(210) ? ObjectFrame(Point(210)) : ObjectFrame(); }
};

// Reads the groups of a record one after another, where their order is fixed
// (the boundary paths of a HATCH).
struct GroupCursor {
    const Record& record;
    GroupPairs::const_iterator it;
    bool Done() const { return it == record.end; }
    bool Is(int code) const { return !Done() && it->code == code; }
    void Skip() { ++it; }
    // The group's number when the next group is it; 0, and nothing read, otherwise.
    double Number(int code) { return Is(code) ? record.Number(*it++) : 0.0; }
};

class DxfReader {
public:
    DxfReader(DxfSource& input, const std::string& source, size_t blockSize)
        : source_(source), stream_(input, source, blockSize) {}

    // Two passes over the file: the first finds what the second needs from
    // its start (the text encoding, the layouts, the largest handle).
    DxfImportSummary Read(Document& scratch) {
        doc_ = &scratch;
        lineTypes_ = DxfLineTypeNumbers(scratch);
        Prescan();
        stream_.Rewind();
        Advance();
        SkipComments();
        if (atEnd_ || next_.code != 0 || next_.value != "SECTION")
            throw DrawingFileError(source_ + ": not a DXF file (it does not begin with a section)");
        while (true) {
            SkipComments();
            if (atEnd_) Fail(lastLine_ > 0 ? lastLine_ - 1 : 0, "the file ends without EOF: it is truncated");
            if (next_.code == 0 && next_.value == "EOF") break;
            ReadSection();
        }
        ResolveImages();
        if (blocksAfterEntities_) ReindexInserts();
        summary_.unmappedCharacters = decoding_.Unmapped();
        if (tiltedCurves_ > 0)
            summary_.notes.push_back(std::to_string(tiltedCurves_) +
                                     " circles and arcs lie on tilted planes: each was read as a 3D polyline "
                                     "along it (seen from above, an ellipse)");
        for (const auto& [kind, count] : flattenedCurves_)
            summary_.notes.push_back(std::to_string(count) + " " + kind +
                                     " read as polylines along the curve (within 1 mm)");
        if (decoding_.UnknownCodePage())
            summary_.notes.push_back("the code page " + decoding_.CodePage() +
                                     " is not known here: its texts were read as Windows-1252");
        return summary_;
    }

private:
    [[noreturn]] void Fail(size_t line, const std::string& what) const {
        throw DrawingFileError(source_ + ": line " + std::to_string(line) + ": " + what);
    }
    // ---- groups --------------------------------------------------------------
    // The group after the last one read (atEnd_ past the file's last group).
    struct NextGroup {
        std::int32_t code = 0;
        std::string value;
        std::uint32_t line = 0;
    };
    bool ReadGroup(DxfGroup& group) {
        if (!stream_.Next(group)) return false;
        if (group.value.size() > UINT32_MAX) Fail(group.line, "a value is too long");
        lastLine_ = group.line;
        return true;
    }
    void Advance() {
        DxfGroup group;
        atEnd_ = !ReadGroup(group);
        if (atEnd_) return;
        next_.code = group.code;
        next_.value.assign(group.value);
        next_.line = group.line;
    }
    bool NextIs(std::string_view type) const { return !atEnd_ && next_.code == 0 && next_.value == type; }
    void SkipComments() {
        while (!atEnd_ && next_.code == 999) Advance();
    }
    // Record data no record in use holds, for the next record.
    std::shared_ptr<RecordData> FreeRecordData() {
        for (const auto& data : recordData_)
            if (data.use_count() == 1) return data;
        return recordData_.emplace_back(std::make_shared<RecordData>());
    }
    static Record RecordOf(std::shared_ptr<const RecordData> data, const std::string* source,
                           const TextDecoding* decoding) {
        Record r{data->type, data->pairs.begin(), data->pairs.end(), data->line, source, decoding, nullptr};
        r.data = std::move(data);
        return r;
    }
    // The record that starts at the next group, up to the next 0 group.
    Record NextRecord() {
        const std::shared_ptr<RecordData> data = FreeRecordData();
        data->Begin(next_.value, next_.line);
        DxfGroup group;
        atEnd_ = true;
        while (ReadGroup(group)) {
            if (group.code == 0) {
                atEnd_ = false;
                next_.code = 0;
                next_.value.assign(group.value);
                next_.line = group.line;
                break;
            }
            data->Add(group);
        }
        data->Finish();
        if ((++records_ & 0xFFF) == 0) ReportReadProgress(stream_.Consumed(), stream_.Size(), 0.2, 1.0);
        Record r = RecordOf(data, &source_, &decoding_);
        if (atEnd_) Fail(r.Line(), std::string(r.type) + " is cut off: the file is truncated");
        return r;
    }

    void ReadSection() {
        Record section = NextRecord();
        if (section.type != "SECTION")
            Fail(section.Line(), "a section was expected, found " + std::string(section.type));
        const std::string name = section.Text(2);
        if (name == "BLOCKS" && summary_.entities > 0) blocksAfterEntities_ = true;
        if (name == "HEADER") ReadHeader(section); // the variables are groups of the section record
        while (true) {
            if (atEnd_) Fail(section.Line(), "the " + name + " section is not ended: the file is truncated");
            if (next_.value == "ENDSEC") break;
            Record r = NextRecord();
            if (name == "TABLES")
                ReadTableRecord(r);
            else if (name == "BLOCKS")
                ReadBlockRecord(r);
            else if (name == "ENTITIES")
                ReadEntityRecord(r, r.Int(67) == 1 ? &PaperLayoutOf("*PAPER_SPACE").entities
                                                   : &doc_->Model().entities);
            else if (name == "OBJECTS")
                ReadObject(r);
        }
        Advance();
        if (name == "BLOCKS") RefuseSelfInsertingBlocks(section.Line());
    }

    // Inserts read before their blocks were boxed without them: boxed again.
    void ReindexInserts() {
        for (const auto& layout : doc_->Tables().Layouts())
            for (const auto& e : layout->entities)
                if (e->Kind() == EntityKind::Insert || e->Kind() == EntityKind::Dimension) doc_->Update(*e);
    }

    // Before any entity of the drawing places them.
    void RefuseSelfInsertingBlocks(size_t line) const {
        BlockInserts inserts;
        for (const auto& block : doc_->Tables().Blocks()) {
            auto& names = inserts[vb::UCase(block->name)];
            for (const auto& e : block->entities)
                if (const auto* insert = As<InsertEntity>(e.get()))
                    names.push_back(vb::UCase(insert->blockName));
        }
        if (const auto name = SelfInsertingBlock(inserts))
            Fail(line, "the block \"" + *name + "\" inserts itself (directly or through other blocks)");
    }

    // ---- the first pass ------------------------------------------------------
    // The release and code page come before any text is read (the header is the
    // file's first section); the layouts are made before any entity goes to
    // them; the largest handle is known before the reader makes entities.
    void Prescan() {
        DxfGroup group;
        bool inHeader = true;
        std::string variable;               // the header variable named by the last group
        std::shared_ptr<RecordData> layout; // a BLOCK_RECORD or LAYOUT being read
        LayoutRecords layouts;
        Handle largest = 0;
        size_t groups = 0;
        while (ReadGroup(group)) {
            if ((++groups & 0xFFFF) == 0) ReportReadProgress(stream_.Consumed(), stream_.Size(), 0.0, 0.2);
            if (group.code == 5 || group.code == 105) {
                const Handle h = ParseHandle(group.value);
                if (h <= kLargestKeptHandle) largest = std::max(largest, h);
            }
            if (inHeader) {
                if (!variable.empty()) ReadTextEncoding(variable, TrimDxfBlanks(group.value));
                variable = group.code == 9 ? std::string(group.value) : std::string();
                if (group.code == 0 && group.value == "ENDSEC") inHeader = false;
            }
            if (group.code == 0) {
                if (layout) ReadLayoutName(layout, layouts);
                layout.reset();
                if (group.value == "BLOCK_RECORD" || group.value == "LAYOUT") {
                    layout = std::make_shared<RecordData>();
                    layout->Begin(group.value, group.line);
                }
            } else if (layout) {
                layout->Add(group);
            }
        }
        if (layout) ReadLayoutName(layout, layouts);
        nextFreshHandle_ = largest + 1;
        MakePaperLayouts(layouts);
    }
    void ReadTextEncoding(std::string_view variable, std::string_view value) {
        if (variable == "$ACADVER" && value >= "AC1021") decoding_.SetUtf8();
        if (variable == "$DWGCODEPAGE") decoding_.SetCodePage(value);
    }
    void ReadHeader(const Record& r) {
        // The header is one record: 9 groups name variables, the next groups hold values.
        for (auto it = r.begin; it != r.end; ++it) {
            if (it->code != 9) continue;
            Record variable = r;
            variable.begin = it + 1;
            variable.end = it + 1;
            while (variable.end != r.end && variable.end->code != 9) ++variable.end;
            if (it->Value() == "$INSBASE") doc_->settings.insertionBase = variable.Point(10);
            if (it->Value() == "$CLAYER") clayer_ = layerNames_.Of(variable.Raw(8));
        }
    }

    // ---- tables -------------------------------------------------------------
    void ReadTableRecord(const Record& r) {
        if (r.type == "LTYPE")
            ReadLineType(r);
        else if (r.type == "LAYER")
            ReadLayer(r);
        else if (r.type == "STYLE")
            ReadStyle(r);
        else if (r.type == "DIMSTYLE")
            ReadDimensionStyle(r);
    }
    int LineTypeNumber(const std::string& name) const {
        auto it = lineTypes_.find(vb::UCase(name));
        return it == lineTypes_.end() ? 0 : it->second;
    }
    // A line type the document knows by that name takes the file's definition;
    // another one is added under the next free number.
    void ReadLineType(const Record& r) {
        const std::string name = r.Text(2);
        const std::string key = vb::UCase(name);
        if (name.empty() || key == "CONTINUOUS" || key == "BYLAYER" || key == "BYBLOCK") return;
        LineType lt;
        auto known = lineTypes_.find(key);
        if (known != lineTypes_.end()) {
            lt = *doc_->Tables().FindLineType(known->second);
        } else {
            lt.number = 1;
            for (const auto& existing : doc_->Tables().LineTypes())
                if (existing.number != kLineTypeByLayer && existing.number != kLineTypeByBlock)
                    lt.number = std::max(lt.number, existing.number + 1);
            if (lt.number == kLineTypeByBlock) lt.number = kLineTypeByLayer + 1;
            lt.name = name;
            lineTypes_[key] = lt.number;
        }
        lt.description = r.Text(3);
        lt.pattern.clear();
        for (auto it = r.begin; it != r.end; ++it)
            if (it->code == 49) lt.pattern.push_back(r.Number(*it));
        doc_->Tables().SetLineType(std::move(lt));
    }
    void ReadLayer(const Record& r) {
        const std::string_view raw = r.Raw(2);
        if (raw.empty()) return;
        Layer& layer = doc_->EnsureLayer(layerNames_.Of(raw));
        layersByHandle_[r.Text(5)] = layer.name;
        const int colour = r.Int(62, 7);
        layer.colour = colour == 0 ? 7 : std::abs(colour);
        layer.on = colour >= 0 && (r.Int(70) & 1) == 0;
        layer.lineType = LineTypeNumber(r.Text(6, "CONTINUOUS"));
        layer.lineWeight = r.Int(370, kWeightDefault);
    }
    void ReadStyle(const Record& r) {
        const std::string name = r.Text(2);
        if (name.empty() || (r.Int(70) & 1)) return; // shape files are not text styles
        TextStyle& style = doc_->Tables().TextStyles().Ensure(name);
        style.font = r.Text(3, style.font);
        style.widthFactor = r.Number(41, 1.0);
        styleNames_[r.Text(5)] = style.name;
    }
    void ReadDimensionStyle(const Record& r) {
        const std::string name = r.Text(2);
        if (name.empty()) return;
        DimensionStyle& style = doc_->Tables().DimensionStyles().Ensure(name);
        style.textHeight = r.Number(140, style.textHeight);
        style.linearFactor = r.Number(144, style.linearFactor);
        auto textStyle = styleNames_.find(r.Text(340));
        if (textStyle != styleNames_.end()) style.textStyle = textStyle->second;
    }

    // ---- blocks -------------------------------------------------------------
    // A BLOCK holds a block definition, the entities of a paper layout other than
    // the first ("*Paper_Space0", ...), or nothing of ours (model space, whose
    // entities are in the ENTITIES section, and the drawn parts of dimensions).
    void ReadBlockRecord(const Record& r) {
        if (r.type == "BLOCK") {
            const std::string name = r.Raw(2).empty() ? std::string() : blockNames_.Of(r.Raw(2));
            std::string upper = vb::UCase(name);
            currentList_ = nullptr;
            // R12 names the layouts' blocks "$MODEL_SPACE" and "$PAPER_SPACE".
            if (upper.rfind("$MODEL_SPACE", 0) == 0 || upper.rfind("$PAPER_SPACE", 0) == 0)
                upper.front() = '*';
            if (upper.rfind("*PAPER_SPACE", 0) == 0) {
                currentList_ = &PaperLayoutOf(upper).entities;
            } else if (!name.empty() && upper != "*MODEL_SPACE" && upper.rfind("*D", 0) != 0 &&
                       definedBlocks_.insert(upper).second) {
                // A block defined again later in the file keeps its first definition.
                Block& block = doc_->Tables().AddBlock(name, r.Point(10));
                block.isXref = (r.Int(70) & 4) != 0;
                if (block.isXref) block.xrefFile = r.Text(1);
                currentList_ = &block.entities;
            }
        } else if (r.type == "ENDBLK") {
            currentList_ = nullptr;
        } else if (currentList_) {
            ReadEntityRecord(r, currentList_);
        } else {
            MakeEntityOf(r); // read past it and its vertices
        }
    }

    // ---- layouts ------------------------------------------------------------
    // The layout names of the paper block records, from the BLOCK_RECORD table
    // and the LAYOUT objects; the paper layouts are made in their tab order.
    struct LayoutRecords {
        std::unordered_map<std::string, std::string> recordNames; // by handle
        std::vector<std::pair<int, std::pair<std::string, std::string>>>
            layouts; // order, record handle, name
    };
    void ReadLayoutName(const std::shared_ptr<RecordData>& data, LayoutRecords& found) const {
        data->Finish();
        const Record r = RecordOf(data, &source_, &decoding_);
        if (r.type == "BLOCK_RECORD") {
            found.recordNames[r.Text(5)] = vb::UCase(r.Text(2));
            return;
        }
        Record part = r;
        while (part.begin != part.end && !(part.begin->code == 100 && part.begin->Value() == "AcDbLayout"))
            ++part.begin;
        found.layouts.push_back({part.Int(71), {part.Text(330), part.Text(1)}});
    }
    void MakePaperLayouts(LayoutRecords& found) {
        std::sort(found.layouts.begin(), found.layouts.end());
        for (const auto& [order, layout] : found.layouts) {
            const std::string& record = found.recordNames[layout.first];
            if (record.rfind("*PAPER_SPACE", 0) != 0 || layout.second.empty()) continue;
            paperLayoutNames_[record] = layout.second;
            doc_->Tables().AddLayout(layout.second);
        }
    }
    Layout& PaperLayoutOf(const std::string& upperRecordName) {
        auto name = paperLayoutNames_.find(upperRecordName);
        return doc_->Tables().AddLayout(name != paperLayoutNames_.end() ? name->second
                                                                        : std::string("Layout1"));
    }

    // ---- entities -----------------------------------------------------------
    void Skip(std::string_view type) { ++summary_.skippedKinds[std::string(type)]; }
    // The attributes that follow an insert (66 = 1), up to their SEQEND. A flag
    // with no attribute after it is noted and the next record read as it is.
    void ReadAttributes(const Record& r, InsertEntity* insert) {
        if (r.Int(66) != 1) return;
        size_t read = 0;
        while (NextIs("ATTRIB")) {
            Record a = NextRecord();
            ++read;
            if (!insert) continue;
            auto text = TextOf(a, 74); // an attribute's vertical justification is group 74
            ReadCommon(a, *text);
            if (a.Int(70) & 1) text->visible = false; // an invisible attribute
            insert->attributes.push_back({a.Text(2), std::move(*text)});
        }
        if (NextIs("SEQEND"))
            NextRecord();
        else if (read == 0)
            summary_.notes.push_back("line " + std::to_string(r.Line()) +
                                     ": an INSERT says attributes follow, but none do");
    }

    void ReadEntityRecord(const Record& r, EntityList* list) {
        if (r.type == "HATCH") return ReadHatch(r, *list);
        std::unique_ptr<Entity> e = MakeEntityOf(r); // also reads past vertices and attributes
        if (!e) {
            if (!IsPaperViewport(r)) Skip(r.type);
            return;
        }
        ReadCommon(r, *e);
        if (r.type == "ATTDEF" && (currentList_ || (r.Int(70) & 1))) e->visible = false;
        Entity* added = doc_->AddWithHandle(std::move(e), ParseHandle(r.Text(5)), *list);
        if (auto* image = As<ImageEntity>(added)) pendingImages_.push_back({image->GetHandle(), r.Text(340)});
        ++summary_.entities;
        if (auto* insert = As<InsertEntity>(added)) ExpandArray(r, *insert, *list);
    }

    // A HATCH: the fill of the closed polyline it names as its boundary, when
    // that came before it in the file; otherwise a closed polyline of its own
    // along its boundary paths (islands joined as JoinedBoundaryPaths tells), on
    // the invisible line type so that only the fill shows, as in the program
    // that wrote it.
    struct HatchRead {
        std::vector<VertexList> paths;
        Handle source = 0;            // the one polyline every path names as its source
        std::vector<HatchLine> lines; // as placed in the file
        bool solid = false;
        double scale = 1.0, angle = 0.0, elevation = 0.0;
    };
    void ReadHatch(const Record& r, EntityList& list) {
        const HatchRead h = ParseHatch(r);
        auto* source = As<PolylineEntity>(h.source ? doc_->FindByHandle(h.source) : nullptr);
        if (source && source->IsClosed()) return ApplyHatch(r, h, *source);
        VertexList boundary = JoinedBoundaryPaths(h.paths);
        if (boundary.size() < 3 && !(boundary.size() == 2 && boundary.front().bulge != 0.0))
            return Skip(r.type);
        auto e = std::make_unique<PolylineEntity>();
        e->vertices = std::move(boundary);
        for (Vertex& v : e->vertices) v.point.z = h.elevation;
        e->SetClosed(true);
        ReadCommon(r, *e);
        e->lineType = kInvisibleLineType;
        auto* added = As<PolylineEntity>(doc_->AddWithHandle(std::move(e), ParseHandle(r.Text(5)), list));
        ApplyHatch(r, h, *added);
        ++summary_.entities;
    }
    void ApplyHatch(const Record& r, const HatchRead& h, PolylineEntity& polyline) {
        const std::string name = r.Text(2);
        polyline.hatchScale = h.scale, polyline.hatchAngle = h.angle / kDegreesPerRadian;
        polyline.fillStyle = kFillPattern, polyline.hatchName.clear();
        if (h.solid || h.lines.empty()) {
            polyline.fillStyle = kFillSolid;
            return;
        }
        for (int style = kFillFirstPlain; style <= kFillLastPlain; ++style)
            if (NamesEqual(name, PlainFillName(style))) {
                polyline.fillStyle = style;
                return;
            }
        polyline.hatchName = name;
        if (doc_->Tables().HatchPatterns().Find(name)) return;
        HatchPattern& pattern = doc_->Tables().HatchPatterns().Ensure(name);
        for (const HatchLine& placed : h.lines)
            pattern.lines.push_back(UnplacedHatchLine(placed, h.scale, polyline.hatchAngle));
    }
    // The groups of a HATCH in their order: header, boundary paths (91: their
    // count), then the pattern (from 75) and the seed points.
    HatchRead ParseHatch(const Record& r) {
        HatchRead h;
        h.solid = r.Int(70) == 1;
        h.elevation = r.Number(30);
        GroupCursor at{r, r.begin};
        while (!at.Done() && !at.Is(91)) at.Skip();
        const long paths = std::lround(at.Number(91));
        std::set<Handle> sources;
        bool unsourced = false;
        for (long i = 0; i < paths && at.Is(92); ++i) {
            Handle source = 0;
            h.paths.push_back(HatchPath(at, source));
            if (source)
                sources.insert(source);
            else
                unsourced = true;
        }
        if (sources.size() == 1 && !unsourced) h.source = *sources.begin();
        for (; !at.Done(); at.Skip()) HatchPatternGroup(r, *at.it, h);
        return h;
    }
    // One boundary path: a polyline (flag 2), or edges (lines, arcs, elliptic
    // arcs, splines) joined end to end; then the source objects it names.
    static VertexList HatchPath(GroupCursor& at, Handle& source) {
        const int flags = static_cast<int>(at.Number(92));
        VertexList path;
        if (flags & 2) {
            const bool bulged = at.Number(72) != 0.0;
            at.Number(73); // closed: a boundary always is
            const long count = std::lround(at.Number(93));
            for (long i = 0; i < count && at.Is(10); ++i) {
                Vertex v{{at.Number(10), at.Number(20), 0.0}, 0.0};
                if (bulged && at.Is(42)) v.bulge = at.Number(42);
                path.push_back(v);
            }
        } else {
            const long edges = std::lround(at.Number(93));
            for (long i = 0; i < edges && at.Is(72); ++i) AppendEdge(at, path);
            if (path.size() > 1 && Near(path.back().point, path.front().point)) path.pop_back();
        }
        const long sources = std::lround(at.Number(97));
        for (long i = 0; i < sources && at.Is(330); ++i) {
            const Handle h = ParseHandle(at.it->Value());
            at.Skip();
            if (!source) source = h;
        }
        return path;
    }
    // Appends an edge to a path: its start point is dropped where it is the
    // path's last point; an edge given the other way round is turned.
    static void AppendEdge(GroupCursor& at, VertexList& path) {
        VertexList edge = EdgeOf(at);
        if (edge.empty()) return;
        if (!path.empty() && !Near(path.back().point, edge.front().point) &&
            Near(path.back().point, edge.back().point))
            ReverseVertices(edge, false);
        if (!path.empty() && Near(path.back().point, edge.front().point)) {
            path.back().bulge = edge.front().bulge;
            edge.erase(edge.begin());
        }
        path.insert(path.end(), edge.begin(), edge.end());
    }
    static bool Near(Point3 a, Point3 b) { return std::hypot(a.x - b.x, a.y - b.y) <= 1e-6; }
    // One edge as vertices from its start to its end: an arc as bulges, an
    // elliptic arc or a spline as points along it.
    static VertexList EdgeOf(GroupCursor& at) {
        const int type = static_cast<int>(at.Number(72));
        VertexList edge;
        if (type == 1) {
            const Point3 a{at.Number(10), at.Number(20), 0.0};
            const Point3 b{at.Number(11), at.Number(21), 0.0};
            return {{a, 0.0}, {b, 0.0}};
        }
        if (type == 2 || type == 3) {
            const Point3 centre{at.Number(10), at.Number(20), 0.0};
            Point3 major;
            if (type == 3) major = {at.Number(11), at.Number(21), 0.0};
            const double size = at.Number(40); // the radius, or the ratio of the axes
            double start = at.Number(50) / kDegreesPerRadian;
            double end = at.Number(51) / kDegreesPerRadian;
            const bool anticlockwise = !at.Is(73) || at.Number(73) != 0.0;
            // A clockwise edge keeps its angles mirrored in x (360 - angle), the ends swapped.
            if (!anticlockwise) std::tie(start, end) = std::pair(2 * kPi - end, 2 * kPi - start);
            double sweep = std::fmod(end - start, 2 * kPi);
            if (sweep < 0.0) sweep += 2 * kPi;
            if (sweep <= 1e-12) sweep = 2 * kPi;
            if (type == 2) edge = ArcVertices(centre, size, start, sweep);
            if (type == 3) {
                const double from = EllipseParameterOfAngle(size, start);
                double along = EllipseParameterOfAngle(size, start + sweep) - from;
                while (along <= 1e-12) along += 2 * kPi;
                for (const Point3 p : EllipsePoints(centre, major, size, from, along))
                    edge.push_back({p, 0.0});
            }
            if (!anticlockwise) ReverseVertices(edge, false);
            return edge;
        }
        if (type == 4)
            for (const Point3 p : SplinePoints(SplineEdge(at))) edge.push_back({p, 0.0});
        return edge;
    }
    // A circular arc as vertices with bulges (more than half a circle as two halves).
    static VertexList ArcVertices(Point3 centre, double radius, double start, double sweep) {
        const int pieces = sweep > kPi + 1e-9 ? 2 : 1;
        VertexList edge;
        for (int i = 0; i <= pieces; ++i) {
            const double a = start + sweep * i / pieces;
            edge.push_back({{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), 0.0},
                            i < pieces ? std::tan(sweep / pieces / 4) : 0.0});
        }
        return edge;
    }
    static SplineCurve SplineEdge(GroupCursor& at) {
        SplineCurve s;
        s.degree = static_cast<int>(at.Number(94));
        const bool rational = at.Number(73) != 0.0;
        at.Number(74); // periodic: the knots say it
        const long knots = std::lround(at.Number(95)), controls = std::lround(at.Number(96));
        for (long i = 0; i < knots && at.Is(40); ++i) s.knots.push_back(at.Number(40));
        for (long i = 0; i < controls && at.Is(10); ++i) {
            s.controls.push_back({at.Number(10), at.Number(20), 0.0});
            if (rational && at.Is(42)) s.weights.push_back(at.Number(42));
        }
        const long fits = at.Is(97) ? std::lround(at.Number(97)) : 0;
        for (long i = 0; i < fits && at.Is(11); ++i) at.Number(11), at.Number(21);
        for (int code : {12, 22, 13, 23}) at.Number(code);
        return s;
    }
    void HatchPatternGroup(const Record& r, const GroupPair& g, HatchRead& h) {
        if (g.code == 41)
            h.scale = r.Number(g);
        else if (g.code == 52)
            h.angle = r.Number(g);
        else if (g.code == 53)
            h.lines.push_back({r.Number(g), 0.0, 0.0, 0.0, 0.0, {}});
        else if (h.lines.empty())
            return;
        else if (g.code == 43)
            h.lines.back().originX = r.Number(g);
        else if (g.code == 44)
            h.lines.back().originY = r.Number(g);
        else if (g.code == 45)
            h.lines.back().offsetX = r.Number(g);
        else if (g.code == 46)
            h.lines.back().offsetY = r.Number(g);
        else if (g.code == 49)
            h.lines.back().dashes.push_back(r.Number(g));
    }

    // An insert with column and row counts (a MINSERT) becomes one insert per
    // place of the array, along the insert's own rotated axes.
    void ExpandArray(const Record& r, const InsertEntity& first, EntityList& list) {
        const long columns = std::max(1L, std::lround(r.Number(70, 1))),
                   rows = std::max(1L, std::lround(r.Number(71, 1)));
        if (columns == 1 && rows == 1) return;
        if (columns * rows > kLargestArray) {
            summary_.notes.push_back("line " + std::to_string(r.Line()) + ": an insert array of " +
                                     std::to_string(columns) + " x " + std::to_string(rows) +
                                     " is too large: only its first insert was read");
            return;
        }
        const ObjectFrame frame = r.Frame();
        const double rotation = r.Number(50) / kDegreesPerRadian;
        const double across = r.Number(44), up = r.Number(45);
        for (long row = 0; row < rows; ++row) {
            for (long column = 0; column < columns; ++column) {
                if (row == 0 && column == 0) continue;
                const double x = column * across, y = row * up;
                const Point3 shift = frame.ToWorld({x * std::cos(rotation) - y * std::sin(rotation),
                                                    x * std::sin(rotation) + y * std::cos(rotation), 0.0});
                auto copy = first.Clone();
                EngineMatrix move;
                move.Translate(shift.x, shift.y, shift.z);
                copy->Transform(move);
                doc_->AddWithHandle(std::move(copy), nextFreshHandle_++, list);
                ++summary_.entities;
            }
        }
    }
    static constexpr long kLargestArray = 100000;

    void ReadCommon(const Record& r, Entity& e) {
        const std::string_view layer = r.Raw(8);
        e.layer = layer.empty() ? std::string("0") : layerNames_.Of(layer);
        e.colour = r.Int(62, kColourByLayer);
        e.lineType = r.Find(6) ? LineTypeNumber(r.Text(6)) : kLineTypeByLayer;
        e.lineWeight = r.Int(370, kWeightByLayer);
        e.lineTypeScale = r.Number(48, 1.0);
        e.visible = r.Int(60) == 0;
        ReadExtendedData(r, e);
    }
    void ReadExtendedData(const Record& r, Entity& e) {
        std::string app;
        for (auto it = r.begin; it != r.end; ++it) {
            if (it->code == 1001)
                app = std::string(it->Value());
            else if (app.empty())
                continue;
            else if (it->code == 1070 || it->code == 1071)
                e.SetXDataInteger(app, std::lround(r.Number(*it)));
            else if (it->code == 1005)
                e.SetXData(app, kXDataHandle, std::string(it->Value()));
            else if (it->code == 1000)
                e.SetXData(app, 1000, DxfUnescape(it->Value()));
        }
    }

    std::unique_ptr<Entity> MakeEntityOf(const Record& r) {
        const std::string_view t = r.type;
        if (t == "POINT") {
            auto e = std::make_unique<PointEntity>();
            e->position = r.Point(10);
            return e;
        }
        if (t == "LINE") {
            auto e = std::make_unique<LineEntity>();
            e->start = r.Point(10), e->end = r.Point(11);
            return e;
        }
        if (t == "LWPOLYLINE") return LightPolyline(r);
        if (t == "POLYLINE") return HeavyPolyline(r);
        if (t == "TEXT") return TextOf(r);
        if (t == "MTEXT") return Paragraph(r);
        if (t == "ATTDEF") return AttributeDefinition(r);
        if (t == "ELLIPSE") return Ellipse(r);
        if (t == "SPLINE") return Spline(r);
        if (t == "INSERT") return Insert(r);
        if (t == "CIRCLE") {
            if (r.Frame().Tilted()) return CurveOnTiltedPlane(r, 0.0, 2.0 * kPi);
            auto e = std::make_unique<CircleEntity>();
            e->centre = r.Frame().ToWorld(r.Point(10)), e->radius = r.Number(40);
            return e;
        }
        if (t == "ARC") return Arc(r);
        if (t == "3DFACE") {
            auto e = std::make_unique<Face3DEntity>();
            for (int i = 0; i < 4; ++i) e->corners[static_cast<size_t>(i)] = r.Point(10 + i);
            return e;
        }
        if (t == "SOLID") return FilledQuadrilateral(r);
        if (t == "IMAGE") return Image(r);
        if (t == "DIMENSION") return Dimension(r);
        if (t == "VIEWPORT" && !IsPaperViewport(r)) return Viewport(r);
        return nullptr;
    }

    std::unique_ptr<Entity> Insert(const Record& r) {
        auto e = std::make_unique<InsertEntity>();
        const ObjectFrame frame = r.Frame();
        e->blockName = blockNames_.Of(r.Raw(2));
        e->insertion = frame.ToWorld(r.Point(10));
        e->xScale = r.Number(41, 1.0), e->yScale = r.Number(42, 1.0), e->zScale = r.Number(43, 1.0);
        e->rotation = NormaliseAngle(frame.WorldAngle(r.Number(50) / kDegreesPerRadian));
        if (frame.Mirrors()) e->yScale = -e->yScale, e->zScale = -e->zScale; // a mirror flips y, as ours does
        ReadAttributes(r, e.get());
        return e;
    }

    // Arcs run anticlockwise about their extrusion: seen from above, a mirrored
    // arc runs the other way, so its ends swap.
    std::unique_ptr<Entity> Arc(const Record& r) {
        const ObjectFrame frame = r.Frame();
        if (frame.Tilted()) {
            const double start = r.Number(50) / kDegreesPerRadian, end = r.Number(51) / kDegreesPerRadian;
            const double sweep = NormaliseAngle(end - start);
            return CurveOnTiltedPlane(r, start, sweep == 0.0 ? 2.0 * kPi : sweep);
        }
        auto e = std::make_unique<ArcEntity>();
        e->centre = frame.ToWorld(r.Point(10)), e->radius = r.Number(40);
        const double start = frame.WorldAngle(r.Number(50) / kDegreesPerRadian);
        const double end = frame.WorldAngle(r.Number(51) / kDegreesPerRadian);
        e->startAngle = NormaliseAngle(frame.Mirrors() ? end : start);
        e->endAngle = NormaliseAngle(frame.Mirrors() ? start : end);
        return e;
    }

    // Widths: 43 one width for all, or 40 and 41 per vertex for the segment
    // that starts there.
    // A circle or arc on a tilted plane, whose plan view is an ellipse: a 3D
    // polyline along it, within the curve chord tolerance (counted for the report).
    std::unique_ptr<Entity> CurveOnTiltedPlane(const Record& r, double start, double sweep) {
        const ObjectFrame frame = r.Frame();
        const double radius = r.Number(40);
        auto e = std::make_unique<PolylineEntity>();
        for (const Point3 p : PlacedArcPoints(r.Point(10), radius, start, sweep, radius,
                                              [&](Point3 q) { return frame.ToWorld(q); }))
            e->vertices.push_back({p, 0.0});
        if (sweep >= 2.0 * kPi) {
            e->vertices.pop_back(); // the closing segment returns to the first point
            e->SetClosed(true);
        }
        ++tiltedCurves_;
        return e;
    }

    std::unique_ptr<Entity> LightPolyline(const Record& r) {
        auto e = std::make_unique<PolylineEntity>();
        e->flags = r.Int(70) & (kPolylineClosed | kPolylineContinuousPattern);
        const double z = r.Number(38), constant = r.Number(43);
        e->vertices.reserve(static_cast<size_t>(std::clamp(r.Int(90), 0, 1 << 16)));
        std::vector<SegmentWidth> widths;
        for (auto it = r.begin; it != r.end; ++it) {
            if (it->code == 10) {
                e->vertices.push_back({{r.Number(*it), 0.0, z}, 0.0});
                widths.push_back({constant, constant});
            } else if (e->vertices.empty()) {
                continue;
            } else if (it->code == 20) {
                e->vertices.back().point.y = r.Number(*it);
            } else if (it->code == 42) {
                e->vertices.back().bulge = r.Number(*it);
            } else if (it->code == 40) {
                widths.back().start = r.Number(*it);
            } else if (it->code == 41) {
                widths.back().end = r.Number(*it);
            }
        }
        SetWidths(*e, std::move(widths));
        ToWorld(r.Frame(), *e);
        return e;
    }
    // One width when every segment has it, else the widths per vertex.
    static void SetWidths(PolylineEntity& polyline, std::vector<SegmentWidth> widths) {
        const SegmentWidth first = widths.empty() ? SegmentWidth{} : widths.front();
        const bool uniform =
            first.start == first.end &&
            std::all_of(widths.begin(), widths.end(), [&](const SegmentWidth& w) { return w == first; });
        if (uniform)
            polyline.width = first.start;
        else
            polyline.vertexWidths = std::move(widths);
    }

    std::unique_ptr<Entity> HeavyPolyline(const Record& r) {
        const int flags = r.Int(70);
        const bool mesh = (flags & (16 | 64)) != 0;
        const bool is3D = (flags & 8) != 0;
        const double elevation = r.Number(30);
        auto e = std::make_unique<PolylineEntity>();
        e->flags = flags & (kPolylineClosed | kPolylineContinuousPattern);
        const double startWidth = r.Number(40), endWidth = r.Number(41); // the vertices' defaults
        std::vector<SegmentWidth> widths;
        while (!atEnd_ && next_.value == "VERTEX") {
            Record v = NextRecord();
            if (v.Int(70) & 16) continue; // spline frame points are not part of the figure
            Vertex vertex{v.Point(10), v.Number(42)};
            if (!is3D) vertex.point.z = elevation;
            e->vertices.push_back(vertex);
            widths.push_back({v.Number(40, startWidth), v.Number(41, endWidth)});
        }
        if (!is3D) SetWidths(*e, std::move(widths));
        if (atEnd_ || next_.value != "SEQEND") Fail(r.Line(), "the POLYLINE has no SEQEND");
        NextRecord();
        if (mesh) return nullptr; // meshes are not polylines of ours
        if (!is3D) ToWorld(r.Frame(), *e);
        return e;
    }

    // A 2D polyline's vertices lie in its object coordinate system; seen from
    // above, a mirrored one's arcs turn the other way.
    static void ToWorld(const ObjectFrame& frame, PolylineEntity& polyline) {
        if (frame.IsWorld()) return;
        for (auto& v : polyline.vertices) {
            v.point = frame.ToWorld(v.point);
            if (frame.Mirrors()) v.bulge = -v.bulge;
        }
    }

    // A SOLID: a closed polyline with solid fill. Its corners come in the order
    // 1, 2, 4, 3 round the figure; a triangle repeats the third corner.
    std::unique_ptr<Entity> FilledQuadrilateral(const Record& r) {
        auto e = std::make_unique<PolylineEntity>();
        for (int code : {10, 11, 13, 12}) {
            const Point3 p = r.Point(code);
            if (e->vertices.empty() || !(e->vertices.back().point == p)) e->vertices.push_back({p, 0.0});
        }
        e->SetClosed(true);
        e->fillStyle = 1;
        return e;
    }

    std::unique_ptr<TextEntity> TextOf(const Record& r, int verticalCode = 73) {
        auto e = std::make_unique<TextEntity>();
        const int h = r.Int(72), v = r.Int(verticalCode);
        // 72 = 3 (aligned) and 5 (fit) stretch the text from point 10 to point 11:
        // kept as left on the baseline at 10. 72 = 4 (middle) centres it both ways on 11.
        const bool stretched = h == 3 || h == 5, middle = h == 4;
        e->insertion = !stretched && (h != 0 || v != 0) && r.Find(11) ? r.Point(11) : r.Point(10);
        e->height = r.Number(40, 1.0);
        e->text = ResolvePercentCodes(r.Text(1));
        e->rotation = r.Number(50) / kDegreesPerRadian;
        e->widthFactor = r.Number(41, 1.0);
        e->styleName = r.Text(7, "STANDARD");
        e->horizontalJustify = middle ? kJustifyCentre : stretched ? kJustifyLeft : HorizontalJustifyOfDxf(h);
        e->verticalJustify = middle ? kJustifyMiddle : stretched ? kJustifyBaseline : VerticalJustifyOfDxf(v);
        // The position comes into world coordinates; rotation and extrusion stay
        // as read, so the text keeps its facing.
        if (r.Find(210)) e->extrusion = r.Point(210);
        e->insertion = r.Frame().ToWorld(e->insertion);
        return e;
    }

    // A multi-line text: its chunks (3, then the last in 1) with their
    // formatting codes resolved; the attachment point (71: 1..9, top left to
    // bottom right) becomes the justification.
    std::unique_ptr<Entity> Paragraph(const Record& r) {
        auto e = std::make_unique<TextEntity>();
        e->paragraph = true;
        std::string raw;
        for (auto it = r.begin; it != r.end; ++it)
            if (it->code == 3 || it->code == 1) raw += it->Value();
        e->text = MTextPlainText(decoding_.Decode(raw));
        e->height = r.Number(40, 1.0);
        e->boxWidth = r.Number(41);
        e->lineSpacing = TextEntity::kParagraphLineSpacing * r.Number(44, 1.0);
        e->styleName = r.Text(7, "STANDARD");
        const int attachment = std::clamp(r.Int(71, 1), 1, 9);
        constexpr int kAcross[] = {kJustifyLeft, kJustifyCentre, kJustifyRight};
        constexpr int kDown[] = {kJustifyTop, kJustifyMiddle, kJustifyBaseline};
        e->horizontalJustify = kAcross[(attachment - 1) % 3];
        e->verticalJustify = kDown[(attachment - 1) / 3];
        const ObjectFrame frame = r.Frame();
        // The direction of the first line (11, in world coordinates) rules over a rotation (50, degrees).
        e->rotation = r.Find(11) ? frame.ObjectAngle(std::atan2(r.Number(21), r.Number(11)))
                                 : r.Number(50) / kDegreesPerRadian;
        if (r.Find(210)) e->extrusion = r.Point(210);
        e->insertion = r.Point(10); // already in world coordinates
        return e;
    }

    // An attribute definition: where it stands in the drawing it shows its
    // tag; in a block it is the form the inserts' attributes take, not drawn.
    std::unique_ptr<Entity> AttributeDefinition(const Record& r) {
        auto e = TextOf(r, 74);
        e->text = r.Text(2);
        return e;
    }

    // An ellipse or elliptic arc (parameters 41 to 42) and a spline: the
    // engine has no such kinds; polylines along them within the chord
    // tolerance, counted for the report.
    std::unique_ptr<Entity> Ellipse(const Record& r) {
        const double start = r.Number(41), end = r.Number(42, 2 * kPi);
        double sweep = std::fmod(end - start, 2 * kPi);
        if (sweep < 0.0) sweep += 2 * kPi;
        const bool whole = sweep <= 1e-12;
        if (whole) sweep = 2 * kPi;
        const ObjectFrame frame = r.Frame();
        // Centre and axis are in world coordinates; the curve runs anticlockwise
        // about the extrusion, so a mirrored one runs the other way seen from above.
        const Point3 centre = r.Point(10), major = r.Point(11);
        const double ratio = r.Number(40, 1.0);
        auto e = std::make_unique<PolylineEntity>();
        Point3 minor{0, 0, 0};
        const Point3 z = frame.ToWorld({0, 0, 1}) - frame.ToWorld({0, 0, 0});
        minor = {(z.y * major.z - z.z * major.y) * ratio, (z.z * major.x - z.x * major.z) * ratio,
                 (z.x * major.y - z.y * major.x) * ratio};
        const int steps =
            CurveSteps(std::sqrt(major.x * major.x + major.y * major.y + major.z * major.z), sweep);
        for (int i = 0; i <= steps; ++i) {
            const double t = start + sweep * i / steps;
            const double c = std::cos(t), s = std::sin(t);
            e->vertices.push_back({centre + major * c + minor * s, 0.0});
        }
        if (whole) {
            e->vertices.pop_back();
            e->SetClosed(true);
        }
        ++flattenedCurves_[std::string(r.type)];
        return e;
    }
    std::unique_ptr<Entity> Spline(const Record& r) {
        SplineCurve s;
        s.degree = r.Int(71, 3);
        for (auto it = r.begin; it != r.end; ++it) {
            if (it->code == 40) s.knots.push_back(r.Number(*it));
            if (it->code == 41) s.weights.push_back(r.Number(*it));
            if (it->code == 10) s.controls.push_back({r.Number(*it), 0.0, 0.0});
            if (it->code == 20 && !s.controls.empty()) s.controls.back().y = r.Number(*it);
            if (it->code == 30 && !s.controls.empty()) s.controls.back().z = r.Number(*it);
        }
        if (!s.weights.empty() && s.weights.size() != s.controls.size()) s.weights.clear();
        if (!IsValidSpline(s)) return nullptr; // fit points only, or broken: counted as not read
        auto e = std::make_unique<PolylineEntity>();
        for (const Point3 p : SplinePoints(s)) e->vertices.push_back({p, 0.0});
        if (r.Int(70) & 1 && e->vertices.size() > 2 &&
            e->vertices.back().point == e->vertices.front().point) {
            e->vertices.pop_back();
            e->SetClosed(true);
        }
        ++flattenedCurves_[std::string(r.type)];
        return e;
    }

    std::unique_ptr<Entity> Image(const Record& r) {
        auto e = std::make_unique<ImageEntity>();
        e->insertion = r.Point(10);
        const Point3 u = r.Point(11);
        e->pixelWidth = static_cast<int>(std::lround(r.Number(13, 1.0)));
        e->pixelHeight = static_cast<int>(std::lround(r.Number(23, 1.0)));
        e->width = std::hypot(u.x, u.y) * e->pixelWidth;
        e->rotation = std::atan2(u.y, u.x);
        return e;
    }

    // Viewport 1 of a layout is the paper itself: the layout, not an entity of ours.
    static bool IsPaperViewport(const Record& r) { return r.type == "VIEWPORT" && r.Int(69) == 1; }
    std::unique_ptr<Entity> Viewport(const Record& r) {
        auto e = std::make_unique<ViewportEntity>();
        e->centre = r.Point(10);
        e->width = r.Number(40), e->height = r.Number(41);
        e->on = r.Int(68) != 0 ? 1 : 0;
        e->viewCentre = {r.Number(12), r.Number(22), r.Number(37)};
        e->viewHeight = r.Number(45);
        e->viewRotation = {0.0, 0.0, r.Number(51)};
        for (auto it = r.begin; it != r.end; ++it) {
            if (it->code != 331) continue;
            auto layer = layersByHandle_.find(std::string(it->Value()));
            if (layer != layersByHandle_.end()) e->frozenLayers.push_back(layer->second);
        }
        return e;
    }

    std::unique_ptr<Entity> Dimension(const Record& r) {
        const int type = r.Int(70) & 7;
        auto e = std::make_unique<DimensionEntity>();
        e->textOverride = r.Text(1);
        e->styleName = r.Text(3, "STANDARD");
        const DimensionStyle* style = doc_->Tables().DimensionStyles().Find(e->styleName);
        e->linearFactor = StyleOverride(r, 144).value_or(style ? style->linearFactor : 1.0);
        if (type == 0 || type == 1) {
            e->dimensionType = kDimensionRotated;
            e->points = {r.Point(13), r.Point(14), r.Point(10)};
            const Point3 a = r.Point(13), b = r.Point(14);
            e->rotation = type == 0 ? r.Number(50) / kDegreesPerRadian : std::atan2(b.y - a.y, b.x - a.x);
        } else if (type == 5) {
            e->dimensionType = kDimensionAngular;
            e->points = {r.Point(15), r.Point(13), r.Point(14), r.Point(10)};
        } else {
            return nullptr;
        }
        return e;
    }

    // A dimension variable the entity sets for itself: the ACAD application's
    // "DSTYLE" list of extended data, pairs of a 1070 variable code and its value.
    std::optional<double> StyleOverride(const Record& r, int variable) const {
        bool acad = false, inList = false;
        for (auto it = r.begin; it != r.end; ++it) {
            if (it->code == 1001) acad = it->Value() == "ACAD", inList = false;
            if (!acad) continue;
            if (it->code == 1000 && it->Value() == "DSTYLE") inList = true;
            if (!inList || it->code != 1070 || it + 1 == r.end) continue;
            const auto value = it + 1; // the variable's code, then its value
            if (std::lround(r.Number(*it)) == variable && value->code >= 1040 && value->code <= 1071)
                return r.Number(*value);
            ++it;
        }
        return std::nullopt;
    }

    // ---- objects ------------------------------------------------------------
    void ReadObject(const Record& r) {
        if (r.type == "IMAGEDEF") {
            imageFiles_[r.Text(5)] = {r.Text(1), r.Int(10), r.Int(20)};
        } else if (r.type == "DICTIONARY") {
            std::string name;
            for (auto it = r.begin; it != r.end; ++it) {
                if (it->code == 3)
                    name = std::string(it->Value());
                else if ((it->code == 350 || it->code == 360) && !name.empty())
                    entryNames_[std::string(it->Value())] = name;
            }
        }
    }
    struct ImageFile {
        std::string fileName;
        int pixelWidth = 0, pixelHeight = 0;
    };
    void ResolveImages() {
        for (const auto& [handle, defHandle] : pendingImages_) {
            auto* image = As<ImageEntity>(doc_->FindByHandle(handle));
            auto file = imageFiles_.find(defHandle);
            if (!image || file == imageFiles_.end()) continue;
            auto name = entryNames_.find(defHandle);
            std::string defName = name != entryNames_.end() ? name->second : file->second.fileName;
            ImageDefinition& def = doc_->Tables().ImageDefinitions().Ensure(defName);
            def.fileName = file->second.fileName;
            def.pixelWidth = file->second.pixelWidth;
            def.pixelHeight = file->second.pixelHeight;
            image->imageDefinition = def.name;
            image->fileName = def.fileName;
        }
        if (!clayer_.empty() && doc_->Layers().Find(clayer_))
            doc_->settings.activeLayer = doc_->Layers().Find(clayer_)->name;
    }

    std::string source_;
    DxfGroupStream stream_;
    NextGroup next_;
    bool atEnd_ = false;
    std::uint32_t lastLine_ = 0;                          // of the last group read
    std::vector<std::shared_ptr<RecordData>> recordData_; // for the records in use, reused
    size_t records_ = 0;                                  // records read, for the progress reports
    TextDecoding decoding_;
    // Entities the reader makes itself (the places of an insert array) take
    // handles past the largest the file gives anything (groups 5 and 105) that
    // the document would keep, so no entity later in the file loses its own.
    Handle nextFreshHandle_ = 1;
    size_t tiltedCurves_ = 0;
    std::map<std::string, size_t> flattenedCurves_; // ellipses and splines read as polylines
    bool blocksAfterEntities_ = false;              // entities came before a BLOCKS section
    Document* doc_ = nullptr;
    DxfImportSummary summary_;
    std::unordered_map<std::string, int> lineTypes_;
    std::unordered_map<std::string, std::string> styleNames_;       // by STYLE handle
    EntityList* currentList_ = nullptr;                             // of the BLOCK being read
    std::set<std::string> definedBlocks_;                           // upper-case names of the BLOCKs read
    std::unordered_map<std::string, std::string> paperLayoutNames_; // by upper-case block record name
    std::unordered_map<std::string, std::string> layersByHandle_;   // layer names by LAYER handle
    ImportedNames layerNames_{"layer", decoding_, summary_.notes};
    ImportedNames blockNames_{"block", decoding_, summary_.notes};
    std::string clayer_;
    std::vector<std::pair<Handle, std::string>> pendingImages_;
    std::unordered_map<std::string, ImageFile> imageFiles_;
    std::unordered_map<std::string, std::string> entryNames_;
};

} // namespace

std::vector<std::string> ImportReport(const DxfImportSummary& summary) {
    std::vector<std::string> lines;
    for (const auto& [kind, count] : summary.skippedKinds)
        lines.push_back(std::to_string(count) + " " + kind + " not read");
    if (summary.unmappedCharacters > 0)
        lines.push_back(std::to_string(summary.unmappedCharacters) +
                        " characters that Windows-1252 cannot hold were read as \"?\"");
    lines.insert(lines.end(), summary.notes.begin(), summary.notes.end());
    return lines;
}

DxfImportSummary ReadDxf(Document& doc, DxfSource& input, const std::string& source, size_t blockSize) {
    // Read into a scratch document; the target takes it over only when all of it was read.
    Document scratch;
    scratch.Journal().SetRecording(false);
    scratch.Model().index->Defer(true); // built once when all is read
    DxfImportSummary summary = DxfReader(input, source, blockSize).Read(scratch);
    scratch.Model().index->Defer(false);
    doc.TakeDrawingOf(scratch);
    return summary;
}

DxfImportSummary ReadDxf(Document& doc, std::string_view text, const std::string& source, size_t blockSize) {
    const std::unique_ptr<DxfSource> input = DxfSourceOfText(text);
    return ReadDxf(doc, *input, source, blockSize);
}

DxfImportSummary ReadDxfFile(Document& doc, const std::string& path) {
    const std::unique_ptr<DxfSource> input = DxfSourceOfFile(path);
    return ReadDxf(doc, *input, path, kDxfBlockSize);
}

} // namespace cadengine
