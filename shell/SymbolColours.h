#pragma once
// "updatesymcolours <folder>,<from>,<to>": every symbol drawing (".VDF", any
// case) in the folder and, after them, in each of its sub-folders, gets every
// entity of colour index <from> recoloured to <to> and is saved under its own
// name. A drawing that cannot be read is named in the feedback and left as it was.
#include <functional>
#include <string>

namespace vn::shell {

struct SymbolRecolouring {
    int drawings = 0; // symbol drawings saved
    int entities = 0; // entities recoloured
};

SymbolRecolouring UpdateSymbolColours(const std::string& folder, int from, int to,
                                      const std::function<void(const std::string&)>& feedback);

// Reads the argument's three comma fields and runs UpdateSymbolColours; a
// missing folder or a colour that is not a whole number from 0 to 256 is
// refused (vn::RefuseInput), nothing changed.
void ChangeSymbolColours(const std::string& argument,
                         const std::function<void(const std::string&)>& feedback);

} // namespace vn::shell
