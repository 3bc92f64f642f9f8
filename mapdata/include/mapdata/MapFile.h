#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

// Map files hold a map array byte for byte, nothing before or after it.
namespace trovik::mapdata {

// Files larger than this are refused before anything is read: a map array never comes near it.
inline constexpr uintmax_t kMaxMapFileBytes = uintmax_t{2} << 30;

// The whole content of a regular file. Throws MapDataError naming the file and the reason.
std::vector<uint8_t> ReadMapFile(const std::filesystem::path& file);

// Replaces the file by the bytes, or leaves it as it was: the bytes go to a new file in the same
// folder, which is flushed to disk and then renamed over the target. An existing target's
// permission bits carry over. The new file has no name while it is written (where the file
// system allows it), so a process killed meanwhile leaves nothing behind; the signals that
// end a program wait while it has one. Throws MapDataError naming the file and the reason.
void WriteMapFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);

// Writes any other whole file, such as a picture, the same way; `kind` names what it holds in
// messages ("picture file").
void WriteWholeFile(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                    std::string_view kind);

}  // namespace trovik::mapdata
