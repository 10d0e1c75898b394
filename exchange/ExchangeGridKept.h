#pragma once

#include "core/QivFiles.h"

#include <filesystem>
#include <string>

namespace vn::exchange {

// The exchange grid is a member of the project: a file that fails to import
// leaves it as it was. The one already there is moved aside for the import and
// put back unless Drop is called (the import came in).
class ExchangeGridKept {
public:
    explicit ExchangeGridKept(const std::string& exchange)
        : exchange_(Qivutils::NativePath(exchange)), aside_(exchange_ + "~BAK") {
        std::error_code ec;
        std::filesystem::remove(aside_, ec);
        had_ = std::filesystem::is_regular_file(exchange_, ec);
        if (had_) std::filesystem::rename(exchange_, aside_, ec);
        had_ = had_ && !ec;
        if (!had_) std::filesystem::remove(exchange_, ec);
    }
    ExchangeGridKept(const ExchangeGridKept&) = delete;
    ExchangeGridKept& operator=(const ExchangeGridKept&) = delete;
    ~ExchangeGridKept() {
        std::error_code ec;
        if (dropped_) {
            std::filesystem::remove(aside_, ec);
            return;
        }
        std::filesystem::remove(exchange_, ec);
        if (had_) std::filesystem::rename(aside_, exchange_, ec);
    }
    void Drop() { dropped_ = true; }

private:
    std::string exchange_, aside_;
    bool had_ = false;
    bool dropped_ = false;
};

} // namespace vn::exchange
