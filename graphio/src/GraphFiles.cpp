/*
 * Reads graphs from three line-based text formats, DIMACS shortest-path files, edge lists and
 * TSPLIB instances, into a TextGraph, and picks a format from a file name or its first telling
 * line. Every reader pulls lines through a LineReader, which bounds line length, drops a leading
 * byte-order mark and comments, splits words, checks numbers and throws GraphFileError as
 * "FILE:LINE: what". DIMACS arcs go through ReadArcPairsAsRoads once the whole file is read, and
 * TSPLIB coordinates become a complete graph weighted by the instance's distance rule.
 * ReadTextGraph dispatches on a format, sending GraphML to ReadGraphMl.
 */
#include "trovik/graphio/GraphFiles.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "ArcPairs.h"
#include "trovik/graphio/GraphMl.h"
#include "trovik/graphio/Unicode.h"

namespace trovik::graphio {
namespace {

// Largest node count accepted from a text file; keeps a typo from asking for terabytes.
constexpr int64_t kMaxNodes = 100'000'000;
// A TSPLIB instance becomes a complete graph, so its size is bounded far lower.
constexpr int64_t kMaxTsplibNodes = 5'000;
// Nodes that no edge touches are taken up to this many: a node costs the engine memory, and
// a few bytes declaring a hundred million nodes would otherwise take gigabytes.
constexpr int64_t kLoneNodes = 1 << 20;

// Longest line read; no line of these formats comes near it, and a file without line breaks
// is refused before it fills the memory.
constexpr size_t kMaxLineBytes = 64 * 1024;

// The whole word must parse: "", "7x" and values outside int64 give nullopt, and std::from_chars
// takes no leading '+'.
std::optional<int64_t> ParseInteger(std::string_view w) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size()) {
        return std::nullopt;
    }
    return v;
}

// Reads a file line by line, splits lines into words, and words into numbers, reporting
// every fault as "FILE:LINE: what".
class LineReader {
public:
    // commentMark, when not 0, starts a comment that runs to the end of the line.
    LineReader(std::istream& in, const std::string& fileName, char commentMark = 0)
        : in_(in), fileName_(fileName), commentMark_(commentMark) {}

    // The next line's words; false at the end of the file.
    bool Next() {
        // A line over kMaxLineBytes throws inside ReadLine, so Next returns only whole lines.
        if (!ReadLine()) {
            return false;
        }
        std::string_view line(line_.data(), lineBytes_);
        if (lineNumber_ == 1 && line.starts_with(kByteOrderMark)) {
            line.remove_prefix(kByteOrderMark.size());
        }
        if (commentMark_ != 0) {
            // With no mark on the line, find gives npos and substr keeps the whole line.
            line = line.substr(0, line.find(commentMark_));
        }
        words_.clear();
        // Splitting at any whitespace makes tabs, runs of spaces and a trailing '\r' all
        // separators.
        std::istringstream split{std::string(line)};
        for (std::string w; split >> w;) {
            words_.push_back(std::move(w));
        }
        return true;
    }

    const std::vector<std::string>& words() const { return words_; }

    // Uses the number of the line last read by Next.
    [[noreturn]] void Fail(const std::string& what) const {
        throw GraphFileError(fileName_ + ":" + std::to_string(lineNumber_) + ": " + what);
    }
    [[noreturn]] void FailFile(const std::string& what) const {
        throw GraphFileError(fileName_ + ": " + what);
    }

    void ExpectWords(size_t count, const char* form) const {
        if (words_.size() != count) {
            Fail(std::string("expected \"") + form + "\"");
        }
    }

    // at() throws std::out_of_range for a missing word, so readers check the word count with
    // ExpectWords first.
    int64_t Integer(size_t word, const char* name) const {
        const std::string& w = words_.at(word);
        const auto v = ParseInteger(w);
        if (!v) {
            Fail(std::string(name) + " " + Quoted(w) + " is not an integer");
        }
        return *v;
    }

    double Number(size_t word, const char* name) const {
        const std::string& w = words_.at(word);
        double v = 0;
        // from_chars reads "nan" and "inf" as numbers, which isfinite then refuses; a partly read
        // word such as "1.5x" fails on end.
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) {
            Fail(std::string(name) + " " + Quoted(w) + " is not a finite number");
        }
        return v;
    }

    // A node number of the file, turned into a 0-based index.
    int32_t Node(size_t word, int64_t firstNumber, int64_t nodeCount) const {
        const int64_t v = Integer(word, "node");
        // Example: firstNumber 1 and nodeCount 2 accept 1 and 2; the message names the range "1
        // ... 2".
        if (v < firstNumber || v >= firstNumber + nodeCount) {
            Fail("node " + std::to_string(v) + " is out of range " + std::to_string(firstNumber) +
                 " ... " + std::to_string(firstNumber + nodeCount - 1));
        }
        // The result is below nodeCount, which NodeCount bounds to fit int32.
        return static_cast<int32_t>(v - firstNumber);
    }

    double Weight(size_t word) const {
        const double w = Number(word, "weight");
        if (w < 0) {
            Fail("weight " + words_.at(word) + " is negative");
        }
        return w;
    }

    // Both limits used, kMaxNodes and kMaxTsplibNodes, fit int32, so the cast keeps the value.
    int32_t NodeCount(size_t word, int64_t limit) const {
        const int64_t n = Integer(word, "node count");
        if (n < 0 || n > limit) {
            Fail("node count " + std::to_string(n) + " is outside 0 ... " + std::to_string(limit));
        }
        return static_cast<int32_t>(n);
    }

    // Refuses more nodes than `edges` edges can touch plus kLoneNodes; `where` says where the
    // count came from.
    void CheckNodesTouched(int64_t nodeCount, int64_t edges, bool onThisLine) const {
        // Half the node count first: a declared edge count may be near the largest integer.
        if (edges > nodeCount / 2 || nodeCount - 2 * edges <= kLoneNodes) {
            // Accepted when each edge could touch two new nodes and the rest fit kLoneNodes.
            // Example: 1048578 nodes and 1 edge leave 1048576 = kLoneNodes, accepted; 100000000
            // nodes and 0 edges are refused. An edge count above half the nodes returns before 2 *
            // edges is formed, so a huge count cannot overflow.
            return;
        }
        const std::string what = std::to_string(nodeCount) + " nodes, but " +
                                 std::to_string(edges) + " edges touch at most " +
                                 std::to_string(2 * edges) + " of them and at most " +
                                 std::to_string(kLoneNodes) + " more are taken";
        // DIMACS checks its declared count on the problem line, so the message names that line;
        // the edge list checks after the whole file, so only the file is named.
        onThisLine ? Fail(what) : FailFile(what);
    }

private:
    // The UTF-8 byte-order mark.
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

    // Reads the next line, without its line break, into line_; false at the end of the file.
    bool ReadLine() {
        // The buffer holds kMaxLineBytes characters plus the terminating zero; a longer line sets
        // failbit without eofbit.
        in_.getline(line_.data(), static_cast<std::streamsize>(line_.size()));
        const auto got = static_cast<size_t>(in_.gcount());
        // eofbit with nothing read is the end. With characters read it is a last line without a
        // line break: the state is reset to eofbit alone, so the next call reads nothing and
        // returns false.
        if (in_.eof()) {
            if (got == 0) {
                return false;
            }
            in_.clear(std::ios::eofbit);  // a last line without a line break
        } else if (in_.fail()) {
            // Counted first so the message names the long line itself.
            ++lineNumber_;
            Fail("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
        }
        ++lineNumber_;
        // gcount includes the line break extracted but not stored. Example: "a 1 2\n" gives gcount
        // 6 and 5 line bytes; at the end of the file no break was read.
        lineBytes_ = in_.eof() ? got : got - 1;  // the line break counts as read
        return true;
    }

    std::istream& in_;
    // A reference: the name must outlive the reader, as it does inside each Read function.
    const std::string& fileName_;
    char commentMark_;
    int lineNumber_ = 0;
    // One byte more than the longest line, for getline's terminating zero.
    std::vector<char> line_ = std::vector<char>(kMaxLineBytes + 1);
    size_t lineBytes_ = 0;
    std::vector<std::string> words_;
};

}  // namespace

// Reads a DIMACS shortest-path file: comment lines "c", one problem line "p sp NODES ARCS" before
// any arc, and one "a FROM TO WEIGHT" line per arc with 1-based nodes.
TextGraph ReadDimacs(std::istream& in, const std::string& fileName) {
    LineReader r(in, fileName);
    TextGraph g;
    g.firstNodeNumber = 1;
    // Empty until the problem line is read; it also marks that line as seen.
    std::optional<int64_t> declaredArcs;
    while (r.Next()) {
        const auto& w = r.words();
        if (w.empty() || w[0] == "c") {
            continue;
        }
        if (w[0] == "p") {
            if (declaredArcs) {
                r.Fail("a second problem line");
            }
            r.ExpectWords(4, "p sp NODES ARCS");
            if (w[1] != "sp") {
                r.Fail("problem type " + Quoted(w[1]) + " is not \"sp\"");
            }
            // Each field is checked in turn, so the first bad one names the fault.
            g.nodeCount = r.NodeCount(2, kMaxNodes);
            declaredArcs = r.Integer(3, "arc count");
            if (*declaredArcs < 0) {
                r.Fail("arc count " + w[3] + " is negative");
            }
            // Checked against the declared count before any arc, so a short file cannot ask for a
            // huge node count.
            r.CheckNodesTouched(g.nodeCount, *declaredArcs, true);
        } else if (w[0] == "a") {
            if (!declaredArcs) {
                r.Fail("arc before the problem line \"p sp NODES ARCS\"");
            }
            r.ExpectWords(4, "a FROM TO WEIGHT");
            const int32_t from = r.Node(1, 1, g.nodeCount);
            const int32_t to = r.Node(2, 1, g.nodeCount);
            // Arcs enter as type 0; the pairing step may turn them into two-way edges later.
            g.edges.push_back({from, to, r.Weight(3), 0});
        } else {
            r.Fail("unknown line type " + Quoted(w[0]) + " (expected c, p or a)");
        }
    }
    if (!declaredArcs) {
        r.FailFile("no problem line \"p sp NODES ARCS\"");
    }
    // The declared count must match exactly, in either direction.
    if (static_cast<int64_t>(g.edges.size()) != *declaredArcs) {
        r.FailFile("the problem line declares " + std::to_string(*declaredArcs) +
                   " arcs, the file has " + std::to_string(g.edges.size()));
    }
    // Only a file that passed every check is paired; the pairing may shrink edges and set
    // arcPairs.
    ReadArcPairsAsRoads(g);
    return g;
}

// Reads an edge list: '#' starts a comment, "n NODES" comes once before any edge, and each "e I J
// WEIGHT TYPE" line gives 0-based nodes and a type 0 ... 255.
TextGraph ReadEdgeList(std::istream& in, const std::string& fileName) {
    LineReader r(in, fileName, '#');
    TextGraph g;
    bool sized = false;
    while (r.Next()) {
        const auto& w = r.words();
        if (w.empty()) {
            continue;
        }
        if (w[0] == "n") {
            if (sized) {
                r.Fail("a second node count line");
            }
            r.ExpectWords(2, "n NODES");
            // No edge count is declared here, so the node count is checked against the edges only
            // after the file is read.
            g.nodeCount = r.NodeCount(1, kMaxNodes);
            sized = true;
        } else if (w[0] == "e") {
            if (!sized) {
                r.Fail("edge before the node count line \"n NODES\"");
            }
            r.ExpectWords(5, "e I J WEIGHT TYPE");
            const int32_t i = r.Node(1, 0, g.nodeCount);
            const int32_t j = r.Node(2, 0, g.nodeCount);
            const double weight = r.Weight(3);
            const int64_t type = r.Integer(4, "type");
            // The type is read as a 64-bit integer and bounded here; the cast below then keeps its
            // value.
            if (type < 0 || type > 255) {
                r.Fail("type " + w[4] + " is outside 0 ... 255");
            }
            g.edges.push_back({i, j, weight, static_cast<int32_t>(type)});
        } else {
            r.Fail("unknown line type " + Quoted(w[0]) + " (expected n or e)");
        }
    }
    if (!sized) {
        r.FailFile("no node count line \"n NODES\"");
    }
    // Uses the edges actually read, so a declared node count far above what they touch is refused.
    r.CheckNodesTouched(g.nodeCount, static_cast<int64_t>(g.edges.size()), false);
    return g;
}

namespace {

// The four TSPLIB distance rules this reader computes.
enum class TspDistance { Euc2d, Ceil2d, Att, Geo };

struct Point {
    double x;
    double y;
};

// TSPLIB's rounding to the nearest integer.
double Nint(double v) {
    // Halves round up: 5.5 gives 6, 5.2 gives 5.
    return std::floor(v + 0.5);
}

// Latitude or longitude in radians from TSPLIB's DDD.MM notation.
double GeoRadians(double v) {
    // The truncated constant 3.141592 is part of the rule; changing it moves GEO distances such as
    // the burma14 values the tests expect.
    constexpr double kPi = 3.141592;
    const double degrees = std::trunc(v);
    const double minutes = v - degrees;
    // Example: 16.47 is 16 degrees 47 minutes; 16 + 5 * 0.47 / 3 = 16.7833 degrees, that is 47/60,
    // then radians.
    return kPi * (degrees + 5.0 * minutes / 3.0) / 180.0;
}

double TspDistanceBetween(TspDistance kind, Point a, Point b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    switch (kind) {
        case TspDistance::Euc2d:
            return Nint(std::sqrt(dx * dx + dy * dy));
        case TspDistance::Ceil2d:
            return std::ceil(std::sqrt(dx * dx + dy * dy));
        case TspDistance::Att: {
            // The distance is scaled by sqrt(1/10) and rounded up whenever the nearest integer
            // falls below it: r = 1.4 gives 2, r = 1.6 gives 2, r = 2.0 gives 2.
            const double r = std::sqrt((dx * dx + dy * dy) / 10.0);
            const double t = Nint(r);
            return t < r ? t + 1 : t;
        }
        case TspDistance::Geo: {
            constexpr double kEarthRadius = 6378.388;
            // GEO coordinates give latitude as x and longitude as y.
            const double latA = GeoRadians(a.x), lonA = GeoRadians(a.y);
            const double latB = GeoRadians(b.x), lonB = GeoRadians(b.y);
            const double q1 = std::cos(lonA - lonB);
            const double q2 = std::cos(latA - latB);
            const double q3 = std::cos(latA + latB);
            // The +1 and the truncation are part of the rule: an arc of 152.3 gives 153.
            return std::trunc(kEarthRadius * std::acos(0.5 * ((1.0 + q1) * q2 - (1.0 - q1) * q3)) +
                              1.0);
        }
    }
    return 0;
}

// Splits the "KEY : VALUE", "KEY: VALUE" and "KEY" lines of a TSPLIB header.
std::pair<std::string, std::string> TspKeyValue(const std::vector<std::string>& words) {
    // Words are joined with single spaces, then split at the first colon. Example: "DIMENSION",
    // ":", "3" gives key "DIMENSION" and value "3"; "NODE_COORD_SECTION" gives an empty value.
    std::string joined;
    for (const auto& w : words) {
        joined += (joined.empty() ? "" : " ") + w;
    }
    const auto colon = joined.find(':');
    auto trim = [](std::string s) {
        const auto first = s.find_first_not_of(' ');
        const auto last = s.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    };
    if (colon == std::string::npos) {
        return {trim(joined), ""};
    }
    return {trim(joined.substr(0, colon)), trim(joined.substr(colon + 1))};
}

}  // namespace

TextGraph ReadTsplib(std::istream& in, const std::string& fileName) {
    LineReader r(in, fileName);
    // -1 until DIMENSION is read; the section refuses to start before then.
    int32_t dimension = -1;
    std::optional<TspDistance> distance;
    std::vector<std::optional<Point>> points;
    bool inCoordinates = false;
    // The node count and the distance are settled by the header, before the section: a header
    // line after it, or given twice, is refused rather than read over what came before.
    bool sectionRead = false;
    // Keys already read, to refuse a repeated header line.
    std::set<std::string, std::less<>> keysSeen;
    while (r.Next()) {
        const auto& w = r.words();
        if (w.empty()) {
            continue;
        }
        // The section runs while lines start with a digit, so a line starting with a sign or a
        // keyword ends it.
        if (inCoordinates && !std::isdigit(static_cast<unsigned char>(w[0][0]))) {
            inCoordinates = false;  // a keyword such as EOF ends the section
        }
        if (inCoordinates) {
            r.ExpectWords(3, "NODE X Y");
            // Node numbers are 1-based, from 1 to DIMENSION.
            const int32_t node = r.Node(0, 1, dimension);
            if (points[node]) {
                r.Fail("node " + w[0] + " has coordinates already");
            }
            points[node] = Point{r.Number(1, "x"), r.Number(2, "y")};
            continue;
        }
        const auto [key, value] = TspKeyValue(w);
        // EOF ends the reading; anything after it is never looked at.
        if (key == "EOF") {
            break;
        }
        if (sectionRead) {
            r.Fail(Quoted(key) + " after NODE_COORD_SECTION (the header comes before it)");
        }
        // COMMENT alone may repeat.
        if (key != "COMMENT" && !keysSeen.insert(key).second) {
            r.Fail("a second " + Quoted(key) + " line");
        }
        if (key == "TYPE") {
            if (value != "TSP") {
                r.Fail("TYPE " + Quoted(value) + " is not TSP (only symmetric instances are read)");
            }
        } else if (key == "DIMENSION") {
            const auto n = ParseInteger(value);
            if (!n || *n < 1 || *n > kMaxTsplibNodes) {
                r.Fail("DIMENSION " + Quoted(value) + " is not a node count 1 ... " +
                       std::to_string(kMaxTsplibNodes));
            }
            dimension = static_cast<int32_t>(*n);
        } else if (key == "EDGE_WEIGHT_TYPE") {
            if (value == "EUC_2D") {
                distance = TspDistance::Euc2d;
            } else if (value == "CEIL_2D") {
                distance = TspDistance::Ceil2d;
            } else if (value == "ATT") {
                distance = TspDistance::Att;
            } else if (value == "GEO") {
                distance = TspDistance::Geo;
            } else {
                r.Fail("EDGE_WEIGHT_TYPE " + Quoted(value) + " is not EUC_2D, CEIL_2D, ATT or GEO");
            }
        } else if (key == "NODE_COORD_SECTION") {
            // Both must precede the section, since the points vector and the distance rule depend
            // on them.
            if (dimension < 0 || !distance) {
                r.Fail("NODE_COORD_SECTION before DIMENSION and EDGE_WEIGHT_TYPE");
            }
            // DIMENSION is at least 1, so the vector is non-empty from here on.
            points.assign(dimension, std::nullopt);
            inCoordinates = true;
            sectionRead = true;
        } else if (key == "NAME" || key == "COMMENT" || key == "EDGE_WEIGHT_FORMAT" ||
                   key == "DISPLAY_DATA_TYPE" || key == "NODE_COORD_TYPE") {
            // Keys read and ignored.
            continue;
        } else {
            r.Fail("unsupported keyword " + Quoted(key));
        }
    }
    // Still empty only if NODE_COORD_SECTION never came.
    if (points.empty()) {
        r.FailFile("no NODE_COORD_SECTION");
    }
    for (int32_t i = 0; i < dimension; ++i) {
        if (!points[i]) {
            r.FailFile("node " + std::to_string(i + 1) + " has no coordinates");
        }
    }
    TextGraph g;
    g.firstNodeNumber = 1;
    g.nodeCount = dimension;
    // A complete graph has n(n - 1)/2 edges: 5000 nodes, the most accepted, give 12497500.
    g.edges.reserve(static_cast<size_t>(dimension) * (dimension - 1) / 2);
    for (int32_t i = 0; i < dimension; ++i) {
        // Edges come row by row with i < j, so edge (i, j) sits at i * n - i(i + 1)/2 + (j - i -
        // 1).
        for (int32_t j = i + 1; j < dimension; ++j) {
            const double d = TspDistanceBetween(*distance, *points[i], *points[j]);
            // Coordinates such as ±1e200 overflow the squared distance to infinity, which is
            // refused here rather than stored as a weight.
            if (!std::isfinite(d)) {
                r.FailFile("nodes " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                           " lie too far apart for their distance to be a number");
            }
            // Each pair of nodes gets one edge, of type 1.
            g.edges.push_back({i, j, d, 1});
        }
    }
    g.positions.reserve(points.size());
    for (const auto& p : points) {
        // GEO gives latitude first; east and north are longitude and latitude.
        g.positions.push_back(*distance == TspDistance::Geo
                                  ? NodePosition{GeoRadians(p->y), GeoRadians(p->x)}
                                  : NodePosition{p->x, p->y});
    }
    return g;
}

std::optional<TextFormat> FormatOfName(const std::string& fileName) {
    // Only the last extension counts, compared case-blind: "ROADS.GR" is DIMACS, "a.gr.bak" is
    // unknown.
    std::string extension = std::filesystem::path(fileName).extension().string();
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (extension == ".gr") {
        return TextFormat::Dimacs;
    }
    if (extension == ".tsp") {
        return TextFormat::Tsplib;
    }
    if (extension == ".edges" || extension == ".txt") {
        return TextFormat::EdgeList;
    }
    if (extension == ".graphml") {
        return TextFormat::GraphMl;
    }
    return std::nullopt;
}

std::optional<TextFormat> SniffFormat(std::istream& in) {
    // A binary file has no lines worth reading far: look at the first few only.
    constexpr int kLinesLooked = 64;
    std::string line;
    // Reads at most 64 lines and leaves the stream past the lines read.
    for (int n = 0; n < kLinesLooked && std::getline(in, line); ++n) {
        std::istringstream split(line);
        std::string word;
        if (!(split >> word)) {
            continue;
        }
        // Edge-list comment lines say nothing about the format here.
        if (word[0] == '#') {
            continue;
        }
        // A GraphML file may start with a byte-order mark just before its '<'.
        if (word[0] == '<' || word.starts_with("\xEF\xBB\xBF<")) {
            return TextFormat::GraphMl;
        }
        if (word == "c" || word == "p") {
            return TextFormat::Dimacs;
        }
        if (word == "n" || word == "e") {
            return TextFormat::EdgeList;
        }
        // "DIMENSION:3" gives key "DIMENSION"; a word without a colon is its own key.
        const std::string key = word.substr(0, word.find(':'));
        for (const char* keyword : {"NAME", "TYPE", "COMMENT", "DIMENSION", "EDGE_WEIGHT_TYPE"}) {
            if (key == keyword) {
                return TextFormat::Tsplib;
            }
        }
        // The first line with a word decides; a word matching no format ends the search.
        return std::nullopt;
    }
    return std::nullopt;
}

TextGraph ReadTextGraph(TextFormat format, std::istream& in, const std::string& fileName) {
    switch (format) {
        case TextFormat::Dimacs:
            return ReadDimacs(in, fileName);
        case TextFormat::Tsplib:
            return ReadTsplib(in, fileName);
        case TextFormat::EdgeList:
            return ReadEdgeList(in, fileName);
        case TextFormat::GraphMl:
            // Only the graph part of the GraphML result is returned.
            return ReadGraphMl(in, fileName).graph;
    }
    // Reached only for a value outside the enumerators.
    throw GraphFileError(fileName + ": unknown format");
}

}  // namespace trovik::graphio
