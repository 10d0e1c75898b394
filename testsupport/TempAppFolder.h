#pragma once
// A scratch per-user application folder and data root for a test: points
// XDG_CONFIG_HOME and VARNEL_DATA at a new temporary folder, starts from the
// zeroed application state, and puts everything back when it goes.
#include <string>

namespace vn::test {

class TempAppFolder {
public:
    TempAppFolder();
    ~TempAppFolder();
    TempAppFolder(const TempAppFolder&) = delete;
    TempAppFolder& operator=(const TempAppFolder&) = delete;

    const std::string& root() const { return root_; }        // the temporary folder
    std::string appFolder() const;                           // root/config/varnel
    std::string dataRoot() const { return root_ + "/data"; } // VARNEL_DATA
    // Writes a file (bytes as given) under root, making its folders; returns its path.
    std::string write(const std::string& relativePath, const std::string& contents) const;
    // The bytes of a file, "<missing>" when it cannot be read.
    static std::string read(const std::string& path);

private:
    std::string root_;
    std::string oldConfig_, oldData_;
    bool hadConfig_ = false, hadData_ = false;
};

} // namespace vn::test
