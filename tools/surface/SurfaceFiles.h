#pragma once
// Small helpers of the surface tools for the model files and the texts the
// surface control writes.
#include <string>
#include <vector>

class CadEntitiesPort;

namespace vn::surface {

// Model file names in the work folder.
std::string WorkFile(const std::string& name);
// The path with its extension replaced ("SURFACE1.SRT", "TRI" -> "SURFACE1.TRI").
std::string WithExtension(const std::string& path, const std::string& extension);
// Comma field n (from 0) of a text, blanks around it trimmed; "" when there is none.
std::string CsvField(const std::string& text, int n);
// A file that exists and holds bytes.
bool HasData(const std::string& path);
// A polyline's vertices (a closed one repeats its first at the end); none
// for a handle that is no polyline.
std::vector<std::vector<double>> PolylineVertices(CadEntitiesPort& cad, const std::string& handle);

} // namespace vn::surface
