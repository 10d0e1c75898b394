#pragma once
// The fixture of the query tests: a control connected to a recording message box,
// a scratch folder, and the model's report read back as lines.
#include <sstream>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "TesselFixtures.h"
#include "tessel/CTesselCtrl.h"
#include "tessel/ModelState.h"

namespace tessel_test {

class QueryTest : public TesselTest {
protected:
    void SetUp() override {
        TesselTest::SetUp();
        TESSELLib::Model().host = nullptr; // the control connects itself for each call
        control.SetMessageBox([this](const std::string& text) {
            messages.push_back(text);
            return true;
        });
    }

    // Writes the model as "<folder>/<name>" and returns its triangle file's path.
    std::string Write(const std::string& name, const FixtureModel& model) {
        return WriteModel(PathOf(name), model);
    }

    // The report's lines without their CR LF ends.
    std::vector<std::string> Report(const std::string& name) const {
        std::istringstream in(ReadBytes(PathOf(name) + ".RPT"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    TESSELLib::CTesselCtrl control;
    std::vector<std::string> messages;
};

} // namespace tessel_test
