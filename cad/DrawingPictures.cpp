#include "DrawingPictures.h"

#include "NothingDrawn.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProjectArchive.h"
#include "core/ProjectFileNames.h"
#include "core/QivFiles.h"
#include "core/hosts/CadInputPort.h"

#include <cctype>
#include <filesystem>

namespace cad {

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

void DrawingPictures::CopyCADToClip() {
    const std::string path = vn::App().strWorkFolder + "/CLIP.JPG";
    if (!ports_.host.savePicture) vn::RefuseInput("The picture was not written: no picture writer");
    std::string error;
    if (!ports_.host.savePicture(path, error)) vn::RefuseInput("The picture was not written: " + error);
    if (ports_.host.setClipboardText) ports_.host.setClipboardText(path);
    ports_.prompts.Tell("Written: " + path);
}

void DrawingPictures::PasteCliptoCAD() {
    const std::string text = ports_.host.clipboardText ? ports_.host.clipboardText() : std::string();
    if (Upper(text).find("CLIP.JPG") == std::string::npos || !Qivutils::FileHasData(text))
        vn::RefuseNothingGiven("The clipboard holds no drawing snapshot (CLIP.JPG); nothing was pasted");
    const std::string copy = Qivutils::GetUniqueFileName(text);
    std::error_code ec;
    std::filesystem::copy_file(text, copy, ec);
    int width = 0, height = 0;
    if (ec || !ports_.host.imageSize || !ports_.host.imageSize(copy, width, height))
        vn::RefuseInput("The snapshot could not be copied: " + copy);
    DrawsOrRefuses(ports_.entities, "The snapshot was not placed",
                   [&] { ports_.input.USERImage(copy, width, height); });
}

void DrawingPictures::InsertProjectDrawing() {
    const std::string archive = ports_.host.chooseProject ? ports_.host.chooseProject() : std::string();
    if (archive.empty()) vn::RefuseNothingGiven("No project was chosen; no drawing was inserted");
    std::string file = VN5::ExtractLinkedFile(archive, vn::project::kDrawingFile, true);
    if (file.empty() || !Qivutils::FileHasData(file)) vn::RefuseInput("Drwing Not Extracted from " + archive);
    const CurrentStyleBoxes& boxes = ports_.boxes;
    const std::string layer = boxes.layer ? boxes.layer("") : std::string();
    const int colour = boxes.colour ? boxes.colour(-1) : 0;
    if (!ports_.input.USERSymbol(file, layer, static_cast<std::int16_t>(colour), false, true))
        vn::RefuseNothingGiven("The drawing was not placed; no drawing was inserted");
}

void DrawingPictures::SquareScreen() {
    if (ports_.host.squareScreen) ports_.host.squareScreen();
}

void RegisterDrawingPictureCommands(vn::CommandKeywordTable& table,
                                    std::shared_ptr<DrawingPictures> pictures) {
    const auto& p = pictures;
    RegisterEdit(table, "copysp", [p](const std::string&) { p->CopyCADToClip(); });
    RegisterEdit(table, "pastesp", [p](const std::string&) { p->PasteCliptoCAD(); });
    RegisterEdit(table, "cadvn5", [p](const std::string&) { p->InsertProjectDrawing(); });
    RegisterEdit(table, "squarescreen", [p](const std::string&) { p->SquareScreen(); });
}

} // namespace cad
