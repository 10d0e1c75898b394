#include "ProjectKinds.h"

#include "testsupport/DaySetup.h"

namespace vn::walks {

namespace {

using vn::test::GeneratedSite;
using vn::test::SiteKind;

std::string Picks(const GeneratedSite& site, const std::string& code) {
    std::string text;
    for (const auto& shot : site.survey.shots)
        if (shot.code == code) {
            char place[64];
            std::snprintf(place, sizeof place, "%.3f,%.3f", shot.e, shot.n);
            text += (text.empty() ? "" : "|") + std::string(place);
        }
    return text;
}

// A new project made from a survey's station file and raw file, computed.
void Import(std::vector<Step>& steps, const std::string& stations, const std::string& raw) {
    for (const char* line : {"new << No", "importstn ", "import ", "comps"}) {
        std::string text = line;
        if (text == "importstn ") text += stations;
        if (text == "import ") text += raw + " << Yes";
        steps.push_back(vn::test::ParseRecipeStep(text));
    }
}

// The survey in its own frame first (no station file), its control imported
// afterwards and the survey coordinated again.
void ImportTiedLater(std::vector<Step>& steps, const std::string& stations, const std::string& raw) {
    for (const std::string& line : {std::string("new << No"), "import " + raw + " << Yes",
                                    "importstn " + stations, std::string("reprocess")})
        steps.push_back(vn::test::ParseRecipeStep(line));
}

ProjectKind Generated(SiteKind kind, std::uint32_t seed, double size) {
    ProjectKind project;
    project.name = vn::test::SiteKindName(kind);
    project.project = "Site.VN5";
    project.site = vn::test::GenerateSite(kind, seed, size);
    const GeneratedSite& site = *project.site;
    project.files = {{"site.gsi", site.survey.rawFile},
                     {"site.stn", site.survey.stationFile},
                     {"free.gsi", site.free.rawFile},
                     {"free.stn", site.free.stationFile}};
    project.stationFile = "site.stn";
    if (!site.other.rawFile.empty()) {
        // The other survey, whose stations share the names, made first and merged in.
        project.files["other.gsi"] = site.other.rawFile;
        project.files["other.stn"] = site.other.stationFile;
        Import(project.making, "other.stn", "other.gsi");
        project.making.push_back(vn::test::ParseRecipeStep("saveas Other.VN5"));
    }
    if (kind == SiteKind::TiedLater)
        ImportTiedLater(project.making, "site.stn", "site.gsi");
    else
        Import(project.making, "site.stn", "site.gsi");
    if (!site.survey.laterStationFile.empty()) {
        // A set-up's station given after the survey was computed, and the survey coordinated again.
        project.files["later.stn"] = site.survey.laterStationFile;
        // Every station the project holds fixed, for a walk that moves them all.
        project.files["fixed.stn"] = site.survey.stationFile + site.survey.laterStationFile;
        project.stationFile = "fixed.stn";
        for (const char* line : {"importstn later.stn", "reprocess"})
            project.making.push_back(vn::test::ParseRecipeStep(line));
    }
    if (!site.other.rawFile.empty())
        project.making.push_back(vn::test::ParseRecipeStep("importvn5 Other.VN5 << Yes"));
    // Each breakline's points picked (the first pick asks "No Selection": OK).
    for (const std::string& code : site.breaklines)
        project.making.push_back(vn::test::ParseRecipeStep("brk << OK @ " + Picks(site, code)));
    for (const char* line : {"triopts frame=10000", "tri", "saveas Site.VN5"})
        project.making.push_back(vn::test::ParseRecipeStep(line));
    project.shot = Shot{site.editShot.id, site.editShot.e, site.editShot.n};
    return project;
}

} // namespace

std::vector<ProjectKind> ProjectKindsFor(std::uint32_t seed, double size, bool generated) {
    ProjectKind day;
    day.name = "day";
    day.project = vn::test::ReadDaySetup().project;
    day.stationFile = "control.stn";
    std::vector<ProjectKind> kinds{day};
    if (generated)
        for (SiteKind kind : vn::test::kSiteKinds) kinds.push_back(Generated(kind, seed, size));
    return kinds;
}

} // namespace vn::walks
