#include "JobObservations.h"

#include <fstream>

namespace rawconv {

bool CarriesValue(const std::string& line) {
    const std::size_t last = line.find_last_not_of(" \t\r");
    if (last == std::string::npos) return false;
    return line[last] != '=';
}

bool JobHoldsAnObservation(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    while (std::getline(file, line))
        if (CarriesValue(line)) return true;
    return false;
}

} // namespace rawconv
