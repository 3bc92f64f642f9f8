/*
 * Turns a graph that graphio has read into the Python Graph tuple, and registers read_graph to
 * produce it. ReadGraph first checks that a plain file exists, then opens it through OpenGraph;
 * GraphAnswer copies edges, node names, positions and earth places into fresh Python lists.
 */
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include <pybind11/stl/filesystem.h>

#include "Binding.h"
#include "trovik/graphio/GraphSource.h"

namespace trovik::python {
namespace {

GraphObject GraphAnswer(const graphio::GraphSource& source) {
    py::list edges;
    for (const graphio::GraphEdge& e : source.graph.edges) {
        edges.append(
            MakeTuple(Types().Edge, py::make_tuple(e.index1, e.index2, e.weight, e.type)));
    }
    py::list names;
    for (const std::string& name : source.nodeNames) {
        names.append(Utf8ToStr(name));
    }
    py::list positions;
    for (const graphio::NodePosition& p : source.graph.positions) {
        positions.append(py::make_tuple(p.x, p.y));
    }
    py::list places;
    // Places come only from a graph with a geographic network; otherwise the list stays empty,
    // which Engine's PlacesOf treats as a graph without places.
    if (source.geo) {
        for (const graphio::GeoPoint& p : source.geo->network.nodes) {
            places.append(py::make_tuple(p.lat, p.lon));
        }
    }
    return MakeTuple(Types().Graph,
                     py::make_tuple(Utf8ToStr(source.mapName), source.graph.nodeCount, edges, names,
                                    source.graph.firstNodeNumber, positions, places));
}

// The command-line tool's reader: a missing file is an OSError here, as Python's own files.
GraphObject ReadGraph(const std::filesystem::path& file) {
    const std::string path = file.string();
    std::error_code error;
    // Stock names are not files, so they skip the check. The error_code overload of exists does
    // not throw; it returns false on failure, so an unreadable path is also reported as missing.
    if (!path.starts_with(graphio::kStockPrefix) && !std::filesystem::exists(path, error)) {
        // An (errno, message, filename) tuple makes Python build a FileNotFoundError with its
        // filename attribute set, as open() does.
        PyErr_SetObject(PyExc_FileNotFoundError,
                        py::make_tuple(ENOENT, "No such file or directory", path).ptr());
        throw py::error_already_set();
    }
    return GraphAnswer(graphio::OpenGraph(path));
}

}  // namespace

void RegisterGraphFiles(py::module_& m) {
    using namespace pybind11::literals;
    m.def("read_graph", &ReadGraph, "path"_a,
          R"(Reads a graph file for Engine.load: a DIMACS shortest-path graph (.gr), a TSPLIB
instance (.tsp), an edge list (.edges, .txt), a map file (.qmx), an OpenStreetMap extract (.osm,
.osm.bz2, .osm.gz, .osm.pbf, .pbf: its road network for cars, weighted in metres, as trovik reads
it) or "stock:NAME"; other names by their content. Node indexes in the answer count from 0; first_node_number is how the file numbers
its first node. A damaged file raises trovik.FormatError with "FILE:LINE: what is wrong".)");
}

}  // namespace trovik::python
