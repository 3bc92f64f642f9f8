/*
 * Reads a DIMACS coordinate file that goes with a graph already read. The header "p aux sp co N"
 * must come once and match the graph's node count; it sizes one place and one seen-flag per node.
 * Each "v ID X Y" line then fills node ID − 1 with X as longitude and Y as latitude, both in
 * millionths of a degree. Any fault throws GeoFileError naming the file and line, and every node
 * must have its place by the end.
 */
#include "trovik/graphio/DimacsCoordinates.h"

#include <charconv>
#include <filesystem>
#include <string_view>

namespace trovik::graphio {
namespace {

// Splits a line at spaces and tabs.
std::vector<std::string_view> Words(std::string_view line) {
    // Carriage returns count as spaces too, so a file with CRLF line breaks splits the same way.
    std::vector<std::string_view> words;
    size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) {
            return words;
        }
        // find_first_of gives npos for the last word; min turns that into the end of the line.
        const size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
}

// The whole word must be a number: "12x", "" and values beyond int64 give nullopt.
std::optional<int64_t> Integer(std::string_view word) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// X and Y are integers scaled by this: 180 * kMicroDegrees is the bound for longitude, 90 *
// kMicroDegrees for latitude.
constexpr int64_t kMicroDegrees = 1'000'000;

}  // namespace

std::vector<GeoPoint> ReadDimacsCoordinates(std::istream& in, const std::string& fileName,
                                            int32_t nodeCount) {
    std::vector<GeoPoint> points;
    // Marks the nodes already placed, to refuse a node given twice and to find nodes left out at
    // the end.
    std::vector<bool> given;
    bool header = false;
    std::string line;
    int64_t lineNumber = 0;
    // Returns the error rather than throwing it, so each call site reads "throw fail(...)";
    // lineNumber is captured by reference and names the current line.
    const auto fail = [&](const std::string& what) -> GeoFileError {
        return GeoFileError(fileName + ":" + std::to_string(lineNumber) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::vector<std::string_view> words = Words(line);
        if (words.empty() || words[0] == "c") {
            continue;
        }
        if (words[0] == "p") {
            // Only a five-word header is read; any other length reaches the error below as a
            // missing count.
            const std::optional<int64_t> count =
                words.size() == 5 ? Integer(words[4]) : std::nullopt;
            // A second header is refused even if it repeats the first.
            if (header || !count || words[1] != "aux" || words[2] != "sp" || words[3] != "co") {
                throw fail("expected one \"p aux sp co N\" line");
            }
            if (*count != nodeCount) {
                throw fail(std::to_string(*count) + " nodes, but the graph has " +
                           std::to_string(nodeCount));
            }
            header = true;
            // The vectors are sized only here, so no node can be stored before the header; the
            // check below refuses that with its own message.
            points.resize(static_cast<size_t>(nodeCount));
            given.resize(static_cast<size_t>(nodeCount));
            continue;
        }
        // The shape of the line is checked before the header, so a stray line before the header
        // reports its shape.
        if (words[0] != "v" || words.size() != 4) {
            throw fail("expected \"v ID X Y\"");
        }
        if (!header) {
            throw fail("a node before the \"p aux sp co N\" line");
        }
        const std::optional<int64_t> id = Integer(words[1]);
        const std::optional<int64_t> x = Integer(words[2]);
        const std::optional<int64_t> y = Integer(words[3]);
        if (!id || !x || !y) {
            throw fail("expected whole numbers in \"v ID X Y\"");
        }
        // Node numbers are 1-based: with nodeCount 3, IDs 1, 2 and 3 are accepted and 0 or 4 are
        // refused.
        if (*id < 1 || *id > nodeCount) {
            throw fail("node " + std::to_string(*id) + " is out of range 1 ... " +
                       std::to_string(nodeCount));
        }
        // Example: X = 180000001 is just past 180 degrees east and is refused; X = -180000000 is
        // accepted.
        if (*x < -180 * kMicroDegrees || *x > 180 * kMicroDegrees || *y < -90 * kMicroDegrees ||
            *y > 90 * kMicroDegrees) {
            throw fail("node " + std::to_string(*id) +
                       " lies off the earth (X is the longitude and Y the latitude in millionths "
                       "of a degree)");
        }
        const auto index = static_cast<size_t>(*id - 1);
        if (given[index]) {
            throw fail("node " + std::to_string(*id) + " is given twice");
        }
        given[index] = true;
        // The point is built with Y before X. Example: X = -73985000 and Y = 40748000 give 40.748
        // and -73.985.
        points[index] = {static_cast<double>(*y) / kMicroDegrees,
                         static_cast<double>(*x) / kMicroDegrees};
    }
    // getline stops both at the end of the file and on a read failure; only badbit marks the
    // second, which is reported as an IO error.
    if (in.bad()) {
        throw GeoFileError(ErrorKind::IO, fileName + ": read error");
    }
    // An empty file or one of comments only ends up here.
    if (!header) {
        throw GeoFileError(fileName + ": no \"p aux sp co N\" line");
    }
    for (size_t i = 0; i < given.size(); ++i) {
        if (!given[i]) {
            // Node numbers in messages are 1-based again, hence i + 1.
            throw GeoFileError(fileName + ": node " + std::to_string(i + 1) + " has no place");
        }
    }
    return points;
}

// Example: "maps/roads.gr" becomes "maps/roads.co"; a name without an extension gets ".co"
// appended.
std::string CoordinateFileBeside(const std::string& graphFile) {
    return std::filesystem::path(graphFile).replace_extension(".co").string();
}

}  // namespace trovik::graphio
