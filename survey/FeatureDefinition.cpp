#include "FeatureDefinition.h"

#include "core/VnError.h"

namespace VN5 {

void ResetFeature(FeatureDefinition& record) {
    vn::Guarded("ResetFeature", 1538, [&] {
        // Cleared in place, so that the texts keep their buffers from parse to parse.
        for (std::string* text :
             {&record.Name, &record.Description, &record.FeatureType, &record.Visualisation, &record.Dim1,
              &record.Dim2, &record.Dim3, &record.Text, &record.ExtraAttributes, &record.StringNumber,
              &record.Warnings, &record.InitialAttributes})
            text->clear();
        for (std::int16_t* number : {&record.NoText, &record.DTM, &record.BRK, &record.Curve,
                                     &record.StartEnd, &record.Method, &record.CalcLevel})
            *number = 0;
        record.ADJIO = 0;
        record.ADJLR = 0;
    });
}

} // namespace VN5
