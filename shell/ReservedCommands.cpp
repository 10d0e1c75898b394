#include "ReservedCommands.h"

#include <sstream>
#include <string_view>

namespace vn::shell {

namespace {

// Every keyword of the command table, blank-separated.
constexpr const char* kCommandKeywords =
    "new close open toolopen opendwg opendgn opensymbol opentitle openlinestyle rescue revert save saveas "
    "exportlinestyle exportsymbol exporttitle asave mru datamru import importdwg importdgn importvn5 "
    "links source qa runtestsuite savecompare docompare dcopy exportdwg exportdgn exportjpg printscale "
    "calibdiamond exit opts options optsgrid optpgrid about lib featlib export trimsend printdata "
    "emailsupport todxf tocvo exportvrml vr vrml cadvn5 err togglegrid gridson gridsoff resize size vga "
    "tb textfuncs viewsavelayout toolrawfly tooltoolsfly toolroadsfly roads toolsectionsfly "
    "toolelevationfly viewover rovask lm80 rs undo helphelp helponline gotemp varbld tbrefresh erase "
    "ptalong comps trav reprocess rebuild transform cogo toolruler startats importstn exportstn "
    "zebtestgetfeature aslong dh parstr fr rc ras textover retextover loadcad txtto3d cadto3d "
    "togglegoogle cv breakcontanno tadpoledelete contlabeldelete ptbetween surveypt surveypt1 surveypt2 "
    "surveypt3 surveystr polytostring ptalign radivovavovida mtext addsched textfile arrows points ids "
    "levels codes shots remarks togglecontrolshots updatesymcolours tri toolfulltri tooltri toolcont "
    "toolcontanno contanno toolshowdtm toolshow2nd toolshowiso toolshowall toolshading toolmaterial "
    "toolshadingoff toolshadingon toolmaterialon tooldeltri triopts tooltriopts toolcontopts xsect "
    "toolxsect lsect xsect2 polyedit canno annocont redocontanno updatecontourlabels tadpole xbls setbulk "
    "vol ndatum ivol toolivol hvol getbnd selbnd selvn5 drawbnd drawbnd2 batters dtmgrid defelev viewelev "
    "procelev trieach triline tripoly triflip triinvert triclear triassign trihide trishow trikeep "
    "trismooth tristraight exportgenio exportxyz exportraw exportsurface sands optimal asbuilt diamond "
    "select find join reverse break dtm nodtm brk nobrk curve nocurve togglecurve ninsert textloop togsym "
    "togvis togtextsym togtext cadselect toolcadselect diamondcalibration ze toolzoom zi zo fz setgz zp "
    "qz pu pd pl pr redraw regen rdoff rdon go2d go3d goshade gowire go3dview print printersetup layers "
    "toollayer list purge to2d qex pfill cadfindint damage splitdwg autojoin seljoin poly polylinedraw "
    "polygon arc arcr cir 2cir 2cird 1cir 3cir dim text viewp parfig cut copy pastee pasteblock mksym "
    "write writesel cadselectclr cadexplodesyms ccolor clayer clinestyle line rect 2rect 3rect cadsym "
    "cad2pt cad3pt steps pic xref color toolcolor grid toolpaper ps titleblock tooltb copysp pastesp "
    "cadscale cadrot cadmove cadmirror cadexplode cadcopy transform2sym trimto extendto conint conex "
    "textedit hiddenshow annoshow carve squarescreen ll2xy zeb keep qkeep sels selx xsel ";

// Keywords that replace the project or the model (the history is cleared) and
// keywords that change no data (no undo entry). "close" is "new" under another
// name and "dcopy" only copies grid text to the clipboard. The string edits and
// flag picks ("reverse", "dtm", "nodtm", "brk", "nobrk") are undoable: the
// feature grid keeps its tree moves whole.
constexpr std::string_view kResetNames =
    ",batters,close,datamru,rovask,diamond,exit,exportdwg,exportlinestyle,exportsymbol,exporttitle,fz,"
    "radivovavovida,import,importdgn,importdwg,importvn5,importstn,loadcad,mru,new,open,opendgn,"
    "opendwg,opentitle,rebuild,reprocess,revert,save,saveas,titleblock,tooldeltri,toolelevationfly,"
    "toolfulltri,toolopen,toolroadsfly,tooltri,tri,transform,transform2sym,trav,startats,";
constexpr std::string_view kNoUndoNames =
    ",about,arrows,asbuilt,cadselect,codes,cogo,copy,copysp,dcopy,emailsupport,export,exportdgn,"
    "exportgenio,"
    "exportjpg,exportraw,exportsurface,exportxyz,featlib,find,go2d,go3d,goshade,gowire,gotemp,grid,helphelp,"
    "ids,"
    "ivol,layers,levels,links,optimal,options,opts,pd,pl,points,pr,print,printdata,printersetup,printscale,"
    "ps,pu,"
    "qa,regen,remarks,shots,source,tb,textfuncs,togglecontrolshots,togglegrid,toolcadselect,toolcolor,"
    "toolcont,"
    "toolcontanno,toolcontopts,toolivol,toollayer,toolpaper,toolrawfly,toolshading,toolruler,toolshow2nd,"
    "toolshowall,toolshowdtm,toolshowiso,tooltoolsfly,tooltriopts,toolzoom,viewover,viewsavelayout,vr,ze,zi,"
    "zo,zp,";

bool InList(std::string_view list, const std::string& name) {
    return list.find("," + name + ",") != std::string_view::npos;
}

} // namespace

UndoClass StandingUndoClass(const std::string& keyword) {
    if (keyword == "exit" || keyword == "undo" || keyword == "redo") return UndoClass::Ignored;
    if (InList(kResetNames, keyword)) return UndoClass::Reset;
    if (InList(kNoUndoNames, keyword)) return UndoClass::NoUndo;
    return UndoClass::Undoable;
}

std::vector<std::string> CommandKeywords() {
    std::vector<std::string> keywords;
    std::istringstream words(kCommandKeywords);
    for (std::string word; words >> word;) keywords.push_back(word);
    return keywords;
}

void ReserveCommandKeywords(CommandKeywordTable& table) {
    for (const std::string& keyword : CommandKeywords())
        if (!table.Contains(keyword)) table.Reserve(keyword, StandingUndoClass(keyword));
}

std::vector<std::string> UnbuiltKeywords(const CommandKeywordTable& table) {
    std::vector<std::string> unbuilt;
    for (const std::string& keyword : table.Keywords())
        if (table.Find(keyword)->reserved) unbuilt.push_back(keyword);
    return unbuilt;
}

} // namespace vn::shell
