#pragma once
// The undo bracket the dispatcher opens and closes around every command: the
// undo framework implements it; without one commands run unbracketed.
#include <string>

class CommandUndoBracket {
public:
    virtual ~CommandUndoBracket() = default;
    virtual void BeginCommandUndo(const std::string& keyword) = 0;
    virtual void EndCommandUndo(const std::string& keyword) = 0;
    // The command was refused before it changed anything (the user was told
    // why): what it would have cleared stays.
    virtual void RefusedCommandUndo(const std::string& keyword) { EndCommandUndo(keyword); }
};
