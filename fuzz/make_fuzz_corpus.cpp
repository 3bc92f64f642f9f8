// Writes the seed corpus of the fuzz targets with the project's own writers:
//   make_fuzz_corpus TESTDATA OUT
// TESTDATA is graphio/testdata (the TSPLIB instances and the small OpenStreetMap files), OUT
// the corpus folder (fuzz/corpus).
// The text graphs are the TSPLIB instances read and written again as DIMACS graphs and edge
// lists; the maps are the stock maps and the tests' sample map, packed and stored; the
// OpenStreetMap seeds are the small XML files as they are and written again as PBF.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <osmium/io/any_input.hpp>
#include <osmium/io/any_output.hpp>

#include "mapdata/CMapDocument.h"
#include "mapdata/StockMaps.h"
#include "mapdata/testing/SampleMap.h"
#include "platform/ByteReader.h"
#include "trovik/graphio/GraphFiles.h"
#include "trovik/graphio/GraphWriters.h"

namespace {

namespace fs = std::filesystem;
using trovik::mapdata::CMapDocument;
using trovik::mapdata::Packing;

void Write(const fs::path& file, std::span<const uint8_t> bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::cerr << "cannot write " << file << "\n";
        std::exit(1);
    }
}

void WriteText(const fs::path& file, const std::string& text) {
    Write(file, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// Every map seed goes to the map array, map file and engine map array corpora.
void WriteMap(const fs::path& out, const std::string& name, const CMapDocument& map) {
    for (const Packing packing : {Packing::Packed, Packing::Stored}) {
        const std::string file = name + (packing == Packing::Packed ? "_packed" : "_stored");
        const std::vector<uint8_t> bytes = map.GetMapArray(packing);
        for (const char* corpus : {"map_array", "map_file", "engine_map_array"}) {
            Write(out / corpus / file, bytes);
        }
    }
}

void WriteMaps(const fs::path& out) {
    WriteMap(out, "sample", trovik::mapdata::testing::SampleMap(u"Sample"));
    for (const trovik::mapdata::StockMap& stock : trovik::mapdata::StockMaps()) {
        CMapDocument map;
        trovik::mapdata::BuildStockMap(map, stock);
        std::string name = stock.name;
        std::erase(name, ' ');
        WriteMap(out, name, map);
    }
}

// Width, height, then the rows of a picture with a gradient.
void WritePictureRows(const fs::path& out, int32_t width, int32_t height, size_t extra) {
    std::vector<uint8_t> bytes;
    trovik::platform::ByteWriter writer(bytes);
    writer.I32(width);
    writer.I32(height);
    const size_t rows = trovik::mapdata::CMapPicture::Stride(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < rows + extra; ++i) {
        writer.U8(static_cast<uint8_t>(i * 7));
    }
    Write(out / "picture_rows" /
              (std::to_string(width) + "x" + std::to_string(height) + "_" + std::to_string(extra)),
          bytes);
}

void WriteTextGraphs(const fs::path& testdata, const fs::path& out) {
    for (const char* name : {"burma14", "att48"}) {
        std::ifstream in(testdata / (std::string(name) + ".tsp"));
        WriteText(out / "tsplib" / name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // The smaller instance only: a complete graph's text grows with the square of its nodes.
    std::ifstream in(testdata / "burma14.tsp");
    const trovik::graphio::TextGraph burma = trovik::graphio::ReadTsplib(in, "burma14");
    WriteText(out / "dimacs" / "burma14", trovik::graphio::DimacsText(burma));
    WriteText(out / "edge_list" / "burma14", trovik::graphio::EdgeListText(burma));
    trovik::graphio::TextGraph mixed;
    mixed.nodeCount = 4;
    mixed.edges = {{0, 1, 2.5, 1}, {1, 2, 0.0, 0}, {2, 3, 1e-300, 7}, {3, 0, 1e300, 1}};
    WriteText(out / "dimacs" / "mixed", trovik::graphio::DimacsText(mixed));
    WriteText(out / "edge_list" / "mixed", trovik::graphio::EdgeListText(mixed));
}

// Calls as the Invoke fuzzer reads them: dispatch identifier, kind, argument count, arguments.
void WriteInvokeCalls(const fs::path& out) {
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> seeds = {
        // GetPath1(0, 5, false); GetSolution
        {"path1", {4, 0, 3, 1, 0, 1, 5, 0, 0, 9, 0, 0}},
        // GetPath3(0, true); Break; nodeCount get
        {"tour_async_break", {6, 0, 2, 1, 0, 0, 1, 13, 0, 0, 1, 1, 0}},
        // GetPath2(0, 4, [1, 2, 6], true); GetPath1 while it runs
        {"via_async", {5, 0, 4, 1, 0, 1, 4, 5, 3, 1, 2, 6, 0, 1, 4, 0, 3, 1, 0, 1, 5, 0, 0}},
        // nodeCount = 3; AddEdge(0, 2, 1.5, 1); Compile; connectivity; Skeleton
        {"rebuild",
         {1, 2, 1, 1, 3, 2, 0, 4, 1, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 1, 1,
          3, 0, 0, 16, 1, 0, 15, 0, 0}},
        // SetMapArray of 4 bytes; GetEdgeWeight(3); improveRoutes = true
        {"set_map_array", {12, 0, 1, 6, 4, 0x35, 4, 0, 0, 19, 0, 1, 1, 3, 20, 2, 1, 0, 1}},
        // an unknown identifier and an unknown kind with a string argument
        {"unknown", {99, 0, 0, 4, 7, 1, 4, 3, 'a', 'b', 'c'}},
    };
    for (const auto& [name, bytes] : seeds) {
        Write(out / "engine_invoke" / name, bytes);
    }
}

}  // namespace

void WriteOsm(const fs::path& testdata, const fs::path& out) {
    for (const char* name : {"network", "speeds", "tag-rules"}) {
        const fs::path xml = testdata / (std::string(name) + ".osm");
        fs::create_directories(out / "osm_xml");
        fs::copy_file(xml, out / "osm_xml" / xml.filename(), fs::copy_options::overwrite_existing);
        fs::create_directories(out / "osm_pbf");
        const fs::path pbf = out / "osm_pbf" / (std::string(name) + ".osm.pbf");
        osmium::io::Reader reader(xml.string());
        osmium::io::Writer writer(pbf.string(), osmium::io::overwrite::allow);
        while (osmium::memory::Buffer buffer = reader.read()) {
            writer(std::move(buffer));
        }
        writer.close();
        reader.close();
    }
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_fuzz_corpus TESTDATA OUT\n";
        return 2;
    }
    WriteOsm(argv[1], argv[2]);
    const fs::path out = argv[2];
    WriteMaps(out);
    WritePictureRows(out, 1, 1, 0);
    WritePictureRows(out, 5, 3, 0);
    WritePictureRows(out, 4, 2, 9);
    WriteTextGraphs(argv[1], out);
    WriteInvokeCalls(out);
    return 0;
}
