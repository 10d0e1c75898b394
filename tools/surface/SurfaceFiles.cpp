#include "SurfaceFiles.h"

#include "core/hosts/CadEntitiesPort.h"

#include <algorithm>

#include "core/AppGlobals.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "platform/profile/FileContents.h"

namespace vn::surface {

std::string WorkFile(const std::string& name) {
    return App().strWorkFolder + "/" + name;
}

namespace {
constexpr const char* kSecondSurfaceSource = "SURFACE2.SRC";
}

void RememberSecondSurface(const std::string& source) {
    App().ProjectSettings.ModelSettings.strBoundary = source;
    // A work file: a failed write only loses the name for a later session.
    Qivutils::ReplaceFileContents(WorkFile(kSecondSurfaceSource), source);
}

std::string SecondSurfaceSource() {
    const std::string& source = App().ProjectSettings.ModelSettings.strBoundary;
    if (!source.empty()) return source;
    return vn::files::ReadWholeFile(WorkFile(kSecondSurfaceSource)).value_or(std::string());
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    const bool has = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has ? path.substr(0, dot) : path) + "." + extension;
}

std::string CsvField(const std::string& text, int n) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        start = text.find(',', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    return vb::Trim(text.substr(start, text.find(',', start) - start));
}

bool HasData(const std::string& path) {
    return !path.empty() && Qivutils::GetFileLen(path) > 0;
}

std::vector<std::vector<double>> PolylineVertices(CadEntitiesPort& cad, const std::string& handle) {
    std::vector<std::vector<double>> vertices;
    const std::int32_t count = cad.GetPolyListByHandle(handle, vertices);
    vertices.resize(static_cast<size_t>(std::max(count, 0)));
    std::erase_if(vertices, [](const std::vector<double>& v) { return v.size() < 2; });
    return vertices;
}

} // namespace vn::surface
