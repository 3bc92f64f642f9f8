/*
 * The compiled Python module's shared glue. At import it loads the Python-side types from
 * trovik._types into a table that lives for the whole process, installs a translator that turns
 * the library's Error into the matching Python exception, and then registers the engine, map and
 * graph-file bindings. The remaining helpers convert between Python objects and C++ data: they
 * build instances of tuple subclasses from field tuples, expose an object's buffer, and convert
 * between str and names stored as UTF-16 code units or UTF-8 text. Types() dereferences the table,
 * so it may only run after LoadTypes.
 */
#include <bit>
#include <cstring>

#include "Binding.h"
#include "mapdata/MapArray.h"
#include "platform/ByteReader.h"
#include "trovik/ITrovik.h"
#include "trovik/graphio/GraphFiles.h"
#include "trovik/graphio/GraphSource.h"

namespace trovik::python {
namespace {

// Created at import and never destroyed: the interpreter may be gone by the time static
// destructors run, and releasing Python objects then would crash.
PythonTypes* types = nullptr;

void LoadTypes() {
    const py::module_ module = py::module_::import("trovik._types");
    // Aggregate initialisation is positional, so these attributes must stay in the order of
    // PythonTypes' fields.
    types = new PythonTypes{module.attr("Error"),       module.attr("FormatError"),
                            module.attr("Solution"),    module.attr("InterruptedSolution"),
                            module.attr("Skeleton"),    module.attr("Reach"),
                            module.attr("PartialEdge"), module.attr("Node"),
                            module.attr("Edge"),        module.attr("Mark"),
                            module.attr("Graph")};
}

// Refusals become the exception of their kind; what is not ours goes on to pybind11's own
// translation.
void TranslateRefusals(std::exception_ptr thrown) {
    try {
        // Exceptions other than Error leave this function uncaught, which tells pybind11 to try
        // its next translator.
        std::rethrow_exception(thrown);
    } catch (const Error& e) {
        // Setting the Python error and returning normally marks the exception as handled.
        PyErr_SetString(ExceptionFor(e.kind()).ptr(), e.what());
    }
}

}  // namespace

const PythonTypes& Types() {
    return *types;
}

// The type must be a tuple subclass, since items are written straight into its tuple slots;
// tp_alloc creates the object without running the type's __new__ or __init__.
py::object MakeTuple(const py::object& type, py::tuple fields) {
    auto* cls = reinterpret_cast<PyTypeObject*>(type.ptr());
    const Py_ssize_t n = static_cast<Py_ssize_t>(fields.size());
    PyObject* made = cls->tp_alloc(cls, n);
    if (made == nullptr) {
        throw py::error_already_set();
    }
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* item = PyTuple_GET_ITEM(fields.ptr(), i);
        // PyTuple_SET_ITEM steals a reference while fields keeps its own, so each item is increfed
        // first.
        Py_INCREF(item);
        PyTuple_SET_ITEM(made, i, item);
    }
    // Takes ownership of the new reference tp_alloc returned.
    return py::reinterpret_steal<py::object>(made);
}

// Format and IO have their own exceptions; every other kind, listed or not, ends at Error.
py::handle ExceptionFor(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Format:
            return Types().FormatError;
        case ErrorKind::IO:
            return PyExc_OSError;
        case ErrorKind::Argument:
        case ErrorKind::State:
        case ErrorKind::Usage:
            break;
    }
    return Types().Error;
}

ByteBuffer::ByteBuffer(const py::handle& object) {
    // PyBUF_SIMPLE asks for plain contiguous bytes; on failure Python has already set the error,
    // which error_already_set carries out.
    if (PyObject_GetBuffer(object.ptr(), &view_, PyBUF_SIMPLE) != 0) {
        throw py::error_already_set();
    }
}

// Names are held as char16_t in the machine's order and decoded as little-endian UTF-16.
static_assert(std::endian::native == std::endian::little);

py::str NameToStr(const mapdata::Name& name) {
    // Null and empty names both become "", so no null pointer reaches the decoder.
    if (!name || name->empty()) {
        return py::str("");
    }
    int byteOrder = -1;  // little-endian; a leading byte order mark is kept as a character
    // Two bytes per char16_t: a 3-unit name passes 6 bytes. With surrogatepass, lone surrogates
    // decode instead of failing, so every stored name converts.
    PyObject* text =
        PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(name->data()),
                              static_cast<Py_ssize_t>(name->size() * 2), "surrogatepass", &byteOrder);
    if (text == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::str>(text);
}

std::u16string StrToName(const py::handle& text, std::string_view field) {
    if (!PyUnicode_Check(text.ptr())) {
        throw py::type_error(std::string(field) + " must be a str, not " +
                             std::string(py::str(py::type::of(text).attr("__name__"))));
    }
    // utf-16-le writes no byte order mark, and surrogatepass keeps lone surrogates, matching what
    // NameToStr accepts.
    const auto bytes = py::reinterpret_steal<py::bytes>(
        PyUnicode_AsEncodedString(text.ptr(), "utf-16-le", "surrogatepass"));
    if (!bytes) {
        throw py::error_already_set();
    }
    const std::string_view units = bytes;
    // The encoded length is always even, so halving loses nothing: "Elm" gives 6 bytes and 3
    // units.
    std::u16string name(units.size() / 2, u'\0');
    std::memcpy(name.data(), units.data(), name.size() * 2);
    return name;
}

py::str Utf8ToStr(std::string_view text) {
    PyObject* decoded =
        PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
    if (decoded == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::str>(decoded);
}

}  // namespace trovik::python

PYBIND11_MODULE(_trovik, m) {
    using namespace trovik::python;
    m.doc() = "The compiled part of trovik; import trovik instead.";
    // The translator reaches Types() through ExceptionFor, so the table must exist before any
    // exception can be translated.
    LoadTypes();
    py::register_exception_translator(TranslateRefusals);
    RegisterEngine(m);
    RegisterMap(m);
    RegisterGraphFiles(m);
}
