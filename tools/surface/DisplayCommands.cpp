#include "DisplayCommands.h"
#include "ProjectModel.h"

#include "SurfaceErrors.h"
#include "SurfaceModelTools.h"
#include "core/AppGlobals.h"
#include "core/CommandWords.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "frmTriOpts.h"

#include <map>
#include <sstream>

namespace vn::surface {

namespace {

bool OnOff(const std::string& key, const std::string& value) {
    if (value == "on") return true;
    if (value == "off") return false;
    RefuseInput(key + ": \"" + value + "\" is neither on nor off", kErrDisplayWords, "triopts");
}

void Check(const std::string& refused) {
    if (!refused.empty()) RefuseInput(refused, kErrDisplayWords, "triopts");
}

int Choice(const std::string& key, const std::string& value, const std::map<std::string, int>& choices) {
    const auto it = choices.find(value);
    if (it == choices.end())
        RefuseInput(key + ": \"" + value + "\" is not one of its choices", kErrDisplayWords, "triopts");
    return it->second;
}

void RegisterToggles(CommandKeywordTable& table, const std::shared_ptr<SurfaceModelTools>& tools) {
    const std::pair<const char*, int> shown[] = {
        {"toolshowdtm", 0}, {"toolshow2nd", 2}, {"toolshowiso", 3}, {"toolshowall", -1}};
    for (const auto& [keyword, surface] : shown)
        table.Register(keyword, [tools, s = surface](const std::string&) {
            Model().iSurface = static_cast<std::int16_t>(s);
            tools->Redraw();
        });
    // Banding and material view: -1 toggles, 0 clears, 1 sets.
    const std::tuple<const char*, int, int> shading[] = {{"toolshading", -1, 99},
                                                         {"toolmaterial", 99, -1},
                                                         {"toolshadingoff", 0, 0},
                                                         {"toolshadingon", 1, 0},
                                                         {"toolmaterialon", 0, 1}};
    for (const auto& [keyword, banding, material] : shading)
        table.Register(keyword, [tools, b = banding, mv = material](const std::string&) {
            const auto apply = [](bool& flag, int how) {
                if (how == -1)
                    flag = !flag;
                else if (how != 99)
                    flag = how == 1;
            };
            const bool banded = Model().bBanding;
            apply(Model().bBanding, b);
            apply(Model().bMaterialView, mv);
            // As in the display window: banding turned off ends the single datum.
            if (banded && !Model().bBanding) Model().bSingleDatum = false;
            tools->Redraw();
        });
}

} // namespace

void RunDisplayWords(frmTriOpts& opts, const std::string& words) {
    using Box = frmTriOpts::Box;
    const std::map<std::string, Box> boxes = {{"major", Box::Major},
                                              {"minor", Box::Minor},
                                              {"bands", Box::Bands},
                                              {"frame", Box::FrameFactor},
                                              {"datum", Box::SingleDatum}};
    const std::map<std::string, bool*> flags = {
        {"tri", &opts.chkTri},         {"hidden", &opts.chkDelTri},         {"cont", &opts.chkCont},
        {"banding", &opts.chkBanding}, {"material", &opts.chkMaterialView}, {"single", &opts.optSingle},
        {"flow", &opts.chkFlow},       {"edges", &opts.chkIsoEdge}};
    std::istringstream in(words);
    for (std::string word; in >> word;) {
        const CommandWord split = SplitCommandWord(word);
        const std::string &key = split.name, &value = split.value;
        if (auto box = boxes.find(key); box != boxes.end()) {
            Check(opts.SetBox(box->second, value));
        } else if (auto flag = flags.find(key); flag != flags.end()) {
            *flag->second = OnOff(key, value);
        } else if (key == "smooth") {
            opts.chkSmooth = value != "off";
            if (opts.chkSmooth)
                opts.HScrollSmooth = Choice(key, value, {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}});
        } else if (key == "method") {
            opts.contMethod = Choice(key, value, {{"majmin", 1}, {"range", 2}});
        } else if (key == "show") {
            opts.showModel = Choice(key, value, {{"dtm", 0}, {"2nd", 2}, {"iso", 3}, {"all", -1}});
        } else if (key == "range") {
            std::string row, level, colour;
            std::istringstream cells(value);
            std::getline(cells, row, ',');
            std::getline(cells, level, ',');
            std::getline(cells, colour, ',');
            const int r = WholeNumberAbove0("range: the row", row) - 1;
            Check(opts.SetRangeCell(r, 0, level));
            Check(opts.SetRangeCell(r, 1, colour));
        } else if (key == "reset") {
            opts.ResetRanges();
        } else {
            RefuseInput("triopts: unknown word " + word, kErrDisplayWords, "triopts");
        }
        opts.reApply();
    }
}

void RegisterDisplayCommands(CommandKeywordTable& table, const std::shared_ptr<SurfaceModelTools>& tools,
                             TriOptsWindowOpener window) {
    for (const char* keyword : {"triopts", "tooltriopts", "toolcontopts"}) {
        const int mode = std::string(keyword) == "toolcontopts" ? 2 : 1;
        table.Register(keyword, [tools, window, mode](const std::string& words) {
            // Loading the window already writes its boxes back (the range
            // table tidied): a refused word puts back the settings as they
            // were before it opened.
            const vn::ModelSettings before = Model();
            auto opts = std::make_shared<frmTriOpts>(*tools);
            CadEntitiesPort* cad = &tools->Entities();
            opts->colourRgb = [cad](int index) {
                return cad->VdColorIndexToRGB(static_cast<std::int16_t>(index));
            };
            opts->chooseColour = tools->Hosts().chooseColour;
            opts->Load();
            opts->Configure(mode);
            // Without words the window opens; words (and every headless run)
            // apply the window's settings and close it in one go, on screen as
            // headless. A word the window refuses leaves the settings as they were.
            if (window && words.empty()) return window(opts);
            try {
                RunDisplayWords(*opts, words);
            } catch (...) {
                Model() = before;
                TESSELLib::Variant margin(before.dMargin);
                tools->Surface().SetSetting(2, margin);
                tools->Redraw();
                throw;
            }
            opts->Accept();
            const vn::ModelSettings& m = Model();
            std::string ranges;
            for (const frmTriOpts::RangeRow& row : opts->ranges) ranges += " " + row[0] + "/" + row[1];
            tools->Feedback("DTM Display: contours every " + vb::NumberText(m.dMajContour) + "/" +
                            vb::NumberText(m.dMinContour) + ", frame " +
                            vb::NumberText(vb::RoundSignificant(m.dMargin * 100)) + "%, " +
                            std::to_string(m.iNumContourBands) + " bands:" + ranges);
        });
    }
    RegisterToggles(table, tools);
}

} // namespace vn::surface
