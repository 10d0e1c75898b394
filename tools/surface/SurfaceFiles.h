#pragma once
// Small helpers of the surface tools for the model files and the texts the
// surface control writes.
#include <string>
#include <vector>

class CadEntitiesPort;

namespace vn::surface {

// Model file names in the work folder.
std::string WorkFile(const std::string& name);
// Records where the second surface came from ("Boundary", "FreeHand", ...):
// in the model settings and beside the second surface in the work folder, so
// the name outlives a reopen of the project.
void RememberSecondSurface(const std::string& source);
// Where the second surface came from: the model settings' record, or the one
// kept in the work folder when a reopen left the settings without it.
std::string SecondSurfaceSource();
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
