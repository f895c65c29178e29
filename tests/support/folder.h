// A throw-away folder for a test's files.
#pragma once

#include <string>
#include <string_view>

namespace qorbel::test {

/// An empty folder that is removed, with all in it, at the end of the scope.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::string& path() const { return path_; }
    std::string path(std::string_view name) const;

    /// Writes a file, making the folders on its way. Returns its full path.
    std::string write(std::string_view name, std::string_view content) const;

    /// The content of a file. A missing one fails the test.
    std::string read(std::string_view name) const;

    bool has(std::string_view name) const;

private:
    std::string path_;
};

} // namespace qorbel::test
