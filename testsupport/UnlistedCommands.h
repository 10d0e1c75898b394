#pragma once
// A test's own command keyword, of no row of the command table, registered
// under the undo class the test gives (the program's keywords take their
// row's class). Only tests reach the table this way.
#include "core/CommandKeywordTable.h"

#include <string_view>
#include <utility>

namespace vn {

struct CommandKeywordTableSeam {
    static void RegisterUnlisted(CommandKeywordTable& table, std::string_view keyword, UndoClass undo,
                                 CommandHandler run) {
        table.RegisterUnlisted(keyword, undo, std::move(run));
    }
};

namespace test {

// A keyword with a row of the command table is refused (std::invalid_argument).
inline void RegisterUnlisted(CommandKeywordTable& table, std::string_view keyword, UndoClass undo,
                             CommandHandler run) {
    CommandKeywordTableSeam::RegisterUnlisted(table, keyword, undo, std::move(run));
}

} // namespace test
} // namespace vn
