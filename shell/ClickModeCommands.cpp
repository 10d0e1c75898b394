/*
 * Fills a keyword table with handlers that all share one click-mode object. Most keywords come
 * from a table of keyword and mode, and their handlers run a whole pick loop. The select keywords
 * only set the mode and return at once, leaving later clicks to it.
 */
#include "ClickModeCommands.h"

#include "ClickModes.h"
#include "ReservedCommands.h"
#include "core/Messages.h"

#include <utility>

namespace vn::shell {

namespace {

struct PickModeRow {
    const char* keyword;
    ClickModeValue mode;
};

constexpr PickModeRow kPickModes[] = {
    {"join", kJoinFirst},
    {"reverse", kReverse},
    {"dtm", kDtmOn},
    {"nodtm", kDtmOff},
    {"brk", kBrkOn},
    {"nobrk", kBrkOff},
    {"curve", kCurve},
    {"nocurve", kStraighten},
    {"break", kBreak},
    {"togglecurve", kToggleCurve},
    {"ninsert", kInsertNode},
    {"textloop", kTextMoveLoop},
    {"togsym", kToggleSymbol},
    {"togtextsym", kToggleTextSymbol},
    {"togvis", kToggleVisibility},
};

void Register(CommandKeywordTable& table, const char* keyword, CommandHandler run) {
    table.Register(keyword, std::move(run));
}

} // namespace

void RegisterClickModeCommands(CommandKeywordTable& table, std::shared_ptr<ClickModes> clicks) {
    // Each handler copies the shared pointer and its row's mode, so it stays valid after this
    // function returns.
    for (const PickModeRow& row : kPickModes)
        Register(table, row.keyword,
                 [clicks, mode = row.mode](const std::string&) { clicks->RunPickCommand(mode); });
    // "togtext 1" (or a plain "togtext" while selecting drawing entities) toggles one text,
    // "togtext 2" a survey point's texts; any other word is refused.
    Register(table, "togtext", [clicks](const std::string& argument) {
        if (!argument.empty() && argument != "1" && argument != "2")
            RefuseInput("togtext takes 1 (one text) or 2 (a survey point's texts), not \"" + argument +
                        "\"; nothing was done");
        // The current mode must be read before RunPickCommand replaces it. A plain "togtext" gives
        // mode 22 from CAD selection (1) and mode 21 from survey selection (99); "2" gives 21 from
        // either.
        const bool oneText = argument == "1" || (argument.empty() && clicks->ClickMode == kCadSelect);
        clicks->RunPickCommand(oneText ? kToggleOneText : kToggleText);
    });
    Register(table, "cadselect", [clicks](const std::string&) {
        clicks->SetClickMode(clicks->ClickMode == kCadSelect ? kSurveySelect : kCadSelect);
    });
    Register(table, "toolcadselect", [clicks](const std::string&) { clicks->SetClickMode(kCadSelect); });
}

} // namespace vn::shell
