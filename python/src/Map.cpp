/*
 * Binds Map and Picture for Python. A Map keeps its MapContent with the picture split out into a
 * shared, immutable CMapPicture, so Picture objects can lend their rows through the buffer
 * protocol without a copy. Nodes, edges and marks cross over as lists of named tuples, checked
 * field by field by Fields. Every write (save, to_array, Engine.load) goes through ToArray: it
 * first runs CheckReadable, then puts the picture back into a copy of the content. File work and
 * map packing run with the GIL released.
 */
#include "Map.h"

#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <limits>
#include <string>
#include <utility>

#include "Binding.h"
#include "mapdata/MapFile.h"
#include "mapdata/StockMaps.h"
#include "trovik/graphio/GraphSource.h"
#include "trovik/graphio/GraphWriters.h"

namespace trovik::python {
namespace {

using mapdata::CEdge;
using mapdata::CMapPicture;
using mapdata::CMark;
using mapdata::CNode;

// A map's picture, read-only. Its buffer is the rows themselves, so memoryview and numpy
// see them without a copy.
struct Picture {
    // Shared with the Map. set_picture and remove_picture only replace or drop the Map's pointer,
    // so an existing Picture, and any buffer exported from it, keeps the old rows alive.
    std::shared_ptr<const CMapPicture> picture;
};

// The fields of an element given as a tuple (or any sequence) of `count` items.
py::sequence Fields(const py::handle& item, size_t count, const char* what) {
    // A str is a sequence too; it is excluded so that a four-letter string is not taken as four
    // fields. The length must match count exactly.
    if (!py::isinstance<py::sequence>(item) || py::isinstance<py::str>(item) ||
        py::len(item) != count) {
        throw py::type_error(std::string(what) + " must be a sequence of " +
                             std::to_string(count) + " fields, not " + std::string(py::repr(item)));
    }
    // Borrowing adds a reference of its own, so the returned sequence outlives the caller's
    // handle.
    return py::reinterpret_borrow<py::sequence>(item);
}

py::list NodeList(const std::vector<CNode>& nodes) {
    py::list list;
    for (const CNode& n : nodes) {
        list.append(MakeTuple(Types().Node, py::make_tuple(n.x, n.y, NameToStr(n.name), n.type)));
    }
    return list;
}

// The setters assign only the finished vector. An item that fails here raises before that
// assignment, so the map keeps its old nodes; the same holds for edges and marks.
std::vector<CNode> NodesFrom(const py::iterable& items) {
    std::vector<CNode> nodes;
    for (const py::handle item : items) {
        const py::sequence f = Fields(item, 4, "a node (x, y, name, type)");
        nodes.emplace_back(f[0].cast<int32_t>(), f[1].cast<int32_t>(), StrToName(f[2], "a node's name"),
                           f[3].cast<int32_t>());
    }
    return nodes;
}

py::list EdgeList(const std::vector<CEdge>& edges) {
    py::list list;
    for (const CEdge& e : edges) {
        list.append(MakeTuple(Types().Edge, py::make_tuple(e.node1, e.node2, e.weight, e.type)));
    }
    return list;
}

std::vector<CEdge> EdgesFrom(const py::iterable& items) {
    std::vector<CEdge> edges;
    for (const py::handle item : items) {
        const py::sequence f = Fields(item, 4, "an edge (node1, node2, weight, type)");
        const auto type = f[3].cast<int32_t>();
        // Checked before the narrowing cast below. Without it, a type of 256 would wrap to 0 and
        // silently become a one-way edge.
        if (type < 0 || type > std::numeric_limits<uint8_t>::max()) {
            throw Error(ErrorKind::Argument,
                        "an edge's type is stored in one byte, 0 ... 255, not " +
                            std::to_string(type));
        }
        // The weight is cast to double without a range check here.
        edges.emplace_back(f[0].cast<int32_t>(), f[1].cast<int32_t>(), f[2].cast<double>(),
                           static_cast<uint8_t>(type));
    }
    return edges;
}

py::list MarkList(const std::vector<CMark>& marks) {
    py::list list;
    for (const CMark& k : marks) {
        list.append(MakeTuple(Types().Mark, py::make_tuple(k.x, k.y, k.color, NameToStr(k.name))));
    }
    return list;
}

std::vector<CMark> MarksFrom(const py::iterable& items) {
    std::vector<CMark> marks;
    for (const py::handle item : items) {
        const py::sequence f = Fields(item, 4, "a mark (x, y, color, name)");
        marks.emplace_back(f[0].cast<int32_t>(), f[1].cast<int32_t>(), f[2].cast<uint32_t>(),
                           StrToName(f[3], "a mark's name"));
    }
    return marks;
}

// Refuses what ReadMapArray would refuse, so that no map is written that cannot be read back.
// Throws a C++ exception only, so it may run without the GIL.
void CheckReadable(const mapdata::CMapScene& scene) {
    // Edge ends must be node indexes 0 ... nodes - 1. With 3 nodes, an edge naming node 3 is
    // refused.
    const size_t nodes = scene.nodes.size();
    for (size_t i = 0; i < scene.edges.size(); ++i) {
        const CEdge& e = scene.edges[i];
        // Both ends are checked, so a one-way edge cannot point past the nodes either.
        for (const int32_t end : {e.node1, e.node2}) {
            if (end < 0 || static_cast<size_t>(end) >= nodes) {
                throw mapdata::MapDataError(ErrorKind::Argument, "edge " + std::to_string(i) + " names node " +
                                            std::to_string(end) + "; the map has " +
                                            std::to_string(nodes) + " nodes");
            }
        }
    }
    // Any negative key edge passes, as none. A key edge of 5 on a map with 5 edges is refused.
    if (scene.keyEdge >= 0 && static_cast<size_t>(scene.keyEdge) >= scene.edges.size()) {
        throw mapdata::MapDataError(ErrorKind::Argument, "key edge " + std::to_string(scene.keyEdge) +
                                    "; the map has " + std::to_string(scene.edges.size()) +
                                    " edges");
    }
}

// Files are read and written, and maps unpacked and packed, with the GIL released; a refusal
// is raised as its kind says once it is held again.
Map LoadMap(const std::filesystem::path& path) {
    // The release covers the whole body, including Map::FromArray, which builds only C++ objects.
    // Exceptions leave as C++ exceptions and become Python ones after the GIL is taken back.
    const py::gil_scoped_release unlocked;
    try {
        // An OpenStreetMap extract is converted as `trovik convert` converts it.
        return Map::FromArray(graphio::IsOsmFileName(path.string())
                                  ? graphio::WriteGraph(graphio::OpenGraph(path.string()),
                                                        graphio::OutputFormat::Map)
                                        .bytes
                                  : mapdata::ReadMapFile(path));
    } catch (const platform::FormatError& e) {
        // The path is put in front so that the Python error names the file that is damaged.
        throw platform::FormatError(path.string() + ": damaged map file: " + e.what());
    }
}

void SaveMap(const Map& map, const std::filesystem::path& path) {
    const py::gil_scoped_release unlocked;
    // ToArray checks the map before anything is written, so a map that would not read back never
    // touches the file.
    mapdata::WriteMapFile(path, map.ToArray(mapdata::Packing::Packed));
}

void SetPicture(Map& map, int32_t width, int32_t height, const py::object& rows) {
    // Holds the Python object's bytes for as long as FromRows reads them.
    const ByteBuffer buffer(rows);
    try {
        // The new picture is built before the old one is replaced. A refused size or row length
        // therefore leaves both the picture and the map size as they were.
        map.picture = std::make_shared<const CMapPicture>(
            CMapPicture::FromRows(width, height, buffer.bytes()));
    } catch (const platform::FormatError& e) {
        // Sides and rows given here are arguments, not a damaged file.
        throw Error(ErrorKind::Argument, e.what());
    }
    // The size is set only after the picture is accepted, so the map's size always follows the
    // picture set here.
    map.content.scene.mapWidth = width;
    map.content.scene.mapHeight = height;
}

}  // namespace

Map Map::FromArray(std::span<const uint8_t> bytes) {
    mapdata::MapContent content = mapdata::ReadMapArray(bytes);
    Map map;
    // The picture moves into its shared pointer and is cleared from content, so the Map never
    // holds two copies. ToArray puts it back when writing.
    if (content.picture) {
        map.picture = std::make_shared<const CMapPicture>(std::move(*content.picture));
        // A moved-from optional still has a value, so it is reset explicitly to leave
        // content.picture empty.
        content.picture.reset();
    }
    map.content = std::move(content);
    return map;
}

std::vector<uint8_t> Map::ToArray(mapdata::Packing packing) const {
    CheckReadable(content.scene);
    if (!picture) {
        return mapdata::WriteMapArray(content, packing);
    }
    // The picture is attached to a copy, which keeps ToArray const and leaves the Map unchanged.
    mapdata::MapContent whole = content;
    whole.picture = *picture;
    return mapdata::WriteMapArray(whole, packing);
}

void RegisterMap(py::module_& m) {
    using namespace pybind11::literals;

    py::class_<Picture>(m, "Picture", py::buffer_protocol(),
                        R"(A map's background picture, read-only: 24-bit rows from the top row down,
blue, green, red per pixel, each row padded with zero bytes to `stride` bytes.

The picture is a buffer of stride * height bytes: memoryview(picture) and picture.rows see the
rows without a copy, and so does numpy.frombuffer(picture, numpy.uint8).reshape(height, stride).)")
        .def_buffer([](Picture& p) {
            // The rows are lent straight from the shared picture. The final true marks the buffer
            // read-only, so the const_cast never leads to a write through the Python side.
            const auto rows = p.picture->rows();
            return py::buffer_info(const_cast<uint8_t*>(rows.data()), static_cast<ssize_t>(rows.size()),
                                   true);
        })
        .def_property_readonly("width", [](const Picture& p) { return p.picture->width(); })
        .def_property_readonly("height", [](const Picture& p) { return p.picture->height(); })
        .def_property_readonly("stride", [](const Picture& p) { return p.picture->stride(); },
                               "Bytes per row: three per pixel, rounded up to a multiple of four.")
        .def_property_readonly(
            "rows", [](const py::object& self) { return py::memoryview(self); },
            "The rows as a read-only memoryview, without a copy.");

    py::class_<Map>(m, "Map", R"(A map: nodes, edges and marks with names, its size, the key edge and an
optional picture, as map files and map arrays store it.

nodes, edges and marks are lists of Node, Edge and Mark; assigning a list of such tuples
replaces them. Edge ends are node indexes. A map that would not read back (an edge end that is
not a node, a key edge beyond the edges) is refused when it is saved.)")
        .def(py::init<>(), "An empty map.")
        .def_static("load", &LoadMap, "path"_a,
                    "Reads a map file, or converts an OpenStreetMap extract (.osm, .osm.bz2, "
                    ".osm.gz, .osm.pbf, .pbf) into a map of its streets as trovik convert does. A "
                    "damaged file raises trovik.FormatError naming the field and its offset; a "
                    "file that cannot be read raises OSError.")
        .def_static(
            "from_array",
            [](const py::object& data) {
                // Keeps the bytes alive while FromArray reads them.
                const ByteBuffer buffer(data);
                return Map::FromArray(buffer.bytes());
            },
            "data"_a, "Reads a map array (bytes); raises trovik.FormatError when it is damaged.")
        .def_static(
            "stock",
            [](const std::string& name) {
                // Each call decodes the stock map anew, so each caller gets a separate Map to
                // change.
                return Map::FromArray(graphio::OpenStockMap(name).mapArray);
            },
            "name"_a,
            "One of the stock maps by name, e.g. \"Metro\" or \"Sample 1\" (letter case and "
            "spaces ignored).")
        .def_static(
            "stock_names",
            [] {
                // Names are listed in the order StockMaps gives them.
                std::vector<std::string> names;
                for (const mapdata::StockMap& map : mapdata::StockMaps()) {
                    names.push_back(map.name);
                }
                return names;
            },
            "The names of the stock maps.")
        .def("save", &SaveMap, "path"_a,
             "Writes the map as a packed map file, replacing the file at once or not at all.")
        .def(
            "to_array",
            [](const Map& map, bool packed) {
                const std::vector<uint8_t> bytes =
                    map.ToArray(packed ? mapdata::Packing::Packed : mapdata::Packing::Stored);
                // py::bytes copies the array into a new Python object; the vector is freed on
                // return.
                return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            },
            py::kw_only(), "packed"_a = true, "The map array, packed unless packed=False.")
        .def_property(
            "name", [](const Map& map) { return NameToStr(map.content.mapName); },
            [](Map& map, const py::object& name) {
                // StrToName converts the Python text into the stored name form and raises on a
                // value it cannot convert.
                map.content.mapName = StrToName(name, "the map name");
            },
            "The map's name.")
        .def_property(
            "width", [](const Map& map) { return map.content.scene.mapWidth; },
            [](Map& map, int32_t width) { map.content.scene.mapWidth = width; },
            "The map's width in pixels.")
        .def_property(
            "height", [](const Map& map) { return map.content.scene.mapHeight; },
            [](Map& map, int32_t height) { map.content.scene.mapHeight = height; },
            "The map's height in pixels.")
        .def_property(
            "key_edge", [](const Map& map) { return map.content.scene.keyEdge; },
            [](Map& map, int32_t edge) { map.content.scene.keyEdge = edge; },
            "The edge whose weight the others follow by length, -1 for none.")
        .def_property(
            "nodes", [](const Map& map) { return NodeList(map.content.scene.nodes); },
            [](Map& map, const py::iterable& items) { map.content.scene.nodes = NodesFrom(items); },
            "The nodes as a list of Node(x, y, name, type).")
        .def_property(
            "edges", [](const Map& map) { return EdgeList(map.content.scene.edges); },
            [](Map& map, const py::iterable& items) { map.content.scene.edges = EdgesFrom(items); },
            "The edges as a list of Edge(node1, node2, weight, type); type 1 is two-way, 0 "
            "one-way from node1 to node2.")
        .def_property(
            "marks", [](const Map& map) { return MarkList(map.content.scene.marks); },
            [](Map& map, const py::iterable& items) { map.content.scene.marks = MarksFrom(items); },
            "The marks as a list of Mark(x, y, color, name); color is 0xAARRGGBB.")
        .def_property_readonly(
            "picture",
            [](const Map& map) -> py::object {
                // A map without a picture gives None rather than an empty Picture.
                if (!map.picture) {
                    return py::none();
                }
                // The Picture shares the Map's pointer, so no rows are copied. Later changes to
                // the Map's picture do not affect it.
                return py::cast(Picture{map.picture});
            },
            "The background Picture, or None.")
        .def("set_picture", &SetPicture, "width"_a, "height"_a, "rows"_a,
             "Replaces the picture by width x height pixels from stride * height bytes of rows "
             "(see Picture) and sets the map's size to it.")
        .def(
            "remove_picture", [](Map& map) { map.picture.reset(); },
            "Removes the picture; the map keeps its size.");
}

}  // namespace trovik::python
