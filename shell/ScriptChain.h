#pragma once
// The command scripts running inside each other, outermost first. A script may
// run another one ("rs"), itself included, but only down to kMaxDepth scripts:
// each nesting is a dispatch inside a dispatch, and a script that runs itself
// would otherwise nest until the stack runs out. A script past that depth is
// refused naming the chain, and the scripts of the chain stop after the line
// that ran it, so that a script running itself twice does not start again
// from every level.
#include <string>
#include <vector>

namespace vn::shell {

class ScriptChain {
public:
    static constexpr std::size_t kMaxDepth = 16;

    // Why the script may not start ("" when it may): the chain is full. The
    // chain stops: no script of it runs another line.
    std::string Refuse(const std::string& script) {
        if (scripts_.size() < kMaxDepth) return {};
        stopping_ = true;
        std::string chain;
        for (const std::string& running : scripts_) chain += running + " > ";
        return "Scripts are run inside each other at most " + std::to_string(kMaxDepth) +
               " deep; the script " + script + " was not run: " + chain + script +
               ". The scripts of the chain stop here.";
    }
    // True once a script of the chain was refused: the running scripts end.
    bool Stopping() const { return stopping_; }

    // A script of the chain for the time it runs.
    class Running {
    public:
        Running(ScriptChain& chain, const std::string& script) : chain_(chain) {
            chain_.scripts_.push_back(script);
        }
        ~Running() {
            chain_.scripts_.pop_back();
            if (chain_.scripts_.empty()) chain_.stopping_ = false; // the next script starts afresh
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        ScriptChain& chain_;
    };

private:
    std::vector<std::string> scripts_;
    bool stopping_ = false;
};

} // namespace vn::shell
