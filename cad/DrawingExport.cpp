/*
 * Prepares a drawing for export and writes plain-text listings of it. The edits change the
 * Document they are given: they flatten heights, move display properties to the layers, rename
 * layers or move entities between them, purge unused blocks, and copy images into a folder beside
 * the target. The listings only read the drawing or the selection. The DXF patch works on the text
 * of a file already written, in one forward pass that relies on the order of its sections.
 * Renaming, override lists and the confirmation come from the caller as functions.
 */
#include "DrawingExport.h"

#include "core/NoLevel.h"
#include "core/VbNumber.h"
#include "platform/cadengine/DrawingFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace cad {

using cadengine::As;
using cadengine::Document;
using cadengine::Entity;
using cadengine::Point3;
using cadengine::PolylineEntity;

namespace {

constexpr int kMostQuickExportLines = 32767; // the running number is a 16-bit integer
constexpr double kQuickScale = 10.0, kQuickShift = 5.0;
// Seven fields are parted by six commas, so a list of seven empty fields is 6 characters long and
// falls below this.
constexpr int kMinOverrideLength = 7;

std::string F3(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

std::string Xyz(Point3 p) {
    return F3(p.x) + "," + F3(p.y) + "," + F3(p.z);
}

std::string Lower(std::string text) {
    // The cast matters: std::tolower is undefined for a negative char, which a letter outside
    // ASCII can be.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool StartsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(0, p.size(), p) == 0;
}
bool EndsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// Whether the lower-case layer name matches the lower-case pattern.
bool Matches(const std::string& pattern, const std::string& name) {
    // Handles a star at either end, at both ends or inside. "*road*" finds "road" anywhere,
    // "road*" tests the start, "*road" the end, and "a*b" both ends. Without a star the names must
    // be equal.
    const size_t star = pattern.find('*');
    if (star == std::string::npos) return name == pattern;
    const bool lead = pattern.front() == '*', trail = pattern.back() == '*';
    // A lone "*" is both first and last but only one character long, so it goes on to the next
    // test, where the empty prefix matches every name.
    if (lead && trail && pattern.size() >= 2)
        return name.find(pattern.substr(1, pattern.size() - 2)) != std::string::npos;
    if (trail) return StartsWith(name, pattern.substr(0, pattern.size() - 1));
    if (lead) return EndsWith(name, pattern.substr(1));
    const std::string head = pattern.substr(0, star), tail = pattern.substr(star + 1);
    // The length test keeps head and tail from sharing characters: "ab*ba" must not match "aba",
    // which starts with "ab" and ends with "ba".
    return name.size() >= head.size() + tail.size() && StartsWith(name, head) && EndsWith(name, tail);
}

// Puts the whole name in place of each star: "X-*" with "Road" gives "X-Road". The search goes on
// behind the inserted name, so a star inside the name is not replaced again, which would never
// end.
std::string ReplaceStars(std::string text, const std::string& name) {
    for (size_t at = 0; (at = text.find('*', at)) != std::string::npos; at += name.size())
        text.replace(at, 1, name);
    return text;
}

std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> fields;
    std::stringstream in(text);
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    // std::getline gives no last field after a closing comma, so "a,b," would yield two fields.
    // This adds the third, empty one and keeps the positions true.
    if (!text.empty() && text.back() == ',') fields.emplace_back();
    return fields;
}

std::string Field(const std::vector<std::string>& fields, size_t i) {
    return i < fields.size() ? fields[i] : "";
}

// Moves the entity's own colour, line type and weight to its layer, then sets the entity to
// ByLayer. The layer has to be written first, since the last three lines erase the values. A
// colour or line type that is already ByLayer leaves the layer's as it is. Entities sharing a
// layer write to the same record, so the later one decides. An unknown layer leaves the entity
// unchanged.
void TakeOwnDisplay(Document& doc, Entity& e) {
    cadengine::Layer* layer = doc.Layers().Find(e.layer);
    if (!layer) return;
    if (e.colour != cadengine::kColourByBlock && e.colour != cadengine::kColourByLayer)
        layer->colour = e.colour;
    if (e.lineType != cadengine::kLineTypeByLayer) layer->lineType = e.lineType;
    layer->lineWeight = e.lineWeight != 0 && e.lineWeight != cadengine::kWeightByLayer
                            ? e.lineWeight
                            : cadengine::kWeightDefault;
    e.lineType = cadengine::kLineTypeByLayer;
    e.lineWeight = cadengine::kWeightByLayer;
    e.colour = cadengine::kColourByLayer;
}

void DropHeights(Entity& e) {
    if (auto* p = As<cadengine::PointEntity>(&e)) p->position.z = 0;
    if (auto* i = As<cadengine::InsertEntity>(&e)) i->insertion.z = 0;
    if (auto* t = As<cadengine::TextEntity>(&e)) t->insertion.z = 0;
    if (auto* l = As<cadengine::LineEntity>(&e)) l->start.z = l->end.z = 0;
    if (auto* p = As<PolylineEntity>(&e))
        for (auto& v : p->vertices) v.point.z = 0;
}

// Copies lines of the DXF text one at a time (each without its line end).
class LineCopier {
public:
    explicit LineCopier(const std::string& text) : in_(text) {}
    bool Next(std::string& line) {
        if (!std::getline(in_, line)) return false;
        // Strips the carriage return so that comparisons see the bare text. Put adds "\r\n" to
        // every line, so a text with "\n" alone comes out with "\r\n".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
    void Put(const std::string& line) { out_ += line + "\r\n"; }
    // Copies up to and including the line; false at the end of the text.
    bool CopyThrough(const std::string& stop, const std::function<bool(const std::string&)>& each = {}) {
        for (std::string line; Next(line);) {
            if (each && each(line)) continue;
            Put(line);
            if (Trimmed(line) == stop) return true;
        }
        return false;
    }
    static std::string Trimmed(const std::string& s) {
        const size_t a = s.find_first_not_of(' ');
        return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
    }
    // Moves the text out, so it is to be called once, at the end.
    std::string Result() { return std::move(out_); }

private:
    std::istringstream in_;
    std::string out_;
};

std::string RightAligned6(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%6ld", value);
    return text;
}

} // namespace

// Writes a line "number,x,y,z,POLYk" per vertex. The number runs through the whole drawing, while
// k counts the polylines from 1. An x of 100 is written as 10 * 100 + 5 = 1005.000; z is not
// scaled.
std::string QuickExportText(const Document& doc) {
    std::string out;
    int n = 0, k = 0;
    auto line = [&](Point3 p) {
        if (++n > kMostQuickExportLines) throw QuickExportOverflow("Overflow: more than 32767 vertices");
        out += std::to_string(n) + "," + F3(kQuickScale * p.x + kQuickShift) + "," +
               F3(kQuickScale * p.y + kQuickShift) + "," + F3(p.z) + ",POLY" + std::to_string(k) + "\r\n";
    };
    for (const auto& held : doc.Model().entities) {
        const auto* p = As<PolylineEntity>(held.get());
        if (!p) continue;
        ++k;
        for (const auto& v : p->vertices) line(v.point);
        // Repeats the first vertex so that the closing side is in the list: a closed square takes
        // five lines.
        if (p->flags == cadengine::kPolylineClosed && !p->vertices.empty()) line(p->vertices.front().point);
    }
    return out;
}

// Each entity gets a heading line, then the details of its type. Types without a branch here show
// the heading only.
std::string ListEntitiesText(const cadengine::SelectionSet& set) {
    std::string out;
    auto put = [&](const std::string& line) { out += line + "\r\n"; };
    for (size_t i = 0; i < set.Count(); ++i) {
        const Entity* e = set.Item(i);
        if (!e) continue;
        put(std::string(e->TypeName()) + " on layer " + e->layer + " handle " + e->HandleString());
        if (auto* p = As<cadengine::PointEntity>(e)) put("\t at " + Xyz(p->position));
        if (auto* p = As<PolylineEntity>(e)) {
            put("\t" + std::to_string(p->vertices.size()) + " Verticies");
            for (size_t v = 0; v < p->vertices.size(); ++v)
                put("\t" + std::to_string(v + 1) + "=" + Xyz(p->vertices[v].point));
            if (p->flags == cadengine::kPolylineClosed) put(""), put("Area=" + F3(p->Area()));
        }
        if (auto* s = As<cadengine::InsertEntity>(e)) {
            put("\t" + s->blockName + " at " + Xyz(s->insertion));
            put("\tRotation=" + F3(s->rotation) + " Scale=" + F3(s->xScale) + "," + F3(s->yScale));
        }
        if (auto* t = As<cadengine::TextEntity>(e)) {
            put("\t" + t->text + " at " + Xyz(t->insertion));
            put("\tRotation=" + F3(t->rotation) + " Hgt=" + F3(t->height));
        }
        if (auto* l = As<cadengine::LineEntity>(e)) put("\t" + Xyz(l->start) + " to " + Xyz(l->end));
    }
    return out;
}

// The survey's mark of a point without a level (core/NoLevel.h). A DXF has
// no missing level: such a point, or a string's vertex at one, is written
// flat (0), never at the mark.

bool HasNoLevelMark(const Entity& e) {
    if (const auto* p = As<cadengine::PointEntity>(&e)) return vn::IsSurveyNoLevel(p->position.z);
    if (const auto* i = As<cadengine::InsertEntity>(&e)) return vn::IsSurveyNoLevel(i->insertion.z);
    if (const auto* t = As<cadengine::TextEntity>(&e)) return vn::IsSurveyNoLevel(t->insertion.z);
    if (const auto* p = As<PolylineEntity>(&e))
        return std::any_of(p->vertices.begin(), p->vertices.end(),
                           [](const cadengine::Vertex& v) { return vn::IsSurveyNoLevel(v.point.z); });
    return false;
}

// Covers the same four types as HasNoLevelMark, and the two must stay in step: a type known only
// here would be passed over by FlattenNoLevelMarks, which asks HasNoLevelMark first. Only marked
// heights become 0, so a polyline's other vertices keep theirs.
void DropNoLevelMarks(Entity& e) {
    auto flat = [](double& z) {
        if (vn::IsSurveyNoLevel(z)) z = 0;
    };
    if (auto* p = As<cadengine::PointEntity>(&e)) flat(p->position.z);
    if (auto* i = As<cadengine::InsertEntity>(&e)) flat(i->insertion.z);
    if (auto* t = As<cadengine::TextEntity>(&e)) flat(t->insertion.z);
    if (auto* p = As<PolylineEntity>(&e))
        for (auto& v : p->vertices) flat(v.point.z);
}

bool HasNoLevelMarks(const Document& doc) {
    for (const auto& held : doc.Model().entities)
        if (held && HasNoLevelMark(*held)) return true;
    return false;
}

int FlattenNoLevelMarks(Document& doc) {
    int flattened = 0;
    for (const auto& held : doc.Model().entities) {
        // Tested before the edit, so that unmarked entities are not edited at all and the count
        // returned holds only changed ones.
        if (!held || !HasNoLevelMark(*held)) continue;
        doc.Edit(*held, DropNoLevelMarks);
        ++flattened;
    }
    return flattened;
}

void Make2dForExport(Document& doc, bool make2D, bool colourByLayer) {
    for (const auto& held : doc.Model().entities) {
        Entity* e = held.get();
        // With both options off, only entities carrying a no-level mark are edited. With either
        // on, every entity is, and the marks are dropped as well.
        if (!e || (!make2D && !colourByLayer && !HasNoLevelMark(*e))) continue;
        doc.Edit(*e, [&](Entity& x) {
            if (colourByLayer) TakeOwnDisplay(doc, x);
            if (make2D) DropHeights(x);
            DropNoLevelMarks(x);
        });
    }
}

// The first matching pattern wins, so narrow patterns must stand before wide ones: with "*" first,
// nothing after it is reached. Matching ignores case, but a star in the new name takes the layer
// name as it is spelled. An empty result means that no pattern matched.
std::string MappedLayerName(const std::vector<std::pair<std::string, std::string>>& map,
                            const std::string& layer) {
    const std::string name = Lower(layer);
    for (const auto& [pattern, newName] : map)
        if (Matches(Lower(pattern), name)) return ReplaceStars(newName, layer);
    return "";
}

std::vector<std::pair<std::string, std::string>> ReadLayerMap(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> map;
    std::string line;
    auto take = [&] {
        const std::vector<std::string> f = Fields(line);
        // Needs two filled fields; further fields are ignored. The empty line between "\r" and
        // "\n" has none and so adds nothing.
        if (f.size() >= 2 && !f[0].empty() && !f[1].empty()) map.emplace_back(f[0], f[1]);
        line.clear();
    };
    for (char c : text) {
        if (c == '\r' || c == '\n')
            take();
        else
            line += c;
    }
    // Takes the last line when the text does not end with a line break.
    take();
    return map;
}

int RelayerByMap(Document& doc, const std::vector<std::pair<std::string, std::string>>& map,
                 const std::function<void(const std::string&, const std::string&)>& rename) {
    std::vector<std::string> names;
    // The names are copied first, because the rename callback may change the layer table that this
    // loop walks.
    for (const auto& layer : doc.Layers()) names.push_back(layer->name);
    int renamed = 0;
    for (const std::string& name : names) {
        const std::string target = MappedLayerName(map, name);
        // A layer that no pattern matches, or that maps to its own name, is not renamed or
        // counted.
        if (target.empty() || target == name) continue;
        rename(name, target);
        ++renamed;
    }
    return renamed;
}

// Moves the entities of each layer to the targets in its override list. For the list
// "A,B,C,D,E,F,G", a plain layer sends inserts and "$Z" texts to G and the rest to A. A "-Text"
// layer uses C and B in the same way, and a "-Fluff" layer has D as its only target.
void RelayerByOverrides(Document& doc, const std::function<std::string(const std::string&)>& overridesOf) {
    std::vector<std::string> names;
    for (const auto& layer : doc.Layers()) names.push_back(layer->name);
    for (const std::string& name : names) {
        const std::string list = overridesOf(name);
        if (int(list.size()) < kMinOverrideLength) continue;
        const std::vector<std::string> f = Fields(list);
        std::string lineTarget = Field(f, 0), textTarget = Field(f, 6);
        if (name.find("-Fluff") != std::string::npos)
            lineTarget = Field(f, 3), textTarget.clear();
        else if (name.find("-Text") != std::string::npos)
            lineTarget = Field(f, 1), textTarget = Field(f, 2);
        // The targets of a hidden layer take the same suffix, so its entities stay on a "-HIDE"
        // layer. An empty target is left empty, since empty means that the entity does not move.
        if (EndsWith(name, "-HIDE")) {
            if (!lineTarget.empty()) lineTarget += "-HIDE";
            if (!textTarget.empty()) textTarget += "-HIDE";
        }
        std::vector<Entity*> members;
        for (const auto& held : doc.Model().entities)
            if (held && vb::UCase(held->layer) == vb::UCase(name)) members.push_back(held.get());
        for (Entity* e : members) {
            const bool insert = As<cadengine::InsertEntity>(e) != nullptr;
            const auto* text = As<cadengine::TextEntity>(e);
            std::string target = lineTarget;
            // Inserts and "$Z" texts prefer the text target. Without one, an insert falls through
            // to the line target, unlike a "$Z" text.
            if ((insert || (text && text->tag.find("$Z") != std::string::npos)) && !textTarget.empty())
                target = textTarget;
            else if (text && text->tag.find("$Z") != std::string::npos)
                continue; // a level text without a text target stays
            if (target.empty()) continue;
            // The layer is made before the entity names it, so that the entity does not point to a
            // layer missing from the table.
            doc.EnsureLayer(target);
            doc.Edit(*e, [&](Entity& x) { x.layer = target; });
        }
    }
}

int PurgeUnusedBlocks(Document& doc) {
    int removed = 0;
    // Repeats until a pass removes nothing. If unused A inserts B and B is listed first, the first
    // pass removes only A, the second removes B, and the third ends the loop.
    for (bool again = true; again;) { // a removed block may free the blocks it inserted
        again = false;
        // Names rather than pointers are kept, as deleting a block changes the table being walked;
        // each is looked up again before use.
        std::vector<std::string> names;
        for (const auto& block : doc.Tables().Blocks()) names.push_back(block->name);
        for (const std::string& name : names) {
            // An inserted block stays; so does one the undo history names, so
            // that a save keeps the history (the journal is read for unused
            // blocks only: it may hold millions of records).
            const cadengine::Block* block = doc.FindBlock(name);
            if (!block || doc.Tables().BlockInUse(name) || doc.Journal().MentionsBlock(*block)) continue;
            if (doc.DeleteBlock(name)) ++removed, again = true;
        }
    }
    return removed;
}

namespace {

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Cuts at the last dot only: "out/site.v2.dxf" gives "site.v2".
std::string TitleOf(const std::string& path) {
    const std::string name = FileNameOf(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A Windows-style name (".\\x.jpg") with "/" for "\\"; a relative one lies in the
// drawing's folder (base), not in the program's.
std::string LocalPath(const std::string& fileName, const std::string& base) {
    std::string path = fileName;
    for (char& c : path)
        if (c == '\\') c = '/';
    std::filesystem::path local(path);
    if (!local.is_absolute() && !base.empty()) local = std::filesystem::path(base) / local;
    // Normalising drops the "." and ".." steps, so that differently written names of one file give
    // the same key in ImageCopier.
    return local.lexically_normal().string();
}

// Gathers the images of every layout and every block. The pointers belong to the document and hold
// only as long as those entities stay in it.
std::vector<cadengine::ImageEntity*> Images(Document& doc) {
    std::vector<cadengine::ImageEntity*> images;
    auto collect = [&](const cadengine::EntityList& list) {
        for (const auto& held : list)
            if (auto* image = As<cadengine::ImageEntity>(held.get())) images.push_back(image);
    };
    for (const auto& layout : doc.Tables().Layouts()) collect(layout->entities);
    for (const auto& block : doc.Tables().Blocks()) collect(block->entities);
    return images;
}

void PurgeUnusedImageDefinitions(Document& doc, const std::vector<cadengine::ImageEntity*>& images) {
    std::vector<std::string> unused;
    for (const auto& def : doc.Tables().ImageDefinitions()) {
        const bool used = std::any_of(images.begin(), images.end(), [&](const cadengine::ImageEntity* i) {
            return vb::UCase(i->imageDefinition) == vb::UCase(def->name);
        });
        if (!used) unused.push_back(def->name);
    }
    // Removed in a second loop, so that the table does not change while it is walked.
    for (const std::string& name : unused) doc.Tables().ImageDefinitions().Remove(name);
}

// Copies each source image into the export folder once, under its own name; a
// second file of the same name (from another folder) takes "_2", "_3", ...
// before its extension, so that neither overwrites the other.
class ImageCopier {
public:
    ImageCopier(std::string base, std::string folder, std::vector<std::string>& missing)
        : base_(std::move(base)), folder_(std::move(folder)), missing_(missing) {}

    // The name the file has in the folder; files that cannot be read are named in missing.
    std::string Place(const std::string& fileName) {
        if (fileName.empty()) return "";
        const std::string source = LocalPath(fileName, base_);
        // An image and its definition usually name the same file, so the second request gets the
        // first one's name and no second copy is made.
        if (const auto known = placed_.find(source); known != placed_.end()) return known->second;
        const std::string name = FreeName(FileNameOf(source));
        // Recorded before the copy, so a file that cannot be copied is tried and named in missing
        // once, however many images use it.
        placed_.emplace(source, name);
        // With an error code the copy does not throw, so one unreadable file does not stop the
        // others.
        std::error_code ec;
        std::filesystem::copy_file(source, folder_ + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) missing_.push_back(fileName);
        return name;
    }

private:
    std::string FreeName(const std::string& name) {
        const size_t dot = name.find_last_of('.');
        const std::string stem = name.substr(0, dot),
                          extension = dot == std::string::npos ? "" : name.substr(dot);
        std::string candidate = name;
        // The insert both tests and reserves the name. Upper case makes "Plan.jpg" and "PLAN.JPG"
        // collide, as they would on a file system that ignores case; the second becomes
        // "PLAN_2.JPG".
        for (int n = 2; !taken_.insert(vb::UCase(candidate)).second; ++n)
            candidate = stem + "_" + std::to_string(n) + extension;
        return candidate;
    }

    std::string base_, folder_;
    std::vector<std::string>& missing_;
    std::map<std::string, std::string> placed_; // source path -> name in the folder
    std::set<std::string> taken_;               // names in the folder, upper case
};

} // namespace

// Returns the path the drawing is to be written to. For "out/site.dxf" the images go to "out/site"
// and the result is "out/site/site.dxf", so that the ".\\" names given to the images resolve
// beside the drawing.
std::string ExportImagesBeside(Document& doc, const std::string& target, const std::string& drawingFolder,
                               const std::function<bool()>& confirm, std::vector<std::string>& missing) {
    const std::vector<cadengine::ImageEntity*> images = Images(doc);
    // Runs before the question, so unused definitions are gone even when the answer is no, and
    // nothing is asked when none remain. In both cases the target comes back unchanged.
    PurgeUnusedImageDefinitions(doc, images);
    if (doc.Tables().ImageDefinitions().Count() == 0 || !confirm()) return target;
    const std::string folder = FolderOf(target) + "/" + TitleOf(target);
    std::filesystem::create_directories(folder);
    ImageCopier copier(drawingFolder, folder, missing);
    for (const auto& def : doc.Tables().ImageDefinitions())
        def->fileName = ".\\" + copier.Place(def->fileName);
    for (cadengine::ImageEntity* image : images) {
        const std::string name = copier.Place(image->fileName);
        doc.EditAs<cadengine::ImageEntity>(*image,
                                           [&](cadengine::ImageEntity& x) { x.fileName = ".\\" + name; });
    }
    return folder + "/" + FileNameOf(target);
}

// Each stage goes on from the line where the one before stopped. If a stop line is missing, that
// stage copies the rest of the text and the later ones find nothing to do, so no line is lost by
// it.
std::string PatchExportDxfText(const std::string& dxf) {
    LineCopier c(dxf);
    // 1. The header, with $INSUNITS set to metres.
    bool units = false;
    std::string line;
    while (c.Next(line)) {
        c.Put(line);
        // A header without $INSUNITS ends here, and none is added.
        if (LineCopier::Trimmed(line) == "ENDSEC") break;
        if (LineCopier::Trimmed(line) == "$INSUNITS" && c.Next(line)) {
            // The line after the variable's name is its group code and is kept; the line after
            // that is the value, which is replaced.
            c.Put(line);
            if (c.Next(line)) c.Put("     6");
            units = true;
            break;
        }
    }
    (void)units;
    // Everything up to the first "STYLE" line is copied as it stands, so extended data is dropped
    // only from there to the next "ENDTAB".
    c.CopyThrough("STYLE");
    // 3. The tables without extended data: "1001" and the five lines after it.
    int dropping = 0;
    c.CopyThrough("ENDTAB", [&](const std::string& l) {
        if (dropping > 0) return --dropping, true;
        if (LineCopier::Trimmed(l) == "1001") return dropping = 5, true;
        return false;
    });
    c.CopyThrough("ENTITIES");
    // 5. The entities, with bit 128 on every LWPOLYLINE's flags.
    bool inPolyline = false, flagsNext = false;
    c.CopyThrough("ENDSEC", [&](const std::string& l) {
        if (flagsNext) {
            flagsNext = false;
            // Keeps the flags already set: a closed polyline's 1 becomes 1 | 128 = 129, written as
            // "   129". A second pass over the text would leave it at 129.
            c.Put(RightAligned6(std::lround(vb::Val(l)) | cadengine::kPolylineContinuousPattern));
            return true;
        }
        if (LineCopier::Trimmed(l) == "LWPOLYLINE") inPolyline = true;
        // Only the first " 70" after the type name holds the flags, so the search is switched off
        // once it is found. The code is compared with its leading space, untrimmed.
        if (inPolyline && l == " 70") inPolyline = false, flagsNext = true;
        return false;
    });
    while (c.Next(line)) c.Put(line);
    return c.Result();
}

bool PatchExportDxf(const std::string& file) {
    try {
        const std::string text = cadengine::ReadDrawingBytes(file);
        if (text.empty()) return false;
        // The new text goes to a second file that then replaces the first by renaming, so a write
        // that fails leaves the exported file as it was.
        const std::string patched = file + ".dxf";
        cadengine::ReplaceFileWith(patched, PatchExportDxfText(text));
        std::filesystem::rename(patched, file);
        return true;
    } catch (const std::exception&) {
        return false; // the patch ends quietly; the converter's file stays
    }
}

} // namespace cad
