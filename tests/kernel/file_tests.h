/*
 * Gives the file tests exact float comparison, whole-file reads and writes, and a folder of their
 * own. A ScratchDir makes its folder when built and deletes it when destroyed, so it must outlive
 * every use of the paths it hands out. A file that cannot be opened reads as empty text.
 */
#ifndef QUARN_TESTS_KERNEL_FILE_TESTS_H
#define QUARN_TESTS_KERNEL_FILE_TESTS_H

// What the file tests share: float bits, whole files and a scratch folder.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quarn::testing {

// Compared as bits, -0 differs from 0 and a NaN equals itself.
inline std::vector<std::uint32_t> Bits(const std::vector<float>& v)
{
    std::vector<std::uint32_t> bits(v.size());
    // An empty vector's data() may be null, which memcpy must not get.
    if (!v.empty())
        std::memcpy(bits.data(), v.data(), v.size() * sizeof(float));
    return bits;
}

inline std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWhole(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A new empty folder under the system's temporary one, removed with its files.
class ScratchDir {
public:
    ScratchDir()
    {
        // Tells apart folders made within one clock tick.
        static std::atomic<int> counter{0};
        const auto stamp = std::filesystem::file_time_type::clock::now().time_since_epoch().count();
        path_ = std::filesystem::temp_directory_path() /
                ("quarn-file-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir()
    {
        // With an error code remove_all reports a failure here instead of throwing from the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string Path(const std::string& name) const { return (path_ / name).string(); }
    // The names of the files in it, sorted.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

}  // namespace quarn::testing

#endif
