#include "frmReprocess.h"

#include "ReprocessStages.h"

namespace drawing {

void frmReprocess::Configure(int mode, int selectedFeatureRows) {
    if (mode == 1) chkReCoord = true, source = Source::Features;
    if (mode == 2) chkReCoord = true, source = Source::Raw;
    if (mode == 3) source = Source::Features;
    if (selectedFeatureRows > 1) chkSelected = true, source = Source::Features;
    option4 = chkReCoord;
    option1 = chkNew;
    option5 = source == Source::Raw;
}

void frmReprocess::ChooseNewDrawing() {
    option1 = true;
    chkSelected = false;
}

bool frmReprocess::Next() {
    if (question == 1) {
        chkNew = option1;
        question = 2;
        return false;
    }
    if (question == 2) {
        chkReCoord = option4;
        question = 3;
        return false;
    }
    source = option5 ? Source::Raw : Source::Features;
    return true;
}

void frmReprocess::Back() {
    if (question > 1) --question;
}

std::int32_t frmReprocess::Stages() const {
    const bool raw = source == Source::Raw;
    std::int32_t stages = raw ? (chkReCoord ? 14 : 12) : (chkReCoord ? RecoordinateShots : 0);
    if (source == Source::Features) stages += RedrawAll;
    if (source == Source::Elevation) stages += AsElevation;
    if (chkNew) stages += NewDrawing;
    if (chkSelected) stages += SelectedOnly;
    return stages;
}

std::string frmReprocess::CommandLine() const {
    return "reprocess " + std::to_string(Stages()) + (chkSelected ? " selected" : "");
}

} // namespace drawing
