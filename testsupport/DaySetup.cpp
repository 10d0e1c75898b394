/*
 * Turns the day/setup text into a folder ready for use and then into a project. ReadDaySetup
 * parses the text afresh for each caller, so the two steps share nothing but that file and the
 * folder. PrepareDayFolder must come first, as MakeDayProject runs its scripts in the folder as it
 * finds it.
 */
#include "DaySetup.h"

#include "HeadlessRun.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vn::test {

namespace fs = std::filesystem;

DaySetup ReadDaySetup() {
    DaySetup setup;
    std::ifstream in(TestDataPath("day/setup"));
    for (std::string line; std::getline(in, line);) {
        // Without a # the search gives npos and the whole line is kept. Words end at blanks, so a
        // name or value cannot hold one.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string kind;
        words >> kind;
        if (kind == "file" || kind == "template") {
            std::string name;
            words >> name;
            (kind == "file" ? setup.files : setup.templates).push_back(name);
        } else if (kind == "setting") {
            DaySetup::Setting setting;
            words >> setting.section >> setting.key >> setting.value;
            setup.settings.push_back(setting);
        } else if (kind == "project") {
            words >> setup.project;
            for (std::string script; words >> script;) setup.scripts.push_back(script);
        }
    }
    return setup;
}

void PrepareDayFolder(const TempAppFolder& folder) {
    const DaySetup setup = ReadDaySetup();
    for (const std::string& name : setup.files)
        fs::copy_file(TestDataPath("day/" + name), folder.root() + "/" + name,
                      fs::copy_options::overwrite_existing);
    fs::create_directories(folder.dataRoot() + "/Templates");
    for (const std::string& name : setup.templates)
        fs::copy_file(TestDataPath("day/" + name), folder.dataRoot() + "/Templates/" + name,
                      fs::copy_options::overwrite_existing);
    std::string settings, section;
    for (const DaySetup::Setting& setting : setup.settings) {
        // A heading is written when the section changes, so settings of one section listed in a
        // row share it.
        if (setting.section != section) settings += "[" + (section = setting.section) + "]\r\n";
        settings += setting.key + "=" + setting.value + "\r\n";
    }
    fs::create_directories(folder.appFolder());
    std::ofstream(folder.appFolder() + "/varnel.ini", std::ios::binary | std::ios::app) << settings;
}

std::string MakeDayProject(const TempAppFolder& folder) {
    const DaySetup setup = ReadDaySetup();
    for (std::size_t i = 0; i < setup.scripts.size(); ++i) {
        const std::string script = "day/" + setup.scripts[i];
        // The first script starts without a project; the later ones are given the project's name.
        const ProgramRun run = RunScenario(folder, script, i == 0 ? "" : setup.project);
        if (run.status != 0) return script + " failed: " + run.output + run.errors;
    }
    return {};
}

} // namespace vn::test
