#include "DrawingRead.h"

#include "core/hosts/CadProgressPort.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/ReadProgress.h"

#include <algorithm>

namespace vn::shell {

std::vector<std::string> ReadDrawingWithProgress(CadProgressPort& bar, cadengine::Document& doc,
                                                 const std::string& path) {
    constexpr double kSteps = 1000.0;
    bar.ProgressBarMax(kSteps);
    struct EndBar {
        CadProgressPort& bar;
        ~EndBar() { bar.ProgressBarPercent(0); }
    } endBar{bar};
    const cadengine::ReadProgressListener listener(
        [&bar](double fraction) { bar.ProgressBarPercent(std::max(1.0, fraction * kSteps)); });
    std::vector<std::string> notes = cadengine::OpenDrawing(doc, path);
    bar.ProgressBarPercent(kSteps); // the whole file is read
    return notes;
}

} // namespace vn::shell
