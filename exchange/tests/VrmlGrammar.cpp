/*
 * Reads VRML 2.0 text into a tree of nodes and throws a std::runtime_error naming the line at the
 * first thing that does not fit. ParseVrml gives the text to a Reader, which cuts it into tokens
 * at one moving position. ReadNode looks up each node and field in a table, and the Kind found
 * there tells ReadValue how many values to take and where in the node to store them; nested nodes
 * are read by recursion. NodesOfType then searches the finished tree.
 */
#include "VrmlGrammar.h"

#include <cctype>
#include <charconv>
#include <set>

namespace vrml_test {

namespace {

// SF kinds hold one value and MF kinds a list. A new kind needs its own case in ReadValue.
enum class Kind {
    SFNode,
    MFNode,
    SFString,
    MFString,
    SFFloat,
    MFFloat,
    SFBool,
    SFVec2f,
    SFVec3f,
    MFVec3f,
    SFRotation,
    MFInt32
};

// The nodes and fields the reader accepts. Others are refused even where VRML itself has them,
// Group for example, so a new node or field in the exported scene has to be entered here first.
const std::map<std::string, std::map<std::string, Kind>>& NodeFields() {
    // Built once and shared. ReadNode compares iterators from separate calls, which is valid
    // because each call returns the same map.
    static const std::map<std::string, std::map<std::string, Kind>> fields{
        {"WorldInfo", {{"title", Kind::SFString}, {"info", Kind::MFString}}},
        {"NavigationInfo",
         {{"avatarSize", Kind::MFFloat},
          {"headlight", Kind::SFBool},
          {"type", Kind::MFString},
          {"speed", Kind::SFFloat}}},
        {"Viewpoint",
         {{"position", Kind::SFVec3f}, {"orientation", Kind::SFRotation}, {"description", Kind::SFString}}},
        {"Shape", {{"appearance", Kind::SFNode}, {"geometry", Kind::SFNode}}},
        {"Appearance",
         {{"material", Kind::SFNode}, {"texture", Kind::SFNode}, {"textureTransform", Kind::SFNode}}},
        {"ImageTexture", {{"url", Kind::MFString}}},
        {"TextureTransform", {{"scale", Kind::SFVec2f}}},
        {"Material",
         {{"ambientIntensity", Kind::SFFloat},
          {"diffuseColor", Kind::SFVec3f},
          {"specularColor", Kind::SFVec3f},
          {"emissiveColor", Kind::SFVec3f},
          {"shininess", Kind::SFFloat},
          {"transparency", Kind::SFFloat}}},
        {"IndexedFaceSet", {{"coord", Kind::SFNode}, {"coordIndex", Kind::MFInt32}, {"solid", Kind::SFBool}}},
        {"Coordinate", {{"point", Kind::MFVec3f}}},
        {"Transform",
         {{"translation", Kind::SFVec3f},
          {"scale", Kind::SFVec3f},
          {"rotation", Kind::SFRotation},
          {"children", Kind::MFNode}}},
        {"Inline", {{"url", Kind::MFString}}},
    };
    return fields;
}

class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    std::vector<std::shared_ptr<Node>> Scene() {
        // The header has to stand at the very start of the text. The position is not moved past
        // it, since it begins with # and is then skipped like a comment.
        if (text_.rfind("#VRML V2.0 utf8", 0) != 0) Fail("the header \"#VRML V2.0 utf8\" is missing");
        std::vector<std::shared_ptr<Node>> nodes;
        while (!Peek().empty()) nodes.push_back(ReadNode());
        return nodes;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        int line = 1;
        for (size_t i = 0; i < at_ && i < text_.size(); ++i) line += text_[i] == '\n';
        throw std::runtime_error("line " + std::to_string(line) + ": " + what);
    }
    void SkipBlanks() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            // A # reaches this point outside quoted strings alone, because Next takes a string in
            // one piece. Commas count as blanks, as the grammar has it.
            if (c == '#') {
                while (at_ < text_.size() && text_[at_] != '\n') ++at_;
            } else if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
                ++at_;
            } else {
                return;
            }
        }
    }
    // Looks at the next token and puts the position back. At the end of the text the token is
    // empty, which is how Scene knows that it is done.
    std::string Peek() {
        const size_t keep = at_;
        std::string token = Next();
        at_ = keep;
        return token;
    }
    // A bracket, a quoted string (with its quotes) or a word.
    std::string Next() {
        SkipBlanks();
        if (at_ >= text_.size()) return "";
        const char c = text_[at_];
        if (c == '{' || c == '}' || c == '[' || c == ']') return std::string(1, text_[at_++]);
        if (c == '"') {
            const size_t end = text_.find('"', at_ + 1);
            if (end == std::string::npos) Fail("a string is not closed");
            std::string token = text_.substr(at_, end + 1 - at_);
            at_ = end + 1;
            return token;
        }
        // The character here is no blank, bracket, quote or comment sign, so a word has at least
        // one character and an empty token can stand for the end of the text.
        const size_t start = at_;
        while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])) &&
               std::string("{}[]\",#").find(text_[at_]) == std::string::npos)
            ++at_;
        return text_.substr(start, at_ - start);
    }
    void Expect(const std::string& token) {
        if (const std::string got = Next(); got != token)
            Fail("\"" + token + "\" expected, \"" + got + "\" found");
    }
    double Number() {
        const std::string token = Next();
        double value = 0;
        // A leading "." is allowed by the grammar; from_chars wants a digit first.
        std::string digits = token;
        if (!digits.empty() && digits[0] == '.') digits = "0" + digits;
        // Turns "-.5" into "-0.5", as the line above turns ".5" into "0.5". The token itself stays
        // unchanged for the error message.
        if (digits.size() > 1 && digits[0] == '-' && digits[1] == '.') digits.insert(1, "0");
        auto [ptr, failed] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The number has to fill the whole token: "12abc" stops after the 12 and is refused.
        if (failed != std::errc() || ptr != digits.data() + digits.size())
            Fail("\"" + token + "\" is no number");
        return value;
    }
    std::string String() {
        const std::string token = Next();
        // Next returns quoted strings with both quotes on, so the first character tells a string
        // from a word.
        if (token.size() < 2 || token.front() != '"') Fail("a string expected, \"" + token + "\" found");
        return token.substr(1, token.size() - 2);
    }
    std::shared_ptr<Node> ReadNode() {
        auto node = std::make_shared<Node>();
        node->type = Next();
        const auto known = NodeFields().find(node->type);
        if (known == NodeFields().end()) Fail("unknown node \"" + node->type + "\"");
        Expect("{");
        // Text that ends within a node does not loop for ever: the empty token is no known field
        // and fails.
        for (std::string field = Next(); field != "}"; field = Next()) {
            const auto kind = known->second.find(field);
            if (kind == known->second.end()) Fail("no field \"" + field + "\" in " + node->type);
            ReadValue(*node, field, kind->second);
        }
        return node;
    }
    void ReadNumbers(Node& node, const std::string& field, int count) {
        // A wrong count shows by itself. With too few numbers the next field name is no number;
        // with too many the surplus one is taken for a field name and refused by ReadNode.
        for (int i = 0; i < count; ++i) node.numbers[field].push_back(Number());
    }
    // A bracketed list (or one value) of groups of count numbers.
    void ReadNumberList(Node& node, const std::string& field, int count) {
        node.numbers[field]; // an empty list is still there
        ReadMultiple([&] { ReadNumbers(node, field, count); });
    }
    // An MF field: one value, or any number of them in brackets.
    template <class ReadOne> void ReadMultiple(ReadOne readOne) {
        // Each call of readOne takes a whole group. For points, "[1 2 3 4]" reads one group, then
        // 4, and fails at the bracket where a number is due.
        if (Peek() != "[") return readOne();
        Next();
        while (Peek() != "]") {
            if (Peek().empty()) Fail("\"]\" missing");
            readOne();
        }
        Next();
    }
    void ReadValue(Node& node, const std::string& field, Kind kind) {
        switch (kind) {
        case Kind::SFNode:
            // NULL leaves no entry in children, so such a field looks the same as one that was not
            // given.
            if (Peek() == "NULL")
                Next();
            else
                node.children[field].push_back(ReadNode());
            return;
        case Kind::MFNode:
            return ReadMultiple([&] { node.children[field].push_back(ReadNode()); });
        case Kind::SFString:
            node.texts[field].push_back(String());
            return;
        case Kind::MFString:
            return ReadMultiple([&] { node.texts[field].push_back(String()); });
        case Kind::SFBool: {
            const std::string value = Next();
            if (value != "TRUE" && value != "FALSE") Fail("TRUE or FALSE expected, \"" + value + "\" found");
            node.texts[field].push_back(value);
            return;
        }
        case Kind::SFFloat:
            return ReadNumbers(node, field, 1);
        case Kind::MFFloat:
            return ReadNumberList(node, field, 1);
        case Kind::SFVec2f:
            return ReadNumbers(node, field, 2);
        case Kind::SFVec3f:
            return ReadNumbers(node, field, 3);
        case Kind::SFRotation:
            return ReadNumbers(node, field, 4);
        case Kind::MFVec3f:
            return ReadNumberList(node, field, 3);
        case Kind::MFInt32: {
            ReadNumberList(node, field, 1);
            // Indices are read as doubles like the other numbers, so whole values are checked for
            // afterwards. The closing -1 is kept as -1.0, the value the tests count.
            for (double v : node.numbers[field])
                if (v != static_cast<long>(v)) Fail("an index that is not whole in " + field);
            return;
        }
        }
    }

    // A reference and no copy: the text has to outlive the Reader, which it does within ParseVrml.
    const std::string& text_;
    size_t at_ = 0;
};

// Adds a node before its children, so matches at the top level keep their order in the file. The
// tests rely on this to pair the n-th material with the n-th point list.
void Collect(const std::shared_ptr<Node>& node, const std::string& type, std::vector<const Node*>& found) {
    if (node->type == type) found.push_back(node.get());
    for (const auto& [field, nodes] : node->children)
        for (const auto& child : nodes) Collect(child, type, found);
}

} // namespace

std::vector<std::shared_ptr<Node>> ParseVrml(const std::string& text) {
    return Reader(text).Scene();
}

// The pointers belong to the scene and dangle once it is gone, so the result of ParseVrml has to
// be kept in a variable while they are used. No match gives an empty list.
std::vector<const Node*> NodesOfType(const std::vector<std::shared_ptr<Node>>& scene,
                                     const std::string& type) {
    std::vector<const Node*> found;
    for (const auto& node : scene) Collect(node, type, found);
    return found;
}

} // namespace vrml_test
