/*
 * Turns an OpenStreetMap extract, PBF or XML and possibly compressed, into a RoadNetwork.
 * libosmium feeds nodes and ways to Collector, which fills an OsmCollection with two things. The
 * first is the node ids and points inside the optional box. The second is, for each way the
 * profile keeps, a slice of a shared node-reference array. BuildRoadNetwork then builds the
 * network from that collection. Progress runs from 0 to 80 while reading and reaches 100 after
 * building. The format comes from the file name's suffix, or failing that, from the file's first
 * 4096 bytes.
 */
#include "trovik/graphio/OsmRoads.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <utility>

#include <osmium/handler.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/osm/node.hpp>
#include <osmium/osm/way.hpp>
#include <osmium/visitor.hpp>

#include "RoadBuilder.h"

namespace trovik::graphio {
namespace {

namespace fs = std::filesystem;

// Reading takes this share of the progress, building the network the rest.
constexpr int kReadPercent = 80;

// Holds references to the collection and the options, so it must not outlive the Read call that
// creates both.
class Collector : public osmium::handler::Handler {
public:
    Collector(OsmCollection& c, const OsmOptions& options) : c_(c), options_(options) {}

    void node(const osmium::Node& node) {
        // Every node is counted, even one with no valid location or one outside the box.
        ++c_.counts.osmNodes;
        const osmium::Location location = node.location();
        if (!location.valid()) {
            return;
        }
        const GeoPoint point{location.lat(), location.lon()};
        if (options_.bbox && !options_.bbox->Contains(point)) {
            return;
        }
        // A repeated or smaller id clears idsAscending, and it stays cleared for the rest of the
        // read.
        if (!c_.nodeIds.empty() && node.id() <= c_.nodeIds.back()) {
            c_.idsAscending = false;
        }
        // nodeIds and nodePoints are kept parallel: the same index gives a node's id and its
        // position.
        c_.nodeIds.push_back(node.id());
        c_.nodePoints.push_back(point);
    }

    void way(const osmium::Way& way) {
        ++c_.counts.osmWays;
        // Only ways that ClassifyWay marks routable for the chosen profile are kept, each with its
        // rule.
        const WayRule rule = ClassifyWay(way.tags(), options_.profile);
        if (!rule.routable) {
            return;
        }
        ++c_.counts.routableWays;
        CollectedWay collected;
        collected.firstRef = c_.refs.size();
        // All references are kept, including those to nodes outside the box or absent from the
        // file; resolving them is left to BuildRoadNetwork.
        for (const osmium::NodeRef& ref : way.nodes()) {
            c_.refs.push_back(ref.ref());
        }
        collected.refCount = c_.refs.size() - collected.firstRef;
        collected.rule = rule;
        collected.id = way.id();
        const char* name = way.tags()["name"];
        const char* ref = way.tags()["ref"];
        // The name tag wins, then the ref tag; a way with neither gets an empty name.
        collected.name = name != nullptr ? name : ref != nullptr ? ref : "";
        c_.ways.push_back(std::move(collected));
    }

private:
    OsmCollection& c_;
    const OsmOptions& options_;
};

// Progress reporting is optional: without a callback nothing is called.
void Report(const OsmOptions& options, int percent) {
    if (options.progress) {
        options.progress(percent);
    }
}

RoadNetwork Read(const osmium::io::File& file, const std::string& label,
                 const OsmOptions& options) {
    OsmCollection collection;
    try {
        // Only nodes and ways are decoded, and metadata is skipped.
        osmium::io::Reader reader(file, osmium::osm_entity_bits::node | osmium::osm_entity_bits::way,
                                  osmium::io::read_meta::no);
        Collector collector(collection, options);
        int reported = -1;
        while (osmium::memory::Buffer buffer = reader.read()) {
            osmium::apply(buffer, collector);
            // When the reader reports no file size, no percentages are reported during the read.
            if (reader.file_size() > 0) {
                // Example: an offset of 50 MB into a 100 MB file gives 40. A callback runs only
                // when the whole percentage changes, and never above kReadPercent.
                const auto percent = static_cast<int>(
                    static_cast<double>(reader.offset()) * kReadPercent /
                    static_cast<double>(reader.file_size()));
                if (percent != reported) {
                    Report(options, std::min(percent, kReadPercent));
                    reported = percent;
                }
            }
        }
        reader.close();
    } catch (const std::bad_alloc&) {
        // Running out of memory passes through as it is, rather than being reported as an
        // unreadable file.
        throw;
    } catch (const std::exception& e) {
        // Any other failure while reading or decoding becomes a GeoFileError that names the label.
        throw GeoFileError(label + ": not a readable OpenStreetMap file: " + e.what());
    }
    Report(options, kReadPercent);
    // Building runs outside the try, so its own errors, such as finding no routable way, reach the
    // caller unchanged.
    RoadNetwork network = BuildRoadNetwork(collection, options, label);
    Report(options, 100);
    return network;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // Cast to unsigned char first, because std::tolower accepts only unsigned-char values or
        // EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// Any format other than Pbf is named "osm".
const char* FormatName(OsmFormat format) { return format == OsmFormat::Pbf ? "pbf" : "osm"; }

// The format and compression osmium reads the file with: by its name, else by its content.
std::string FormatOfFile(const std::string& file) {
    // Matching ignores case. "A.OSM.PBF" gives "pbf" and "x.osm.gz" gives "osm.gz", while "a.osmx"
    // or a bare "pbf" give the empty string, which callers treat as unknown.
    const std::string lower = Lower(file);
    for (const char* suffix : {".osm.pbf", ".pbf"}) {
        if (lower.ends_with(suffix)) {
            return "pbf";
        }
    }
    for (const auto& [suffix, format] : {std::pair{".osm.bz2", "osm.bz2"}, std::pair{".osm.gz", "osm.gz"},
                                         std::pair{".osm", "osm"}}) {
        if (lower.ends_with(suffix)) {
            return format;
        }
    }
    return "";
}

}  // namespace

bool IsOsmFileName(std::string_view file) { return !FormatOfFile(std::string(file)).empty(); }

std::optional<OsmFormat> SniffOsm(std::string_view head) {
    // A PBF file opens with the length of its first block header, whose type is "OSMHeader".
    if (head.size() >= 15 && head.substr(4, 11) == std::string_view("\x0a\x09OSMHeader", 11)) {
        return OsmFormat::Pbf;
    }
    // XML: after the declaration and comments, the root element <osm ...>.
    size_t at = 0;
    while (at < head.size()) {
        at = head.find('<', at);
        if (at == std::string_view::npos || at + 1 >= head.size()) {
            return std::nullopt;
        }
        const char next = head[at + 1];
        // Declarations, processing instructions and comments are skipped by moving past their '<'
        // and searching for the next one.
        if (next == '?' || next == '!') {
            ++at;
            continue;
        }
        const std::string_view tag = head.substr(at + 1, 4);
        // The first other element must be exactly "osm" followed by '>' or whitespace, so
        // "<osmChange>" and "<graphml>" are refused; fewer than four characters after '<' also
        // fail the comparison.
        return tag == "osm>" || tag == "osm " || tag == "osm\t" || tag == "osm\n" || tag == "osm\r"
                   ? std::optional(OsmFormat::Xml)
                   : std::nullopt;
    }
    return std::nullopt;
}

RoadNetwork ReadOsmRoads(const std::string& file, const OsmOptions& options) {
    std::error_code error;
    // Errors from the file system check go into error. A missing path, a directory or a failed
    // check all report "no such file" with the IO kind.
    if (!fs::is_regular_file(file, error)) {
        throw GeoFileError(ErrorKind::IO, file + ": no such file");
    }
    std::string format = FormatOfFile(file);
    if (format.empty()) {
        // Sniffing yields only "pbf" or "osm", so a compressed file is read as compressed only
        // when its name says so.
        std::ifstream in(file, std::ios::binary);
        std::string head(4096, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // Shrinks the buffer to what was actually read, for files shorter than 4096 bytes.
        head.resize(static_cast<size_t>(in.gcount()));
        const std::optional<OsmFormat> sniffed = SniffOsm(head);
        if (!sniffed) {
            throw GeoFileError(file + ": not an OpenStreetMap file");
        }
        format = FormatName(*sniffed);
    }
    // An absolute path: osmium would take "-" for standard input and a URL for a download.
    return Read(osmium::io::File(fs::absolute(file).string(), format), file, options);
}

RoadNetwork ReadOsmRoads(std::span<const char> bytes, OsmFormat format, const std::string& label,
                         const OsmOptions& options) {
    // label names the input in error messages, in place of a file path.
    return Read(osmium::io::File(bytes.data(), bytes.size(), FormatName(format)), label, options);
}

// Any profile other than Walk is named "car"; likewise, any weight kind other than Time is named
// "length".
const char* ProfileName(Profile profile) { return profile == Profile::Walk ? "walk" : "car"; }

const char* WeightKindName(WeightKind kind) { return kind == WeightKind::Time ? "time" : "length"; }

}  // namespace trovik::graphio
