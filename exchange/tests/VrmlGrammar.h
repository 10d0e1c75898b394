#pragma once
// A strict reader of the VRML 2.0 subset the scene export writes, written from
// the VRML97 grammar (ISO/IEC 14772-1, clause 5 and the node reference of
// clause 6): the header line, nodes with their declared fields only, each
// field read by its declared type (SFNode, MFNode, SFString, MFString,
// SFFloat, MFFloat, SFBool, SFVec2f, SFVec3f, SFColor, SFRotation, MFVec3f,
// MFInt32). Commas count as blanks, "#" starts a comment. Anything else (an
// unknown node or field, a wrong count of numbers, unbalanced brackets) is
// refused with the line it stands on.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vrml_test {

struct Node {
    std::string type;
    std::map<std::string, std::vector<double>> numbers;                 // SF/MF numeric fields
    std::map<std::string, std::vector<std::string>> texts;              // strings and booleans
    std::map<std::string, std::vector<std::shared_ptr<Node>>> children; // SFNode and MFNode fields
};

// Parses the whole file; throws std::runtime_error naming the line of the fault.
std::vector<std::shared_ptr<Node>> ParseVrml(const std::string& text);

// Every node of the tree of that type, depth first.
std::vector<const Node*> NodesOfType(const std::vector<std::shared_ptr<Node>>& scene,
                                     const std::string& type);

} // namespace vrml_test
