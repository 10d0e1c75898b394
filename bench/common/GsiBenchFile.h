#pragma once
// The generated GSI-16 survey the import benchmarks read: set-ups every 50
// shots, two control shots each, coded kerb strings and trees.
#include <cstdio>
#include <fstream>
#include <string>

namespace vn::bench {

constexpr int kGsiShotsPerSetup = 50;

inline std::string GsiWord(int label, char unit, long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d...%c%c%016lld", label, unit, value < 0 ? '-' : '+',
                  value < 0 ? -value : value);
    return text;
}

inline std::string GsiTextWord(int label, const std::string& value) {
    return (label < 10 ? "0" : "") + std::to_string(label) + "....+" + std::string(16 - value.size(), '0') +
           value;
}

inline void GsiShot(std::string& out, const std::string& point, const std::string& code, int n) {
    out += "*" + GsiTextWord(11, point) + " " + GsiTextWord(71, code) + " " + GsiWord(87, '0', 1300) + " " +
           GsiWord(21, '4', (n * 7919L) % 36000000) + " " + GsiWord(22, '4', 8930000 + n % 1000) + " " +
           GsiWord(31, '0', 5000 + n % 40000) + "\r\n";
}

// A GSI-16 file of the given number of lines; with a repeat, the same shots
// over and over (a job appended to itself), their points and set-ups named alike.
// Written a block at a time: the process that writes it stays small.
inline void WriteGsi(const std::string& path, int lines, int repeat = 0) {
    std::ofstream file(path, std::ios::binary);
    std::string out;
    int written = 0, setup = 1, point = 1000;
    auto name = [&](int n, int first, int period) { return repeat ? first + (n - first) % period : n; };
    while (written < lines) {
        const int station = name(setup, 1, 3);
        out += GsiTextWord(11, "S" + std::to_string(station)) + " " + GsiWord(84, '0', 0) + " " +
               GsiWord(85, '0', 0) + " " + GsiWord(86, '0', 0) + " " + GsiWord(88, '0', 1500) + "\r\n";
        GsiShot(out, "S" + std::to_string(station - 1), "STN", station);
        GsiShot(out, "S" + std::to_string(station + 1), "STN", station + 1);
        written += 3;
        for (int s = 0; s < kGsiShotsPerSetup && written < lines; ++s, ++written, ++point)
            GsiShot(out, std::to_string(name(point, 1000, repeat)),
                    s % 5 == 4 ? "TREE" : "KB" + std::to_string(station % 9 + 1), name(point, 1000, repeat));
        ++setup;
        if (out.size() > (1 << 20)) file << out, out.clear();
    }
    file << out;
}

} // namespace vn::bench
