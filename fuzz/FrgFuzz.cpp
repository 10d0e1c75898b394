// The FRG road design reader: a design or an error naming where the text is wrong.
#include "FuzzSupport.h"
#include "alignor/FrgReader.h"

#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = ROADSLib::ParseFrg(std::string_view(reinterpret_cast<const char*>(data), size));
    if (const auto* error = std::get_if<ROADSLib::FrgError>(&parsed))
        fuzz::Check(!ROADSLib::DescribeFrgError("design.frg", *error).empty(),
                    "an FRG error without a description");
    return 0;
}
