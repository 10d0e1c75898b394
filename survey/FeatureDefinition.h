#pragma once
// One parsed field code merged with its feature library entries: the record the
// field-code parser fills and the feature-tree build reads. 23 fields in their
// fixed order. Number fields are 16-bit as the library cells that feed them.
#include <cstdint>
#include <string>

struct FeatureDefinition {
    std::string Name;          // feature name (or the name an unrecognised code gives)
    std::string Description;   // description of the feature (or of the global codes' section)
    std::string FeatureType;   // "0" point, "1" string, "2" area, "" not determined
    std::int16_t NoText = 0;   // -1: no annotation
    std::int16_t DTM = 0;      // DTM state
    std::int16_t BRK = 0;      // breakline state
    std::int16_t Curve = 0;    // 0 none, 1 Curve, 2 Gap, 3 DiscCurve, 4 DiscSt
    std::int16_t StartEnd = 0; // 0 none, 1 Start, 2 End, 3 Close, 4 Square Close
    std::int16_t Method = 0;   // generation method 0 to 19
    std::string Visualisation; // the feature's visualisation table text
    std::string Dim1;
    std::string Dim2;
    std::string Dim3;
    std::string Text;                 // free text (the rest of the line for method 19)
    std::string ExtraAttributes;      // attribute text carried from the raw row
    std::string UserAttributes;       // further words of the line, each after one blank
    std::string StringNumber;         // string number (digits, or any text in the alpha style)
    std::int16_t CalcLevel = 0;       // calculated-level choice, 0 also when none is set
    double ADJIO = 0;                 // in/out offset of the point
    double ADJLR = 0;                 // left/right offset of the point
    std::string Warnings;             // parser warnings, each starting with ","
    std::string InitialAttributes;    // attribute text the point's attribute line starts with
    std::int16_t DimsFromLibrary = 0; // -1 after a library entry gave the dimensions, 0 after the line did

    bool operator==(const FeatureDefinition&) const = default;
};

namespace VN5 {
// Clears the record before a parse: texts empty and numbers 0, except
// UserAttributes and DimsFromLibrary, which keep their values.
void ResetFeature(FeatureDefinition& record);
} // namespace VN5
