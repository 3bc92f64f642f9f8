/*
 * Tests the text graph readers: that DIMACS and edge-list files give the expected nodes, weights
 * and types, that each malformed input gives its exact "FILE:LINE: what" message, that fuzz
 * regressions end in a value or a GraphFileError, and that formats are found by name and by
 * content. TSPLIB cases check each distance rule on two points and known distances of sample
 * instances.
 */
#include "trovik/graphio/GraphFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace trovik::graphio {
namespace {

using Reader = TextGraph (*)(std::istream&, const std::string&);

// Every reader gets the name "g.txt", so the expected messages all start with it.
TextGraph Read(Reader reader, const std::string& text) {
    std::istringstream in(text);
    return reader(in, "g.txt");
}

// Returns "(no error)" when nothing is thrown, so an input that should fail shows up as a message
// mismatch.
std::string ErrorOf(Reader reader, const std::string& text) {
    try {
        Read(reader, text);
    } catch (const GraphFileError& e) {
        return e.what();
    }
    return "(no error)";
}

// The arcs 1 → 2 and 3 → 1 are not opposite, so pairing leaves them as one-way arcs of type 0.
TEST(GraphFiles, DimacsArcsAreOneBasedOneWayEdges) {
    const TextGraph g = Read(ReadDimacs,
                             "c a comment\n"
                             "p sp 3 2\n"
                             "a 1 2 7\n"
                             "\n"
                             "a 3 1 0.5\n");
    EXPECT_EQ(g.nodeCount, 3);
    EXPECT_EQ(g.firstNodeNumber, 1);
    ASSERT_EQ(g.edges.size(), 2u);
    EXPECT_EQ(g.edges[0].index1, 0);
    EXPECT_EQ(g.edges[0].index2, 1);
    EXPECT_EQ(g.edges[0].weight, 7);
    EXPECT_EQ(g.edges[0].type, 0);
    // DIMACS node 3 becomes index 2.
    EXPECT_EQ(g.edges[1].index1, 2);
    EXPECT_EQ(g.edges[1].weight, 0.5);
}

TEST(GraphFiles, EdgeListKeepsTypesAndZeroBasedNodes) {
    // A comment may follow the fields on an edge line.
    const TextGraph g = Read(ReadEdgeList,
                             "# two nodes\n"
                             "n 2\n"
                             "e 0 1 2.5 1\n"
                             "e 1 1 0 7   # a one-way self-loop\n");
    EXPECT_EQ(g.nodeCount, 2);
    EXPECT_EQ(g.firstNodeNumber, 0);
    ASSERT_EQ(g.edges.size(), 2u);
    EXPECT_EQ(g.edges[0].type, 1);
    EXPECT_EQ(g.edges[1].type, 7);
}

// reader is the function under test, text its input, message the full expected what().
struct Malformed {
    Reader reader;
    std::string text;
    std::string message;
};

// Lines 1 to 7 of a small instance, up to its last coordinate.
constexpr const char* kThreePoints =
    "TYPE: TSP\nDIMENSION: 3\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n1 0 0\n2 3 4\n3 6 0\n";

class GraphFilesMalformed : public testing::TestWithParam<Malformed> {};

// Compares the whole message, so the file name, line number and wording all count.
TEST_P(GraphFilesMalformed, NamesTheFileTheLineAndTheFault) {
    EXPECT_EQ(ErrorOf(GetParam().reader, GetParam().text), GetParam().message);
}

// The cases cover each refused line, counts and duplicates for every format, and header lines
// after the TSPLIB section. Words from the file show up quoted, with control bytes written as \xHH
// and long words cut to 40 characters with "...". The 70000-space line exceeds the 65536-byte
// limit. "p sp 14 6533221859438799528" passes the node check because that arc count is above half
// the nodes, so the stray "a" line is what fails.
INSTANTIATE_TEST_SUITE_P(
    Lines, GraphFilesMalformed,
    testing::Values(
        Malformed{ReadDimacs, "p sp 2 1\na 1 3 1\n", "g.txt:2: node 3 is out of range 1 ... 2"},
        Malformed{ReadDimacs, "p sp 2 1\na 0 1 1\n", "g.txt:2: node 0 is out of range 1 ... 2"},
        Malformed{ReadDimacs, "c\na 1 2 1\n",
                  "g.txt:2: arc before the problem line \"p sp NODES ARCS\""},
        Malformed{ReadDimacs, "p sp 2 1\na 1 2\n", "g.txt:2: expected \"a FROM TO WEIGHT\""},
        Malformed{ReadDimacs, "p sp 2 1\na 1 2 -3\n", "g.txt:2: weight -3 is negative"},
        Malformed{ReadDimacs, "p sp 2 1\na 1 2 nan\n",
                  "g.txt:2: weight \"nan\" is not a finite number"},
        Malformed{ReadDimacs, "p max 2 1\n", "g.txt:1: problem type \"max\" is not \"sp\""},
        Malformed{ReadDimacs, "p sp x 1\n", "g.txt:1: node count \"x\" is not an integer"},
        Malformed{ReadDimacs, "p sp 2 2\na 1 2 1\n",
                  "g.txt: the problem line declares 2 arcs, the file has 1"},
        Malformed{ReadDimacs, "", "g.txt: no problem line \"p sp NODES ARCS\""},
        Malformed{ReadDimacs, "p sp 2 0\nx\n",
                  "g.txt:2: unknown line type \"x\" (expected c, p or a)"},
        Malformed{ReadEdgeList, "e 0 1 1 1\n",
                  "g.txt:1: edge before the node count line \"n NODES\""},
        Malformed{ReadEdgeList, "n 2\ne 0 2 1 1\n", "g.txt:2: node 2 is out of range 0 ... 1"},
        Malformed{ReadEdgeList, "n 2\ne 0 1 1 256\n", "g.txt:2: type 256 is outside 0 ... 255"},
        Malformed{ReadEdgeList, "n 2\ne 0 1 1.5x 1\n",
                  "g.txt:2: weight \"1.5x\" is not a finite number"},
        Malformed{ReadEdgeList, "n -1\n", "g.txt:1: node count -1 is outside 0 ... 100000000"},
        Malformed{ReadTsplib, "TYPE : ATSP\n",
                  "g.txt:1: TYPE \"ATSP\" is not TSP (only symmetric instances are read)"},
        Malformed{ReadTsplib, "DIMENSION : 2\nEDGE_WEIGHT_TYPE : MAN_2D\n",
                  "g.txt:2: EDGE_WEIGHT_TYPE \"MAN_2D\" is not EUC_2D, CEIL_2D, ATT or GEO"},
        Malformed{ReadTsplib, "DIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n1 0 0\n",
                  "g.txt: node 2 has no coordinates"},
        Malformed{ReadTsplib,
                  "DIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n1 0 0\n3 1 1\n",
                  "g.txt:5: node 3 is out of range 1 ... 2"},
        Malformed{ReadTsplib, "NODE_COORD_SECTION\n",
                  "g.txt:1: NODE_COORD_SECTION before DIMENSION and EDGE_WEIGHT_TYPE"},
        Malformed{ReadDimacs, "p sp 2 0\nc\np sp 2 0\n", "g.txt:3: a second problem line"},
        Malformed{ReadEdgeList, "n 2\n\n# again\nn 3\n", "g.txt:4: a second node count line"},
        Malformed{ReadTsplib, "DIMENSION: 0\n",
                  "g.txt:1: DIMENSION \"0\" is not a node count 1 ... 5000"},
        Malformed{ReadTsplib,
                  "DIMENSION: 1\nEDGE_WEIGHT_TYPE: GEO\nNODE_COORD_SECTION\n1 0 0\n1 2 2\n",
                  "g.txt:5: node 1 has coordinates already"},
        Malformed{ReadTsplib, "DIMENSION: 1\nEDGE_WEIGHT_TYPE: ATT\nNODE_COORD_SECTION\n1 0\n",
                  "g.txt:4: expected \"NODE X Y\""},
        // The header settles the node count before the coordinates are read.
        Malformed{ReadTsplib, kThreePoints + std::string("DIMENSION: 10\nEOF\n"),
                  "g.txt:8: \"DIMENSION\" after NODE_COORD_SECTION (the header comes before it)"},
        Malformed{ReadTsplib, kThreePoints + std::string("DIMENSION: 2\n"),
                  "g.txt:8: \"DIMENSION\" after NODE_COORD_SECTION (the header comes before it)"},
        Malformed{ReadTsplib, "DIMENSION: 3\nDIMENSION: 2\n",
                  "g.txt:2: a second \"DIMENSION\" line"},
        Malformed{ReadTsplib,
                  "DIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n1 -1e200 0\n"
                  "2 1e200 0\n",
                  "g.txt: nodes 1 and 2 lie too far apart for their distance to be a number"},
        // Words from the file reach the message whole, printable and short.
        Malformed{ReadDimacs, std::string("p sp 2 0\nx\0y\n", 13),
                  "g.txt:2: unknown line type \"x\\x00y\" (expected c, p or a)"},
        Malformed{ReadDimacs, "p sp 2 0\n\x1b]0;owned\x07\n",
                  "g.txt:2: unknown line type \"\\x1b]0;owned\\x07\" (expected c, p or a)"},
        Malformed{
            ReadDimacs, "p sp 2 0\n" + std::string(1000, 'w') + "\n",
            "g.txt:2: unknown line type \"" + std::string(40, 'w') + "...\" (expected c, p or a)"},
        Malformed{ReadEdgeList, "n 2\n" + std::string(70000, ' ') + "\n",
                  "g.txt:2: the line is longer than 65536 bytes"},
        // A few bytes may not declare more nodes than the edges can touch, give or take 2^20.
        Malformed{ReadDimacs, "p sp 100000000 0\n",
                  "g.txt:1: 100000000 nodes, but 0 edges touch at most 0 of them and at most "
                  "1048576 more are taken"},
        // An arc count near the largest integer: twice it does not fit.
        Malformed{ReadDimacs, "p sp 14 6533221859438799528\na\n",
                  "g.txt:2: expected \"a FROM TO WEIGHT\""},
        Malformed{ReadEdgeList, "n 1048578\n",
                  "g.txt: 1048578 nodes, but 0 edges touch at most 0 of them and at most 1048576 "
                  "more are taken"}));

// Inputs that once failed a fuzz target: each is read or refused with a GraphFileError.
TEST(GraphFiles, FuzzRegressionsAreReadOrRefused) {
    // Each folder of saved inputs goes to the reader of its format.
    const std::pair<const char*, Reader> folders[] = {
        {"dimacs", ReadDimacs}, {"tsplib", ReadTsplib}, {"edge_list", ReadEdgeList}};
    for (const auto& [folder, reader] : folders) {
        // The root comes from the TROVIK_FUZZ_REGRESSIONS macro; a missing folder is skipped.
        const std::filesystem::path path = std::filesystem::path(TROVIK_FUZZ_REGRESSIONS) / folder;
        if (!std::filesystem::exists(path)) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            // Only GraphFileError is swallowed; any other exception or a crash fails the test.
            try {
                reader(in, "regression");
            } catch (const GraphFileError&) {
            }
        }
    }
}

TEST(GraphFiles, NodesUpToTwicePerEdgeAndTwoToTheTwentyMoreAreRead) {
    // 1048578 - 2 * 1 = 1048576, exactly kLoneNodes, so this is the largest count one arc allows.
    EXPECT_EQ(Read(ReadDimacs, "p sp 1048578 1\na 1 2 1\n").nodeCount, 1048578);
    // 1048576 nodes with no edges is at the limit; 1048578 is refused in the cases above.
    EXPECT_EQ(Read(ReadEdgeList, "n 1048576\n").nodeCount, 1048576);
}

// A byte-order mark before the first line is not part of the first word.
TEST(GraphFiles, ByteOrderMarkIsSkipped) {
    // Without skipping the mark, the first word would not be "c" and the line would fail as an
    // unknown line type.
    EXPECT_EQ(Read(ReadDimacs,
                   "\xEF\xBB\xBF"
                   "c made by an editor\np sp 2 1\na 1 2 3\n")
                  .edges.size(),
              1u);
}

// byName is the expected FormatOfName result and byContent the expected SniffFormat result on
// firstLines.
struct Named {
    const char* fileName;
    const char* firstLines;
    std::optional<TextFormat> byName;
    std::optional<TextFormat> byContent;
};

TEST(GraphFiles, FormatComesFromTheNameElseFromTheFirstLineThatSaysAnything) {
    for (const Named& c : {
             // Blank and '#' lines are skipped by sniffing; "from,to,weight" matches no format,
             // and empty content gives nullopt.
             Named{"roads.gr", "c roads\np sp 1 0\n", TextFormat::Dimacs, TextFormat::Dimacs},
             Named{"ROADS.GR", "\n\np sp 1 0\n", TextFormat::Dimacs, TextFormat::Dimacs},
             Named{"a.tsp", "NAME: a\n", TextFormat::Tsplib, TextFormat::Tsplib},
             Named{"a", "DIMENSION : 3\n", std::nullopt, TextFormat::Tsplib},
             Named{"a.edges", "# comment\n  # another\nn 2\n", TextFormat::EdgeList,
                   TextFormat::EdgeList},
             Named{"a.txt", "e 0 1 1 1\n", TextFormat::EdgeList, TextFormat::EdgeList},
             Named{"a.csv", "from,to,weight\n", std::nullopt, std::nullopt},
             Named{"a.gr.bak", "", std::nullopt, std::nullopt},
         }) {
        std::istringstream in(c.firstLines);
        EXPECT_EQ(FormatOfName(c.fileName), c.byName) << c.fileName;
        EXPECT_EQ(SniffFormat(in), c.byContent) << c.fileName;
    }
}

TEST(GraphFiles, TsplibDistancesFollowEachWeightType) {
    // Two points 3 apart on x and 4 on y: Euclidean 5; ATT sqrt(2.5) = 1.58 rounds up to 2.
    const std::string points = "NODE_COORD_SECTION\n1 0 0\n2 3 4.2\nEOF\n";
    // The points are 3 apart on x and 4.2 on y: the distance is sqrt(9 + 17.64) = 5.16, and for
    // ATT sqrt(26.64 / 10) = 1.63.
    auto weight = [&](const std::string& type) {
        const TextGraph g =
            Read(ReadTsplib,
                 "NAME : t\nTYPE : TSP\nDIMENSION : 2\nEDGE_WEIGHT_TYPE : " + type + "\n" + points);
        EXPECT_EQ(g.edges.size(), 1u);
        EXPECT_EQ(g.edges[0].type, 1);
        return g.edges[0].weight;
    };
    EXPECT_EQ(weight("EUC_2D"), 5);   // 5.2 rounds to 5
    EXPECT_EQ(weight("CEIL_2D"), 6);  // 5.2 rounds up
    EXPECT_EQ(weight("ATT"), 2);      // sqrt(27.64 / 10) = 1.66: nint 2
}

TEST(GraphFiles, TsplibInstancesGiveTheirPublishedDistances) {
    auto load = [](const char* name) {
        const std::string path = std::string(TROVIK_TESTDATA) + "/" + name;
        std::ifstream in(path);
        return ReadTsplib(in, path);
    };
    // Edge (i, j) of the complete graph, 0-based, i < j.
    auto weight = [](const TextGraph& g, int i, int j) {
        const int n = g.nodeCount;
        // Row i starts after the i * n - i(i + 1)/2 edges of the rows before it. Example with n =
        // 14: (0, 3) is edge 2 and (1, 2) is edge 13.
        return g.edges[static_cast<size_t>(i * n - i * (i + 1) / 2 + (j - i - 1))].weight;
    };
    const TextGraph burma = load("burma14.tsp");
    ASSERT_EQ(burma.nodeCount, 14);
    // 14 nodes give 14 * 13 / 2 = 91 edges.
    EXPECT_EQ(burma.edges.size(), 91u);
    EXPECT_EQ(weight(burma, 0, 1), 153);
    EXPECT_EQ(weight(burma, 0, 2), 510);
    EXPECT_EQ(weight(burma, 0, 3), 706);
    const TextGraph att = load("att48.tsp");
    EXPECT_EQ(weight(att, 0, 1), 1495);
    const TextGraph berlin = load("berlin52.tsp");
    EXPECT_EQ(weight(berlin, 0, 1), 666);
}

}  // namespace
}  // namespace trovik::graphio
