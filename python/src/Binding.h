#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "mapdata/MapElements.h"

// Shared pieces of the Python module: the plain Python types its answers are built from, name
// conversion, and the registration of each part.
namespace trovik::python {

namespace py = pybind11;

// A Python object that signatures in help() show under a type of Tag::name, e.g. the answers'
// named tuples and the callback parameters. Any object converts to it.
template <typename Tag>
struct Shown : py::object {
    using py::object::object;
    Shown(py::object value) : py::object(std::move(value)) {}  // NOLINT: implicit on purpose
    static bool check_(py::handle) { return true; }
};

struct SolutionName {
    static constexpr char name[] = "trovik.Solution";
};
struct SkeletonName {
    static constexpr char name[] = "trovik.Skeleton";
};
struct ReachName {
    static constexpr char name[] = "trovik.Reach";
};
struct GraphName {
    static constexpr char name[] = "trovik.Graph";
};
struct ProgressName {
    static constexpr char name[] = "Optional[Callable[[int], object]]";
};
struct SourceName {
    static constexpr char name[] = "Union[trovik.Map, trovik.Graph]";
};
using SolutionObject = Shown<SolutionName>;
using SkeletonObject = Shown<SkeletonName>;
using ReachObject = Shown<ReachName>;
using GraphObject = Shown<GraphName>;
using ProgressCallback = Shown<ProgressName>;
using EngineSource = Shown<SourceName>;

// Classes of trovik._types, looked up once when the module is imported.
struct PythonTypes {
    py::object Error;
    py::object FormatError;
    py::object Solution;
    py::object InterruptedSolution;
    py::object Skeleton;
    py::object Reach;
    py::object PartialEdge;
    py::object Node;
    py::object Edge;
    py::object Mark;
    py::object Graph;
};

const PythonTypes& Types();

// A named tuple of class `type` from its fields, without running the class's Python __new__.
py::object MakeTuple(const py::object& type, py::tuple fields);

// The one place where a refusal's kind becomes a Python exception: bytes and files that do not
// hold what their format promises raise trovik.FormatError, files that cannot be found, opened,
// read or written OSError, and every other refusal trovik.Error (a ValueError). Every
// trovik::Error thrown through a binding is raised so.
py::handle ExceptionFor(ErrorKind kind);

// Map names are UTF-16 and may hold unpaired surrogates; they pass to and from str unchanged
// (surrogatepass), so a name read from a file is written back byte for byte.
py::str NameToStr(const mapdata::Name& name);
std::u16string StrToName(const py::handle& text, std::string_view field);
// UTF-8 text from the graph readers; anything malformed shows as U+FFFD.
py::str Utf8ToStr(std::string_view text);

// The bytes of a contiguous buffer (bytes, bytearray, memoryview, array), held while the
// view lives; its owner cannot resize it meanwhile.
class ByteBuffer {
public:
    explicit ByteBuffer(const py::handle& object);
    ~ByteBuffer() { PyBuffer_Release(&view_); }
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    std::span<const uint8_t> bytes() const {
        return {static_cast<const uint8_t*>(view_.buf), static_cast<size_t>(view_.len)};
    }

private:
    Py_buffer view_{};
};

void RegisterEngine(py::module_& m);
void RegisterMap(py::module_& m);
void RegisterGraphFiles(py::module_& m);

}  // namespace trovik::python

namespace pybind11::detail {
template <typename Tag>
struct handle_type_name<trovik::python::Shown<Tag>> {
    static constexpr auto name = const_name(Tag::name);
};
}  // namespace pybind11::detail
