#pragma once
// What the survey benchmarks share: a quiet program log, a library of 300 coded
// features, and the generated survey's codes (strings of 5 to 200 points with start
// and end codes, and a point feature holding 30% of the shots as spot levels).
#include <chrono>
#include <functional>
#include <random>
#include <string>

#include "core/AppGlobals.h"
#include "survey/frmLib.h"

namespace survey_bench {

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class SilentLog final : public vn::ProgramLog {
public:
    void WriteLog(std::string&) override {}
    void ShowErrorBox(const std::string&) override {}
};

// Features F0 (a point feature, code C0) to F300 (string features, codes C1..C300).
inline void MakeLibrary(frmLib& lib) {
    lib.CreateNewLibrary();
    lib.gridLib.SetTextMatrix(lib.Table().Find("STATION"), 2, "0");
    for (int f = 0; f < 301; ++f) {
        std::string name = "F" + std::to_string(f);
        int row = lib.FindSection(name).Row();
        lib.gridLib.SetTextMatrix(row, 2, f == 0 ? "0" : "1");
        lib.AddToSection(lib.FindSection(name), "C" + std::to_string(f));
    }
}

// Hands rows 1 to last their codes, drawn from `random`; returns the row after the last.
inline int GenerateCodes(int last, std::mt19937& random,
                         const std::function<void(int row, const std::string& code)>& shot) {
    int row = 1;
    while (row <= last) {
        if (random() % 10 < 3) { // spot levels of the point feature
            shot(row++, "C0");
            continue;
        }
        int feature = 1 + static_cast<int>(random() % 299);
        int number = 1 + static_cast<int>(random() % 9);
        int length = 5 + static_cast<int>(random() % 196);
        for (int p = 0; p < length && row <= last; ++p) {
            std::string text = "C" + std::to_string(feature) + std::to_string(number);
            if (p == 0) text += "+";
            if (p == length - 1) text += "-";
            shot(row++, text);
        }
    }
    return row;
}

} // namespace survey_bench
