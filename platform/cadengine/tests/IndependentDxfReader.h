#pragma once
// The independent DXF reader of the tests (ezdxf through tests/dxf_check.py, run
// by Debian's python3) and what it found in a file.
#include "platform/cadengine/Geometry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace cadengine::testing {

// What the independent reader (ezdxf, tests/dxf_check.py) found in a DXF file.
struct IndependentReading {
    int errors = -1;
    int fixes = -1;
    std::vector<std::string> errorTexts;
    int insunits = -1;
    std::set<std::string> classes;
    std::vector<int> lwpolylineFlags;
    int tableXData = -1;
    std::map<std::string, int> counts;    // "TYPE LAYER"
    std::map<std::string, Point3> firsts; // by handle
    std::map<std::string, int> blocks;
    std::map<std::string, int> paper;                           // "LAYOUT TYPE"
    std::map<std::string, Point3> worlds;                       // "world": first points in world coordinates
    std::map<std::string, std::vector<double>> bulges;          // by polyline handle, as seen from above
    std::map<std::string, std::vector<std::string>> attributes; // "TAG VALUE X Y Z" by insert handle
    std::map<std::string, std::pair<int, int>> layers;          // flags and colour by layer name
    std::map<std::string, std::vector<double>>
        widths; // by LWPOLYLINE handle: constant, then start/end per vertex
    std::map<std::string, std::vector<Point3>> curves; // by circle or arc handle: world points on it
    // by HATCH handle: "PATTERN SOLID LINES PATHS SOURCE SCALE ANGLE"
    std::map<std::string, std::string> hatches;
};

namespace fs = std::filesystem;

// mode "audit" reads the file, "make" writes it first (as the release given),
// "world" gives world points, bulges and attributes.
inline IndependentReading RunIndependentReader(const std::string& mode, const std::string& path,
                                               const std::string& release = "") {
    // The source tree comes from the environment ctest sets; __FILE__ may be relative
    // to a build folder when the compiler cache rewrites paths.
    const char* source = std::getenv("VN_SOURCE_DIR");
    const fs::path folder =
        source ? fs::path(source) / "platform/cadengine/tests" : fs::path(__FILE__).parent_path();
    const std::string script = (folder / "dxf_check.py").string();
    const std::string command =
        "/usr/bin/python3 '" + script + "' " + mode + " '" + path + "' " + release + " 2>&1";
    IndependentReading reading;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return reading;
    std::string output;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string fact;
        in >> fact;
        if (fact == "errors")
            in >> reading.errors;
        else if (fact == "fixes")
            in >> reading.fixes;
        else if (fact == "error")
            reading.errorTexts.push_back(line);
        else if (fact == "insunits")
            in >> reading.insunits;
        else if (fact == "class") {
            std::string name;
            in >> name;
            reading.classes.insert(name);
        } else if (fact == "lwflags")
            reading.lwpolylineFlags.push_back(0), in >> reading.lwpolylineFlags.back();
        else if (fact == "tablexdata")
            in >> reading.tableXData;
        else if (fact == "count") {
            std::string type, layer;
            int n = 0;
            in >> type >> layer >> n;
            reading.counts[type + " " + layer] = n;
        } else if (fact == "first") {
            std::string handle;
            Point3 p;
            in >> handle >> p.x >> p.y >> p.z;
            reading.firsts[handle] = p;
        } else if (fact == "paper") {
            std::string layout, type;
            in >> layout >> type;
            in >> reading.paper[layout + " " + type];
        } else if (fact == "world") {
            std::string handle;
            Point3 p;
            in >> handle >> p.x >> p.y >> p.z;
            reading.worlds[handle] = p;
        } else if (fact == "bulge") {
            std::string handle;
            double b = 0;
            in >> handle >> b;
            reading.bulges[handle].push_back(b);
        } else if (fact == "attrib") {
            std::string handle, rest;
            in >> handle;
            std::getline(in >> std::ws, rest);
            reading.attributes[handle].push_back(rest);
        } else if (fact == "layer") {
            std::string name;
            int flags = 0, colour = 0;
            in >> name >> flags >> colour;
            reading.layers[name] = {flags, colour};
        } else if (fact == "widths") {
            std::string handle;
            in >> handle;
            for (double w; in >> w;) reading.widths[handle].push_back(w);
        } else if (fact == "hatch") {
            std::string handle, rest;
            in >> handle;
            std::getline(in >> std::ws, rest);
            reading.hatches[handle] = rest;
        } else if (fact == "curve") {
            std::string handle;
            Point3 p;
            in >> handle >> p.x >> p.y >> p.z;
            reading.curves[handle].push_back(p);
        } else if (fact == "block") {
            std::string name;
            in >> name;
            in >> reading.blocks[name];
        }
    }
    return reading;
}

} // namespace cadengine::testing
