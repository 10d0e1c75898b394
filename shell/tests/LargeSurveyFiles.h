#pragma once
// Large inputs for the tests of long work, written into the started program's
// folder: their sizes are the tests' own.
#include "ShellFixture.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"

#include <string>

namespace vn::test {

// Coded shots in a coordinate file: kerb strings and trees, 200 to a row.
inline std::string WriteCodedShots(StartedProgram& p, int rows, const std::string& name) {
    std::string csv;
    for (int i = 0; i < rows; ++i)
        csv += std::to_string(i + 1) + "," + std::to_string(i % 200) + ".000," + std::to_string(i / 200) +
               ".000,10.000," + (i % 5 == 4 ? "TREE" : "KB" + std::to_string(i / 400 % 9 + 1)) + "\r\n";
    return p.write(name, csv);
}

// A job of a straight traverse: each set-up observes the stations before and
// after it (50 m apart along the easting) and `shotsEach` coded shots.
inline std::string WriteTraverseJob(StartedProgram& p, int setups, int shotsEach, const std::string& name) {
    std::string job;
    auto observe = [&job](const std::string& label, const std::string& point, const char* angle,
                          const char* distance) {
        job += label + "=" + point + "\r\n4=" + (label == "62" ? "STN" : "KB1") +
               "\r\n6=1.500\r\n7=" + angle + "\r\n8=90.0000\r\n9=" + distance + "\r\n";
    };
    for (int i = 0; i < setups; ++i) {
        job += "2=T" + std::to_string(i) + "\r\n3=1.450\r\n";
        if (i > 0) observe("62", "T" + std::to_string(i - 1), "270.0000", "50.000");
        if (i + 1 < setups) observe("62", "T" + std::to_string(i + 1), "90.0000", "50.000");
        for (int shot = 0; shot < shotsEach; ++shot)
            observe("5", std::to_string(i * shotsEach + shot + 1), shot % 2 ? "45.0000" : "135.0000",
                    "10.000");
    }
    return p.write(name, job);
}

// Lines 1.5 long, `perRow` to a row 2 apart, saved as a DXF in the folder.
inline std::string WriteLinesDxf(StartedProgram& p, int lines, int perRow, const std::string& name) {
    cadengine::Document doc;
    doc.Journal().SetRecording(false);
    for (int i = 0; i < lines; ++i) {
        auto line = doc.NewEntity<cadengine::LineEntity>();
        line->start = {(i % perRow) * 2.0, (i / perRow) * 2.0, 0},
        line->end = {(i % perRow) * 2.0 + 1.5, (i / perRow) * 2.0, 0};
        doc.Add(std::move(line));
    }
    const std::string path = p.folder.root() + "/" + name;
    cadengine::SaveDrawing(doc, path);
    return path;
}

} // namespace vn::test
