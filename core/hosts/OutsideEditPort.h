#pragma once
// An edit the user makes outside any command: a survey-properties commit, a
// grid cell typed, an edit of a right-click menu. The program gives it an undo
// entry of its own, "Undo <caption>", and counts it as a change of the project,
// as it does a command; an edit that changed nothing leaves no entry. Run inside
// a running command, the edit belongs to that command. The host is optional:
// without it the edit just runs.
#include <functional>
#include <string>

class OutsideEditPort {
public:
    using Edit = std::function<void()>;
    std::function<void(const std::string& caption, const Edit& edit)> host;

    void operator()(const std::string& caption, const Edit& edit) const {
        if (host)
            host(caption, edit);
        else
            edit();
    }
};
