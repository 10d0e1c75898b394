/*
 * Tells whether a converted job holds survey data by scanning its lines until one both carries a
 * value and is not mere information. An unreadable file yields no lines and so counts as empty.
 */
#include "JobObservations.h"

#include <fstream>

namespace rawconv {

bool CarriesValue(const std::string& line) {
    const std::size_t last = line.find_last_not_of(" \t\r");
    if (last == std::string::npos) return false;
    return line[last] != '=';
}

bool IsJobInformation(const std::string& line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    const std::string label = line.substr(0, equals);
    if (label.empty() || label.find_first_not_of("0123456789") != std::string::npos) return false;
    // The label is known to be digits only, so stoi has a number to read, and four digits cannot
    // overflow an int.
    const int number = std::stoi(label.substr(0, 4));
    return number == 0 || (number >= 50 && number <= 59) || number == 99 || number == 4;
}

bool JobHoldsAnObservation(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    while (std::getline(file, line))
        if (CarriesValue(line) && !IsJobInformation(line)) return true;
    return false;
}

} // namespace rawconv
