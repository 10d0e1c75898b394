#include "ProjectCheck.h"

#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/profile/FileContents.h"
#include "shell/tests/ShellFixture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <tuple>

namespace vn::walks {

namespace {

namespace fs = std::filesystem;

using Plan = std::pair<long long, long long>;
constexpr long long kMinus999 = -999000; // the level -999 to the millimetre

// What a point is, to name it in a problem.
std::string Named(const SurveyPoint& point) {
    return point.feature + " " + point.id;
}

std::string StateOf(const SurveyPoint& point) {
    if (!point.live) return "erased";
    if (point.model == 0) return "out of the model";
    if (!point.hasLevel) return "without a level";
    return "at " + point.place().Text();
}

// Why a vertex at a place is not a live modelled shot: the points at its plan
// position, or that none is there.
std::string WhyNotAShot(const ProjectState& state, const Place& vertex) {
    std::string why;
    for (const SurveyPoint& point : state.points)
        if (PlanOf(point.place()) == PlanOf(vertex))
            why += (why.empty() ? "" : ", ") + Named(point) + " " + StateOf(point);
    return why.empty() ? "no shot is there now" : why;
}

bool Modelled(const SurveyPoint& point) {
    return point.live && !point.station && point.model > 0 && point.hasLevel;
}

// The places where the model's report says a breakline crossed another
// ("crossing X Y at levels ..."): a segment through one need not be an edge.
std::vector<std::pair<double, double>> ReportedCrossings(const std::string& report) {
    std::vector<std::pair<double, double>> crossings;
    for (std::size_t at = report.find("crossing "); at != std::string::npos;
         at = report.find("crossing ", at + 1)) {
        double x = 0, y = 0;
        if (std::sscanf(report.c_str() + at, "crossing %lf %lf at levels", &x, &y) == 2)
            crossings.push_back({x, y});
    }
    return crossings;
}

bool ThroughACrossing(const Place& a, const Place& b,
                      const std::vector<std::pair<double, double>>& crossings) {
    const double ax = a.x / 1000.0, ay = a.y / 1000.0, dx = (b.x - a.x) / 1000.0, dy = (b.y - a.y) / 1000.0;
    const double length = std::hypot(dx, dy);
    return std::any_of(crossings.begin(), crossings.end(), [&](const auto& c) {
        const double t = ((c.first - ax) * dx + (c.second - ay) * dy) / (length * length);
        return length > 0 && t >= 0 && t <= 1 &&
               std::abs((c.first - ax) * dy - (c.second - ay) * dx) / length < 0.01;
    });
}

// Every segment of a breakline between live shots of the model (the next such
// shot along its string, an erased or levelless one passed over) is an edge
// of the model, unless the model's report names a crossing on it.
void CheckBreaklines(const ProjectState& state, std::vector<std::string>& problems) {
    const SurfaceModel& model = state.surface;
    const auto crossings = ReportedCrossings(model.report);
    const SurveyPoint* last = nullptr;
    for (const SurveyPoint& point : state.points) {
        if (!Modelled(point) || point.pointFeature || point.stringHandle.empty()) continue;
        if (last && (last->stringRow != point.stringRow || last->model != 2 || point.model != 2))
            last = nullptr;
        if (last && point.model == 2) {
            const Place a = last->place(), b = point.place();
            if (!model.edges.count(a < b ? std::pair{a, b} : std::pair{b, a}) &&
                !ThroughACrossing(a, b, crossings))
                problems.push_back("surface: the breakline segment " + Named(*last) + " - " + point.id +
                                   " (" + a.Text() + " to " + b.Text() + ") is no edge of the model");
        }
        if (point.model == 2) last = &point;
    }
}

void CheckSurface(const ProjectState& state, std::vector<std::string>& problems) {
    const SurfaceModel& model = state.surface;
    if (!model.exists) return;
    std::set<Place> shots;
    for (const SurveyPoint& point : state.points)
        if (Modelled(point)) shots.insert(point.place());
    std::set<Plan> vertexPlans;
    int strays = 0;
    for (const Place& vertex : model.vertices) {
        vertexPlans.insert(PlanOf(vertex));
        if (!shots.count(vertex) && ++strays <= 6)
            problems.push_back("surface: the model has a vertex at " + vertex.Text() +
                               " that is no live shot of the model (" + WhyNotAShot(state, vertex) + ")");
    }
    if (strays > 6)
        problems.push_back("surface: " + std::to_string(strays - 6) +
                           " more vertices that are no live shot of the model");
    const std::set<Place> recorded(model.points.begin(), model.points.end());
    for (const SurveyPoint& point : state.points)
        if (Modelled(point) && recorded.count(point.place()) && !vertexPlans.count(PlanOf(point.place())))
            problems.push_back("surface: " + Named(point) + " at " + point.place().Text() +
                               " is a point of the model but a vertex of no triangle");
    // Every point the model holds (a station and a shot out of the model
    // included: the model's summary and extents count them) stands at its
    // point's place: whatever moved the point moved it in the model too.
    int stale = 0;
    for (const SurveyPoint& point : state.points) {
        const auto record = model.records.find(point.modelNumber);
        if (!point.live || point.xyzText.empty() || point.modelNumber < 0 || record == model.records.end())
            continue;
        const bool level = !point.hasLevel || record->second.z == point.place().z;
        if ((PlanOf(record->second) != PlanOf(point.place()) || !level) && ++stale <= 6)
            problems.push_back("surface: the model holds " + Named(point) + " at " + record->second.Text() +
                               ", not at its place " + point.place().Text());
    }
    if (stale > 6)
        problems.push_back("surface: " + std::to_string(stale - 6) +
                           " more points the model holds at another place than theirs");
    CheckBreaklines(state, problems);
}

const DrawnEntity* EntityOf(const ProjectState& state, const std::string& handle) {
    const auto found = state.entities.find(handle);
    return found == state.entities.end() ? nullptr : &found->second;
}

bool HasPlan(const DrawnEntity& entity, const Plan& plan) {
    return std::any_of(entity.places.begin(), entity.places.end(),
                       [&](const Place& place) { return PlanOf(place) == plan; });
}

void CheckDrawnPoint(const ProjectState& state, const Expectations& expected, const SurveyPoint& point,
                     std::vector<std::string>& problems) {
    const Plan plan = PlanOf(point.place());
    const DrawnEntity* drawn = EntityOf(state, point.handle);
    if (!drawn) {
        problems.push_back("drawing: " + Named(point) + " is not drawn (its entity \"" + point.handle +
                           "\" is not in the drawing)");
        return;
    }
    if (const auto layer = expected.featureLayers.find(point.feature);
        layer != expected.featureLayers.end() && drawn->layer != layer->second)
        problems.push_back("drawing: " + Named(point) + " is drawn on layer " + drawn->layer +
                           ", not on its feature's layer " + layer->second);
    if (!HasPlan(*drawn, plan))
        problems.push_back(
            "drawing: " + Named(point) + " is drawn at" +
            (drawn->places.empty() ? std::string(" no place") : " " + drawn->places[0].Text()) +
            ", not at its place " + point.place().Text());
    if (!point.pointFeature && !point.stringHandle.empty()) {
        const DrawnEntity* string = EntityOf(state, point.stringHandle);
        if (!string)
            problems.push_back("drawing: the " + point.feature + " string of " + point.id + " is not drawn");
        else if (!HasPlan(*string, plan))
            problems.push_back("drawing: the " + point.feature + " string of " + point.id +
                               " does not run through its place " + point.place().Text());
    }
    if (expected.symbolFeatures.count(point.feature)) {
        const bool symbol = std::any_of(state.depends.begin(), state.depends.end(), [&](const auto& row) {
            const DrawnEntity* entity =
                row.point == point.handle && row.kind.find(",SYM,") != std::string::npos
                    ? EntityOf(state, row.entity)
                    : nullptr;
            return entity && HasPlan(*entity, plan);
        });
        if (!symbol) problems.push_back("drawing: " + Named(point) + " is drawn without its symbol");
    }
}

void CheckDrawing(const ProjectState& state, const Expectations& expected,
                  std::vector<std::string>& problems) {
    std::set<std::string> liveHandles, pointLayers;
    for (const SurveyPoint& point : state.points) {
        // A point without coordinates (its set-up stands nowhere) is not drawn:
        // the coordination names it.
        if (!point.live || point.xyzText.empty()) continue;
        liveHandles.insert(point.handle);
        CheckDrawnPoint(state, expected, point, problems);
        if (const DrawnEntity* drawn = EntityOf(state, point.handle)) pointLayers.insert(drawn->layer);
    }
    for (const SurveyPoint& point : state.points)
        if (!point.live && !liveHandles.count(point.handle) && EntityOf(state, point.handle))
            problems.push_back("drawing: " + Named(point) + " is erased but still drawn (entity " +
                               point.handle + ")");
    for (const auto& [handle, entity] : state.entities)
        if (entity.kind == "VDPOINT" && pointLayers.count(entity.layer) && !liveHandles.count(handle))
            problems.push_back("drawing: a survey point is drawn on layer " + entity.layer + " at " +
                               (entity.places.empty() ? std::string("?") : entity.places[0].Text()) +
                               " for no live point (entity " + handle + ")");
    for (const auto& row : state.depends) {
        if (expected.symbolFeatures.empty() && row.kind.find(",SYM,") != std::string::npos) continue;
        for (const std::string* handle : {&row.point, &row.entity})
            if (!handle->empty() && *handle != "999" && !EntityOf(state, *handle))
                problems.push_back("depends: the row " + row.point + " " + row.entity + " " + row.kind +
                                   " names the entity " + *handle + ", which is not in the drawing");
    }
}

// ---- the exports ----

struct Written {
    std::string id;
    double x = 0, y = 0;
    std::string level; // as written
};

std::string Trimmed(std::string text) {
    const auto notBlank = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notBlank));
    text.erase(std::find_if(text.rbegin(), text.rend(), notBlank).base(), text.end());
    return text;
}

bool Number(const std::string& text, double& value) {
    const std::string t = Trimmed(text);
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    return !t.empty() && error == std::errc() && end == t.data() + t.size();
}

// "id,x,y,z,..." lines.
std::vector<Written> CommaRecords(const std::string& path) {
    std::vector<Written> records;
    for (const std::string& line : vn::files::SplitLines(vn::files::ReadWholeFile(path).value())) {
        std::vector<std::string> fields;
        for (std::size_t start = 0;;) {
            const std::size_t comma = line.find(',', start);
            fields.push_back(Trimmed(line.substr(start, comma == std::string::npos ? comma : comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        Written written;
        if (fields.size() < 4 || !Number(fields[1], written.x) || !Number(fields[2], written.y)) continue;
        written.id = fields[0];
        written.level = fields[3];
        records.push_back(written);
    }
    return records;
}

// A GENIO field of 15 characters: a negative value is "-" and its magnitude
// right-justified in the other 14.
std::string GenioField(const std::string& field) {
    std::string text = Trimmed(field);
    if (!text.empty() && text[0] == '-') text = "-" + Trimmed(text.substr(1));
    return text;
}

// GENIO's point lines: three fields of 15 characters and the label; the
// strings whose label starts with "*" are texts.
std::vector<Written> GenioRecords(const std::string& path) {
    std::vector<Written> records;
    bool text = false;
    for (const std::string& line : vn::files::SplitLines(vn::files::ReadWholeFile(path).value())) {
        if (line.rfind("080,", 0) == 0) text = line.size() > 4 && line[4] == '*';
        if (text) continue;
        Written written;
        if (line.size() < 45 || !Number(GenioField(line.substr(0, 15)), written.x) ||
            !Number(GenioField(line.substr(15, 15)), written.y))
            continue;
        if (written.x == 0 && written.y == 0) continue; // the end of a string
        written.level = GenioField(line.substr(30, 15));
        written.id = Trimmed(line.substr(45));
        records.push_back(written);
    }
    return records;
}

// A GENIO string is written as drawn: a curved string's vertices lie between
// its points. There a written place that is no live point is a problem only
// at an erased shot's place.
void CheckWritten(const std::string& exportName, const std::vector<Written>& records,
                  const ProjectState& state, bool wholeSurvey, bool curves,
                  std::vector<std::string>& problems) {
    std::multimap<std::string, const SurveyPoint*> live;
    std::multimap<Plan, const SurveyPoint*> livePlans;
    for (const SurveyPoint& point : state.points)
        if (point.live && !point.xyzText.empty()) // one without coordinates has nothing to write
            live.emplace(point.id, &point), livePlans.emplace(PlanOf(point.place()), &point);
    std::set<std::string> written;
    for (const Written& record : records) {
        written.insert(record.id);
        const Plan plan = PlanOf(PlaceOf(record.x, record.y, 0));
        const SurveyPoint* point = nullptr;
        for (auto [at, end] = livePlans.equal_range(plan); at != end; ++at)
            if (record.id.empty() || at->second->id == record.id) point = at->second;
        double level = 0;
        const bool hasLevel = Number(record.level, level);
        if (hasLevel && std::llround(level * 1000) == kMinus999)
            problems.push_back(exportName + ": writes " + (record.id.empty() ? "a point" : record.id) +
                               " at " + PlaceOf(record.x, record.y, 0).Text() + " with the level -999");
        if (!point) {
            const bool erased =
                std::any_of(state.points.begin(), state.points.end(), [&](const SurveyPoint& p) {
                    return !p.live && (record.id.empty() || p.id == record.id) && PlanOf(p.place()) == plan;
                });
            if (curves && !erased) continue;
            problems.push_back(exportName + ": writes " + (record.id.empty() ? "a point" : record.id) +
                               " at " + PlaceOf(record.x, record.y, 0).Text() +
                               (erased ? ", an erased point" : ", which is no live point there"));
            continue;
        }
        if (!point->hasLevel && !record.level.empty())
            problems.push_back(exportName + ": writes " + Named(*point) +
                               ", which has no level, with the level " + record.level);
        if (point->hasLevel && (!hasLevel || std::llround(level * 1000) != point->place().z))
            problems.push_back(exportName + ": writes " + Named(*point) + " with the level \"" +
                               record.level + "\", its level is " + point->place().Text());
    }
    if (!wholeSurvey) return;
    std::string missing;
    int count = 0;
    for (const auto& [id, point] : live)
        if (!written.count(id) && ++count <= 6) missing += (missing.empty() ? "" : ", ") + Named(*point);
    if (count)
        problems.push_back(exportName + ": " + std::to_string(count) + " live points not written (" +
                           missing + (count > 6 ? ", ..." : "") +
                           ") though the user's selection says nothing otherwise");
}

// Runs an export as the user does, a command of no undo: the check's exports
// are commands between the walk's steps like any other.
bool RunExport(vn::test::StartedProgram& program, const std::string& line,
               const std::vector<std::string>& answers, std::vector<std::string>& problems) {
    vn::ui::AnswerQueue::Instance().Set(answers);
    const int failed = program.alpha().CommandsFailed;
    program.run(line);
    vn::ui::AnswerQueue::Instance().Clear();
    if (program.alpha().CommandsFailed == failed) return true;
    const std::string said = program.alpha().Status().FeedBack();
    problems.push_back("export: " + line +
                       " failed: " + said.substr(said.size() > 300 ? said.size() - 300 : 0));
    return false;
}

} // namespace

Expectations ExpectationsOf(const ProjectState& start) {
    Expectations expected;
    for (const auto& row : start.depends)
        if (row.kind.find(",SYM,") != std::string::npos)
            for (const SurveyPoint& point : start.points)
                if (point.handle == row.point) expected.symbolFeatures.insert(point.feature);
    // A feature whose live points are all on one layer at the start is drawn there.
    std::map<std::string, std::set<std::string>> layers;
    for (const SurveyPoint& point : start.points)
        if (const auto drawn = start.entities.find(point.handle); point.live && drawn != start.entities.end())
            layers[point.feature].insert(drawn->second.layer);
    for (const auto& [feature, on] : layers)
        if (on.size() == 1) expected.featureLayers[feature] = *on.begin();
    return expected;
}

std::vector<std::string> CheckState(const ProjectState& state, const Expectations& expected,
                                    const std::set<std::string>& unchecked) {
    std::vector<std::string> problems;
    CheckSurface(state, problems);
    if (!unchecked.count("drawing")) {
        Expectations drawn = expected;
        if (unchecked.count("symbols")) drawn.symbolFeatures.clear();
        CheckDrawing(state, drawn, problems);
    }
    return problems;
}

std::vector<std::string> CheckCoordinateFile(const std::string& exportName, const std::string& path,
                                             const ProjectState& state, bool wholeSurvey) {
    std::vector<std::string> problems;
    CheckWritten(exportName, CommaRecords(path), state, wholeSurvey, false, problems);
    return problems;
}

std::vector<std::string> CheckSelectedExport(const std::string& exportName, const std::string& path,
                                             const ProjectState& state, const std::set<int>& selection) {
    if (selection.size() < 2) return CheckCoordinateFile(exportName, path, state, true);
    std::vector<std::string> problems;
    const std::vector<Written> records = CommaRecords(path);
    CheckWritten(exportName, records, state, false, false, problems);
    std::set<std::string> written, wanted;
    for (const Written& record : records) written.insert(record.id);
    for (const SurveyPoint& point : state.points)
        if (point.live && !point.xyzText.empty() && selection.count(point.rawRow)) wanted.insert(point.id);
    std::vector<std::string> more, fewer;
    std::set_difference(written.begin(), written.end(), wanted.begin(), wanted.end(),
                        std::back_inserter(more));
    std::set_difference(wanted.begin(), wanted.end(), written.begin(), written.end(),
                        std::back_inserter(fewer));
    const auto named = [](const std::vector<std::string>& ids) {
        std::string text;
        for (std::size_t i = 0; i < ids.size() && i < 6; ++i) text += (i ? ", " : "") + ids[i];
        return text + (ids.size() > 6 ? ", ..." : "");
    };
    if (!more.empty())
        problems.push_back(exportName + ": writes " + std::to_string(more.size()) +
                           " points the user's selection of " + std::to_string(wanted.size()) +
                           " does not hold (" + named(more) + ")");
    if (!fewer.empty())
        problems.push_back(exportName + ": " + std::to_string(fewer.size()) +
                           " points of the user's selection not written (" + named(fewer) + ")");
    return problems;
}

std::vector<std::string> CheckDxfFile(const std::string& path, const ProjectState& state, bool triangles) {
    std::vector<std::string> problems;
    cadengine::Document dxf;
    cadengine::OpenDrawing(dxf, path);
    std::set<std::vector<Place>> faces;
    for (const auto& e : dxf.Model().entities) {
        if (const auto* face = cadengine::As<cadengine::Face3DEntity>(e.get())) {
            std::set<Place> corners;
            for (const auto& c : face->corners) corners.insert(PlaceOf(c.x, c.y, c.z));
            faces.insert(std::vector<Place>(corners.begin(), corners.end()));
        }
        if (const auto* point = cadengine::As<cadengine::PointEntity>(e.get());
            point && std::llround(point->position.z * 1000) == kMinus999)
            problems.push_back("DXF export: a point at " +
                               PlaceOf(point->position.x, point->position.y, point->position.z).Text() +
                               " with the level -999");
        if (const auto* text = cadengine::As<cadengine::TextEntity>(e.get());
            text && (Trimmed(text->text) == "-999.000" || Trimmed(text->text) == "-999"))
            problems.push_back("DXF export: a label \"" + text->text + "\" on layer " + e->layer);
    }
    if (!triangles || !state.trianglesShown) return problems;
    std::set<std::vector<Place>> shown;
    for (const std::string& model : state.shownModels)
        for (const auto& face : ReadSurfaceModel(model).shownFaces) shown.insert(face);
    int missing = 0, extra = 0;
    std::string example;
    for (const auto& face : shown)
        if (!faces.count(face) && ++missing == 1) example = "a triangle at " + face[0].Text();
    for (const auto& face : faces)
        if (!shown.count(face) && ++extra == 1 && example.empty()) example = "a face at " + face[0].Text();
    if (missing || extra)
        problems.push_back("DXF export: " + std::to_string(faces.size()) + " faces for the " +
                           std::to_string(shown.size()) + " shown triangles of the models shown (" +
                           std::to_string(missing) + " missing, " + std::to_string(extra) +
                           " of no triangle; " + example + ")");
    return problems;
}

std::vector<std::string> CheckSurfaceIn3D(const ProjectState& state) {
    if (!state.surface.exists) return {};
    std::set<std::vector<Place>> drawn;
    for (const auto& [handle, entity] : state.entities) {
        std::vector<Place> corners = entity.places;
        std::sort(corners.begin(), corners.end());
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        if (corners.size() == 3) drawn.insert(corners);
    }
    int missing = 0;
    std::string example;
    for (const auto& face : state.surface.shownFaces)
        if (!drawn.count(face) && ++missing == 1) example = face[0].Text();
    if (!missing) return {};
    return {"3D view: " + std::to_string(missing) + " of the " +
            std::to_string(state.surface.shownFaces.size()) +
            " triangles the plan shows are not drawn (a triangle at " + example + ")"};
}

std::vector<std::string> CheckVolumes(const ModelVolume& computed, const std::string& report, double datum) {
    // The report's last volume, to whole cubic metres.
    auto last = [&](const std::string& label, double& value) {
        const std::size_t at = report.rfind(label);
        return at != std::string::npos &&
               std::sscanf(report.c_str() + at + label.size(), " : %lf", &value) == 1;
    };
    double above = 0, below = 0;
    if (!last("Above Volume", above) || !last("Below Volume", below))
        return {"volume: the report gives no volume to " + std::to_string(datum)};
    std::vector<std::string> problems;
    char text[200];
    for (auto [name, got, wanted] :
         {std::tuple{"above", above, computed.above}, {"below", below, computed.below}})
        if (std::abs(got - wanted) > 1.0 + 0.001 * std::abs(wanted)) {
            std::snprintf(text, sizeof text,
                          "volume: %s the datum %.3f the report gives %.0f m3, the model's triangles %.1f m3",
                          name, datum, got, wanted);
            problems.push_back(text);
        }
    return problems;
}

std::vector<std::string> CheckProject(vn::test::StartedProgram& program, const ProjectState& state,
                                      const Expectations& expected, const CheckScope& scope) {
    std::vector<std::string> problems = CheckState(state, expected, scope.unchecked);
    const std::string xyz = scope.folder + "/check.xyz", setout = scope.folder + "/check-setout.xyz",
                      genio = scope.folder + "/check.gen";
    for (const std::string& file : {xyz, setout, genio}) fs::remove(file);
    // An export of a project without a live point may refuse: there is nothing to write.
    const bool anyLive = std::any_of(state.points.begin(), state.points.end(),
                                     [](const SurveyPoint& point) { return point.live; });
    std::vector<std::string> refusals;
    std::vector<std::string>& exportProblems = anyLive ? problems : refusals;
    if (RunExport(program, "exportxyz " + xyz, {}, exportProblems) && fs::exists(xyz))
        for (const std::string& problem :
             CheckSelectedExport("coordinate export", xyz, state, scope.selection))
            problems.push_back(problem);
    if (RunExport(program, "export csv close", {setout}, exportProblems) && fs::exists(setout))
        for (const std::string& problem :
             CheckSelectedExport("setting-out export", setout, state, scope.selection))
            problems.push_back(problem);
    if (!scope.unchecked.count("genio") && RunExport(program, "exportgenio " + genio, {}, exportProblems) &&
        fs::exists(genio))
        CheckWritten("GENIO export", GenioRecords(genio), state, false, true, problems);
    if (scope.drawingExport) {
        const std::string dxf = scope.folder + "/check.dxf";
        fs::remove(dxf);
        program.run("saveas " + dxf);
        if (fs::exists(dxf))
            for (const std::string& problem : CheckDxfFile(dxf, state, !scope.unchecked.count("triangles")))
                problems.push_back(problem);
        else
            problems.push_back("DXF export: nothing written");
    }
    return problems;
}

} // namespace vn::walks
