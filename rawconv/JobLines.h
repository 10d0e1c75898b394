// Reading the lines of a Geodimeter job: the label of a line, and the pairs of a line
// that holds several "label=value" pairs. Shared by the job tools and rewriters.
#pragma once

#include <string>
#include <string_view>

namespace rawconv {

struct JobPair {
    std::string_view label; // the text before "=", as it stands
    std::string_view value; // the text after it, up to the next pair
};

// Splits a line such as "5=12 4=TREE 7=12.3456" into its pairs, one per Next call.
// A value ends at the last blank before the next "="; a value that holds "=" with no
// blank before it ("99=A=B") runs to the end of the line. A line without "=" is one
// pair of an empty label and the whole line as value. Every line is finished.
class JobPairSplitter {
public:
    explicit JobPairSplitter(std::string_view line) : rest_(line), equals_(line.find('=')) {}
    bool Next(JobPair& pair);

private:
    std::string_view rest_;
    std::size_t equals_; // the first "=" of rest_ (npos: none)
    bool done_ = false;
};

// The label number of a job line: the leading whole number of the text before its
// first "="; 0 when it has none, and for a line without "=".
int JobLabelNumber(std::string_view line);

// Replaces every occurrence of from (not empty) in text, left to right.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

} // namespace rawconv
