// Station files: read whole or refused with an error naming the file and line;
// every station read has a point id and three numeric coordinates.
#include "FuzzSupport.h"
#include "QuietSetup.h"
#include "core/VbNumber.h"
#include "survey/StationFiles.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietProgram();
    try {
        for (const StationLine& station :
             ReadStationLines("control.stn", std::string(fuzz::Bytes(data, size)))) {
            fuzz::Check(!station.id.empty(), "a station read without a point id");
            fuzz::Check(station.lineNumber >= 1, "a station read without its line");
            for (const std::string* value : {&station.x, &station.y, &station.z})
                fuzz::Check(vb::ParseNumber(*value).has_value(),
                            "a station read with a coordinate that is no number");
        }
    } catch (const std::runtime_error& refused) {
        fuzz::Check(std::string(refused.what()).starts_with("control.stn, line "),
                    "a refused station file is not named with its line");
    }
    return 0;
}
