// A fresh directory under the system temp folder, removed with everything in it at the end.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Creates a uniquely named directory on construction and deletes it with its contents on
// destruction, so files written through it last as long as the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-services-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer.
        char* made = ::mkdtemp(pattern.data());
        path_ = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends with '/'.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        // directory_iterator yields entries in unspecified order.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};
