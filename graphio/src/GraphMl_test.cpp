/*
 * Tests reading and writing GraphML through ReadGraphMl and GraphMlText: a file from the test
 * data, inline documents that start with kHead, round trips of built contents, and a table of
 * damaged documents that must each fail with one exact message. Read presents a string as a stream
 * named "g.graphml", so every expected message starts with that name. ErrorOf turns a thrown
 * GraphFileError into its text, so failures compare as plain strings. Line numbers in the expected
 * messages count the two lines of kHead first.
 */
#include "trovik/graphio/GraphMl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace trovik::graphio {

// Defined beside the arc pair tests.
void PrintTo(const GraphEdge& e, std::ostream* os);

namespace {

// Reads the text under the fixed name "g.graphml", which is the prefix of every expected error
// message below.
GraphMlContent Read(const std::string& text) {
    std::istringstream in(text);
    return ReadGraphMl(in, "g.graphml");
}

// Returns the message of a GraphFileError, or "(no error)" when reading succeeds, so a missing
// failure shows up as a readable mismatch. Any other exception escapes and fails the test.
std::string ErrorOf(const std::string& text) {
    try {
        Read(text);
    } catch (const GraphFileError& e) {
        return e.what();
    }
    return "(no error)";
}

constexpr const char* kHead =
    "<?xml version=\"1.0\"?>\n"
    "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n";

TEST(GraphMl, ReadsAFileAsNetworkXWritesIt) {
    const std::string path = std::string(TROVIK_TESTDATA) + "/networkx.graphml";
    std::ifstream in(path);
    const GraphMlContent g = ReadGraphMl(in, path);
    EXPECT_EQ(g.name, "Rivers & Towns");
    EXPECT_EQ(g.graph.nodeCount, 4);
    // Nodes are numbered from 0 here, so a node given on the command line as "0" is the first
    // node.
    EXPECT_EQ(g.graph.firstNodeNumber, 0);
    // The fourth node has no name but still gets an entry, so names stays one per node once any
    // node is named.
    EXPECT_EQ(g.names, (std::vector<std::string>{"Aldgate", "Bow", "Cray", ""}));
    // No node types, layout or positions are read from this file, so all three stay empty.
    EXPECT_TRUE(g.nodeTypes.empty());
    EXPECT_FALSE(g.layout);
    EXPECT_TRUE(g.graph.positions.empty());
    // Undirected edges are two-way; an edge without a weight weighs 1.
    EXPECT_EQ(g.graph.edges,
              (std::vector<GraphEdge>{{0, 1, 2.5, 1}, {1, 2, 0.1, 1}, {0, 2, 3, 1}, {2, 3, 1, 1}}));
}

TEST(GraphMl, DirectedEdgesAreOneWayAndDrawingDetailsAreSkipped) {
    // As a drawing program writes it: its own namespace inside data, a key for the document,
    // descriptions, a default weight, and one edge undirected against the default.
    const GraphMlContent g = Read(std::string(kHead) +
                                  "  <key id=\"r\" for=\"graphml\" yfiles.type=\"resources\"/>\n"
                                  "  <key id=\"g\" for=\"node\" yfiles.type=\"nodegraphics\"/>\n"
                                  "  <key id=\"w\" for=\"edge\" attr.name=\"weight\" "
                                  "attr.type=\"double\"><default>4</default></key>\n"
                                  "  <graph id=\"G\" edgedefault=\"directed\">\n"
                                  "    <desc>three towns</desc>\n"
                                  "    <node id=\"a\"><data key=\"g\"><y:ShapeNode "
                                  "xmlns:y=\"urn:y\"><y:Geometry x=\"1\"/></y:ShapeNode>"
                                  "</data></node>\n"
                                  "    <node id=\"b\"/><node id=\"c\"/>\n"
                                  "    <edge source=\"a\" target=\"b\"/>\n"
                                  "    <edge source=\"c\" target=\"b\" directed=\"false\">"
                                  "<data key=\"w\"> 1.5 </data></edge>\n"
                                  "  </graph>\n"
                                  "  <data key=\"r\"><y:Resources xmlns:y=\"urn:y\"/></data>\n"
                                  "</graphml>\n");
    // Nodes a, b and c become 0, 1 and 2 in the order they appear in the file.
    EXPECT_EQ(g.graph.nodeCount, 3);
    // No key gives names, so the names vector stays empty rather than holding three empty strings.
    EXPECT_TRUE(g.names.empty());
    // The first edge takes the key's default weight 4 and type 0 (one way) from
    // edgedefault="directed". The second edge is undirected (type 1) and takes 1.5, with the
    // spaces around it in the data trimmed.
    EXPECT_EQ(g.graph.edges, (std::vector<GraphEdge>{{0, 1, 4, 0}, {2, 1, 1.5, 1}}));
}

// With width and height data on the graph, x and y go unchanged into a MapLayout of that size.
// Without them, the same nodes become drawing positions and layout stays empty.
TEST(GraphMl, PositionsAreMapPixelsWhenTheGraphGivesItsSizeElseADrawingToScale) {
    const std::string keys =
        "<key id=\"x\" for=\"node\" attr.name=\"x\" attr.type=\"double\"/>"
        "<key id=\"y\" for=\"node\" attr.name=\"y\" attr.type=\"double\"/>"
        "<key id=\"w\" for=\"graph\" attr.name=\"width\" attr.type=\"int\"/>"
        "<key id=\"h\" for=\"graph\" attr.name=\"height\" attr.type=\"int\"/>\n";
    const std::string nodes =
        "<node id=\"a\"><data key=\"x\">10</data><data key=\"y\">20</data></node>"
        "<node id=\"b\"><data key=\"x\">-3.0</data><data key=\"y\">7</data></node>";
    const GraphMlContent map = Read(std::string(kHead) + keys +
                                    "<graph edgedefault=\"undirected\"><data key=\"w\">640"
                                    "</data><data key=\"h\">480</data>" +
                                    nodes + "</graph></graphml>");
    ASSERT_TRUE(map.layout);
    // "-3.0" is accepted as the whole pixel -3, and a point left of the map is kept.
    EXPECT_EQ(*map.layout, (MapLayout{640, 480, {{10, 20}, {-3, 7}}}));
    EXPECT_TRUE(map.graph.positions.empty());
    const GraphMlContent drawing =
        Read(std::string(kHead) + keys + "<graph edgedefault=\"undirected\">" + nodes +
             "</graph></graphml>");
    EXPECT_FALSE(drawing.layout);
    ASSERT_EQ(drawing.graph.positions.size(), 2u);
    EXPECT_EQ(drawing.graph.positions[1].x, -3.0);
    EXPECT_EQ(drawing.graph.positions[1].y, -7.0);  // y grows downwards in a drawing
}

// Each field of a written graph must read back equal. The mixed graph exercises escaping, full
// double precision, self loops, edge types other than 0 and 1, odd names and a layout. The plain
// graph has only two-way edges.
TEST(GraphMl, WrittenGraphsReadBackEqual) {
    GraphMlContent mixed;
    // Markup characters and a carriage return plus line feed must survive escaping and unescaping
    // unchanged.
    mixed.name = "Two <&> ways\r\n";
    mixed.graph.nodeCount = 4;
    // The weights need all 17 significant digits or a tiny exponent to round-trip. The list also
    // holds a self loop, type 7, and a one-way edge opposite a two-way one.
    mixed.graph.edges = {{0, 1, 0.30000000000000004, 1},
                         {1, 2, 1e-300, 0},
                         {2, 2, 7, 1},
                         {3, 0, 123456789.125, 7},
                         {1, 0, 2, 0}};
    // Names include a non-ASCII letter, an empty name, leading and trailing spaces, and a tab.
    mixed.names = {"Gare \u00e9st", "", " spaced ", "a\tb"};
    mixed.nodeTypes = {0, 1, -5, 0};
    // The third point lies outside the 300 by 200 map and must still come back as given.
    mixed.layout = MapLayout{300, 200, {{30, 30}, {0, 0}, {-1, 250}, {299, 199}}};
    GraphMlContent plain;
    plain.graph.nodeCount = 3;
    plain.graph.edges = {{0, 1, 1, 1}, {2, 1, 2.5, 1}};
    for (const GraphMlContent& c : {mixed, plain}) {
        const GraphMlContent back = Read(GraphMlText(c));
        EXPECT_EQ(back.name, c.name);
        EXPECT_EQ(back.graph.nodeCount, c.graph.nodeCount);
        EXPECT_EQ(back.graph.edges, c.graph.edges);
        EXPECT_EQ(back.names, c.names);
        EXPECT_EQ(back.nodeTypes, c.nodeTypes);
        EXPECT_EQ(back.layout, c.layout);
    }
    // Common tools want one kind of edge per graph: two-way edges go both ways in a directed one.
    EXPECT_NE(GraphMlText(plain).find("edgedefault=\"undirected\""), std::string::npos);
    // In the directed file, the two-way edge 0–1 is also written as a reverse edge from n1 to n0,
    // carrying its weight with full precision.
    const std::string text = GraphMlText(mixed);
    EXPECT_NE(text.find("edgedefault=\"directed\""), std::string::npos);
    EXPECT_NE(text.find("<edge source=\"n1\" target=\"n0\"><data key=\"d7\">0.30000000000000004"),
              std::string::npos);
}

// A control character (BEL) and the noncharacter U+FFFF are written as U+FFFD. Tab, line feed,
// carriage return and é pass through unchanged.
TEST(GraphMl, CharactersXmlCannotHoldAreWrittenAsReplacementCharacters) {
    GraphMlContent c;
    c.graph.nodeCount = 1;
    c.names = {"bell\x07 and \xEF\xBF\xBF end"};
    EXPECT_TRUE(HasCharactersXmlCannotHold(c.names[0]));
    EXPECT_FALSE(HasCharactersXmlCannotHold("tab\tline\ncr\r \u00e9"));
    EXPECT_EQ(Read(GraphMlText(c)).names, (std::vector<std::string>{"bell\uFFFD and \uFFFD end"}));
}

// One damaged document: body is appended to kHead, and message is the exact error expected.
struct Damaged {
    std::string body;  // after the graphml start tag
    const char* message;
};

// Lets googletest print a failing case by its expected message instead of raw bytes.
void PrintTo(const Damaged& d, std::ostream* os) {
    *os << d.message;
}

class GraphMlRefuses : public testing::TestWithParam<Damaged> {};

TEST_P(GraphMlRefuses, NamingTheLineAndTheFault) {
    EXPECT_EQ(ErrorOf(std::string(kHead) + GetParam().body), GetParam().message);
}

const std::string kWeightKey =
    "<key id=\"w\" for=\"edge\" attr.name=\"weight\" attr.type=\"double\"/>\n";
const std::string kGraph = "<graph edgedefault=\"undirected\">\n";
const std::string kTwoNodes = "<node id=\"a\"/><node id=\"b\"/>\n";

INSTANTIATE_TEST_SUITE_P(
    Files, GraphMlRefuses,
    testing::Values(
        Damaged{kGraph + "<node id=\"a\">\n</graph></graphml>",
                "g.graphml:5: not well-formed XML: mismatched tag"},
        Damaged{kGraph + kTwoNodes + "<edge source=\"a\" target=\"c\"/>\n</graph></graphml>",
                "g.graphml:5: edge target \"c\" is not a node of the graph"},
        Damaged{kGraph + "<node id=\"a\"/>\n<node id=\"a\"/></graph></graphml>",
                "g.graphml:5: node id \"a\" is given twice"},
        Damaged{kWeightKey + kGraph + kTwoNodes +
                    "<edge source=\"a\" target=\"b\"><data key=\"w\">-2</data></edge>\n"
                    "</graph></graphml>",
                "g.graphml:6: weight -2 is negative"},
        Damaged{kWeightKey + kGraph + kTwoNodes +
                    "<edge source=\"a\" target=\"b\">\n<data key=\"w\">NaN</data></edge>\n"
                    "</graph></graphml>",
                "g.graphml:7: weight \"NaN\" is not a finite number"},
        Damaged{"<key id=\"t\" for=\"edge\" attr.name=\"type\"/>\n" + kGraph + kTwoNodes +
                    "<edge source=\"a\" target=\"b\"><data key=\"t\">256</data></edge>\n"
                    "</graph></graphml>",
                "g.graphml:6: edge type 256 is outside 0 ... 255"},
        Damaged{kGraph + "<node id=\"a\"><data key=\"d9\">1</data></node></graph></graphml>",
                "g.graphml:4: data key \"d9\" is not declared"},
        Damaged{kWeightKey + kGraph +
                    "<node id=\"a\"><data key=\"w\">1</data></node>"
                    "</graph></graphml>",
                "g.graphml:5: key \"w\" is for edge, not for node data"},
        Damaged{kGraph + "<node id=\"a\">\n<graph edgedefault=\"directed\"/></node></graph>"
                         "</graphml>",
                "g.graphml:5: nested graphs are not read"},
        Damaged{kGraph + "<hyperedge/></graph></graphml>",
                "g.graphml:4: <hyperedge> is not read (hyperedges, ports and linked graphs are "
                "not)"},
        Damaged{"<graph>\n</graph></graphml>",
                "g.graphml:3: <graph> has no edgedefault (directed or undirected)"},
        Damaged{"<graph edgedefault=\"both\"/></graphml>",
                "g.graphml:3: edgedefault \"both\" is not directed or undirected"},
        Damaged{kGraph + kTwoNodes +
                    "<edge source=\"a\" target=\"b\" directed=\"yes\"/>"
                    "</graph></graphml>",
                "g.graphml:5: directed \"yes\" is not true or false"},
        Damaged{kGraph + kTwoNodes + "<edge target=\"b\"/></graph></graphml>",
                "g.graphml:5: <edge> has no source"},
        Damaged{kGraph + "</graph>\n<graph edgedefault=\"directed\"/></graphml>",
                "g.graphml:5: a second <graph>; a file holds one graph here"},
        Damaged{"<key id=\"k\"/>\n<key id=\"k\"/></graphml>",
                "g.graphml:4: key \"k\" is declared twice"},
        Damaged{"</graphml>", "g.graphml: no <graph> element"},
        Damaged{kGraph + "<nod id=\"a\"/></graph></graphml>",
                "g.graphml:4: unexpected element <nod>"},
        Damaged{"<key id=\"x\" for=\"node\" attr.name=\"x\"/><key id=\"y\" for=\"node\" "
                "attr.name=\"y\"/>\n" +
                    kGraph +
                    "<node id=\"a\"><data key=\"x\">1</data><data key=\"y\">2</data></node>\n"
                    "<node id=\"b\"><data key=\"x\">1</data></node></graph></graphml>",
                "g.graphml:6: the node has no x and y, while other nodes have them"},
        Damaged{"<key id=\"x\" for=\"node\" attr.name=\"x\"/><key id=\"y\" for=\"node\" "
                "attr.name=\"y\"/><key id=\"w\" for=\"graph\" attr.name=\"width\"/><key "
                "id=\"h\" for=\"graph\" attr.name=\"height\"/>\n" +
                    kGraph +
                    "<data key=\"w\">9</data><data key=\"h\">9</data>\n<node id=\"a\"><data "
                    "key=\"x\">1.5</data><data key=\"y\">2</data></node></graph></graphml>",
                "g.graphml:6: x 1.5 is not a whole number of map pixels"}));

TEST(GraphMl, RefusesDocumentTypesAndOtherRoots) {
    EXPECT_EQ(ErrorOf("<?xml version=\"1.0\"?>\n<!DOCTYPE graphml [<!ENTITY a \"aaaa\">]>\n"
                      "<graphml/>"),
              "g.graphml:2: document type declarations are not read");
    EXPECT_EQ(ErrorOf("<html>\n</html>"), "g.graphml:1: the root element is <html>, not <graphml>");
    EXPECT_EQ(ErrorOf(""), "g.graphml:1: not well-formed XML: no element found");
}

}  // namespace
}  // namespace trovik::graphio
