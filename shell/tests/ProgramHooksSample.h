#pragma once
// A sample header for ProgramHooksTest: the hook reader's cases (not compiled).
#include <functional>
#include <string>

class Other {
public:
    std::function<void()> notSample;
};

class Sample final : public Other {
public:
    std::function<void()> plain;
    // Optional: nothing happens without it.
    std::function<int(int, int)> above;
    std::function<std::string(const std::string&)> trailing; // optional
    std::function<void()> first, second;
    // A declaration over two lines, as longer ones are written.
    // clang-format off
    std::function<void(const std::vector<std::string>& names, const std::string& current)>
        multiLine;
    // clang-format on
    void Run(const std::function<void()>& parameter);
    void Body() {
        std::function<void()> local = [] {};
        local();
    }
    // A word like "optionally" is no mark.
    int count = 0;
};
