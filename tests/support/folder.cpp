/*
 * Makes a uniquely named folder under the system's temporary directory, resolves names inside it,
 * and deletes the whole tree with the object.
 */
#include "support/folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace qorbel::test {

TempFolder::TempFolder() : path_(std::filesystem::temp_directory_path() / "qorbel-test.XXXXXX") {
    // mkdtemp overwrites the six X's in place, so path_ holds the real name from here on.
    if (mkdtemp(path_.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::path(std::string_view name) const {
    return path_ + '/' + std::string(name);
}

std::string TempFolder::write(std::string_view name, std::string_view content) const {
    const std::filesystem::path file = path(name);
    std::filesystem::create_directories(file.parent_path());
    // The flush brings a write error to light while the stream can still be tested.
    EXPECT_TRUE(std::ofstream(file, std::ios::binary) << content << std::flush) << "cannot write " << file;
    return file;
}

std::string TempFolder::read(std::string_view name) const {
    std::ifstream file(path(name), std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << name;
    return {std::istreambuf_iterator<char>(file), {}};
}

bool TempFolder::has(std::string_view name) const {
    return std::filesystem::exists(path(name));
}

} // namespace qorbel::test
