// Map file loading on arbitrary file content, into a document that already holds a map: a
// refused file leaves the document exactly as it was; a loaded one holds what the map array
// reader reads from the bytes, and saving it and loading the saved file gives the same map.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "mapdata/CMapDocument.h"
#include "mapdata/MapArray.h"
#include "mapdata/testing/SampleMap.h"

namespace {

using trovik::mapdata::CMapDocument;
using trovik::mapdata::Packing;

// A folder of this process's own, made once.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "map_file_fuzzer.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return std::filesystem::path(pattern);
    }();
    return folder;
}

std::filesystem::path WriteInput(std::span<const uint8_t> bytes) {
    const std::filesystem::path file = Folder() / "input.qmx";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::abort();
    }
    return file;
}

std::vector<uint8_t> Stored(const CMapDocument& document) {
    return document.GetMapArray(Packing::Stored);
}

void CheckLoaded(std::span<const uint8_t> bytes, CMapDocument& document) {
    const std::vector<uint8_t> loaded = Stored(document);
    if (trovik::mapdata::WriteMapArray(trovik::mapdata::ReadMapArray(bytes), Packing::Stored) !=
            loaded ||
        document.undoCount() != 0) {
        std::abort();
    }
    const std::filesystem::path saved = Folder() / "saved.qmx";
    CMapDocument again;
    if (!document.SaveMap(saved) || !again.LoadMap(saved) || Stored(again) != loaded) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> sample = Stored(trovik::mapdata::testing::SampleMap(u"S"));
    const std::span<const uint8_t> bytes(data, size);
    CMapDocument document = trovik::mapdata::testing::SampleMap(u"S");
    document.RecordUndoStep(false);
    if (document.LoadMap(WriteInput(bytes))) {
        CheckLoaded(bytes, document);
    } else if (Stored(document) != sample || document.undoCount() != 1) {
        std::abort();
    }
    return 0;
}
