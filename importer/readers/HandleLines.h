#pragma once
// The lines of a file a reader was handed open (a Qivutils handle), read from the
// handle's position to the end in large blocks: each line ends at CR LF, LF or a
// lone CR, as Qivutils::ReadTextLine ends it, without a seek for every line. The
// handle is left at the end of the file. The block buffer is taken over from the
// reader before, not allocated and cleared for every file.
#include <cstdio>
#include <memory>
#include <string>

namespace importer {

class HandleLines {
public:
    explicit HandleLines(int handle);
    ~HandleLines();
    HandleLines(const HandleLines&) = delete;
    HandleLines& operator=(const HandleLines&) = delete;
    // The next line; false when nothing is left.
    bool Next(std::string& line);

private:
    bool Fill();

    std::FILE* stream_;
    std::unique_ptr<char[]> block_; // allocated once a run (see the source)
    std::size_t at_ = 0, size_ = 0;
    bool ended_ = false;
};

} // namespace importer
