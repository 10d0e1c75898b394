#pragma once
// The outside data-transfer engine's library object, through which the feature
// library is sent to a field controller: the calls the export makes, in the
// order it makes them. No such engine exists on Linux, so the library window's
// factory gives none and its "Export TSC" button stays hidden; a failing call
// throws, and the export reports "Error Sending:" with the failure's text.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The attributes a visualisation text asks the field controller for: ",Type:Name,"
// for each "$Name$" token, the type "Numeric" for "$Name,d$" and the names the
// generation methods measure, "Text" for "$pcode$", defaultType otherwise.
std::string MakeAttributeList(const std::string& text, const std::string& defaultType);

class FieldControllerLibrary {
public:
    virtual ~FieldControllerLibrary() = default;
    // Opens the engine for the window and the data root; false when it cannot.
    virtual bool Open(std::intptr_t windowHandle, const std::string& dataRoot) = 0;
    // The engine's version a.b.c.d; false when it cannot tell.
    virtual bool Version(std::int32_t& a, std::int32_t& b, std::int32_t& c, std::int32_t& d) = 0;
    virtual void SetLibraryName(const std::string& name) = 0;
    virtual void AddFieldCode(const std::string& code) = 0;
    // Describes the code added last.
    virtual void SetFieldCodeDescription(const std::string& description) = 0;
    virtual void AddNumericAttribute(const std::string& name, const std::string& defaultValue, double minimum,
                                     double maximum, double step, int decimals, int flags) = 0;
    virtual void AddTextAttribute(const std::string& name, const std::string& defaultValue, int maxLength,
                                  int flags) = 0;
    virtual void BuildStructure() = 0;
    virtual void Upload() = 0;
};

// Makes an engine object; null when no engine is installed.
using FieldControllerFactory = std::function<std::unique_ptr<FieldControllerLibrary>()>;
