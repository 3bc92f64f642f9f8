// The tool as users and scripts run it: a separate process, its output and its exit status.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TrovikProcess.h"
#include "mapdata/CMapDocument.h"
#include "mapdata/MapArray.h"
#include "mapdata/StockMaps.h"
#include "mapdata/testing/FileSizeLimit.h"
#include "trovik/graphio/GraphFiles.h"

namespace trovik::cli {

using namespace graphio;

namespace {

// Two ways from 0 to 3, the lower through 1; node 4 can be reached only from 3, one way.
constexpr const char* kSmallEdges =
    "# a small edge list\n"
    "n 5\n"
    "e 0 1 1.5 1\n"
    "e 1 3 2 1\n"
    "e 0 2 1 1\n"
    "e 2 3 4 1\n"
    "e 3 4 0.1 0\n";

// A row shared by both parameterised suites: the arguments to pass, the exit status expected, and
// the exact text expected on one stream. PrintTo below makes gtest name a row by its command line
// rather than by its raw bytes.
struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // stdout, or for refusals stderr
};

// Builds the command line for failure messages, each argument in quotes so empty or spaced ones
// stay visible: {"loop","0","--via","3, 2"} prints as trovik "loop" "0" "--via" "3, 2".
std::string Joined(const std::vector<std::string>& arguments) {
    std::string text = "trovik";
    for (const std::string& a : arguments) {
        text += " \"" + a + "\"";
    }
    return text;
}

// Found by gtest through argument-dependent lookup, since it sits in the same namespace as Case;
// without it a failing row would print as a byte dump.
void PrintTo(const Case& c, std::ostream* os) {
    *os << Joined(c.arguments);
}

// Each row runs the tool once against a fresh temp copy of the small edge list.
class Answers : public testing::TestWithParam<Case> {};

TEST_P(Answers, PrintTheAnswerAndItsStatus) {
    // Created per row, so the file path differs from run to run and never reaches the expected
    // text.
    TempFolder folder;
    const std::string small = folder.Write("small.edges", kSmallEdges);
    // Rows without a file argument answer for stock Sample1, as the skeleton and info rows show by
    // their node names and "Sample 1".
    std::vector<std::string> arguments = GetParam().arguments;
    // std::replace matches whole arguments only, so the word inside a longer argument would not be
    // changed.
    std::replace(arguments.begin(), arguments.end(), std::string("SMALL"), small);
    const Finished run = RunTrovik(arguments);
    // Stderr is streamed onto a status mismatch, so the tool's own reason shows in the failure.
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    // Times differ between runs: "Time: 12.3 ms" becomes "Time: T ms" and "seconds":0.004 becomes
    // "seconds":S before the comparison.
    std::string out = WithoutTimes(run.out);
    // Only the first occurrence of the path is turned back; in these rows the path appears at most
    // once, at the start of the info report.
    if (const size_t at = out.find(small); at != std::string::npos) {
        out.replace(at, small.size(), "SMALL");
    }
    EXPECT_EQ(out, GetParam().out);
    // Rows with status 1 (no route, no tour, not connected) still print nothing on stderr: a
    // negative answer is an answer and goes to stdout.
    EXPECT_EQ(run.err, "");
}

// On the small list 0->1->3 weighs 1.5 + 2 = 3.5 and beats 0->2->3 at 1 + 4 = 5; the loop
// 0->1->3->2->0 weighs 1.5 + 2 + 4 + 1 = 8.5. Edge 3->4 has last field 0 and is the only one-way
// edge, so nothing leaves 4: hence the status-1 rows, the null matrix cell and the refused
// skeleton. Reach within 3 from 0 stops at 2 (1) and 1 (1.5); 2 of edge 2->3's 4 remain, fraction
// 0.5, and 1.5 of 1->3's 2, fraction 0.75.
INSTANTIATE_TEST_SUITE_P(
    Commands, Answers,
    testing::Values(
        Case{{"route", "stock:Metro", "Station 1", "Station 30"},
             0,
             "Route from Station 1 to Station 30:\n"
             "  Station 1 -> Station 3 -> Station 29 -> Station 30\n"
             "Weight: 208.21563844632976\n"
             "Time: T ms\n"},
        Case{{"route", "stock:Metro", "0", "29", "--json"},
             0,
             R"({"nodes":[0,2,28,29],"weight":208.21563844632976,"seconds":S,)"
             R"("interrupted":false,"names":["Station 1","Station 3","Station 29","Station 30"]})"
             "\n"},
        Case{{"route", "SMALL", "0", "3"},
             0,
             "Route from 0 to 3:\n  0 -> 1 -> 3\nWeight: 3.5\nTime: T ms\n"},
        Case{{"route", "SMALL", "0", "3", "--via", "2", "--json"},
             0,
             R"({"nodes":[0,2,3],"weight":5,"seconds":S,"interrupted":false})"
             "\n"},
        Case{{"route", "SMALL", "0", "3", "--via", "2", "--improve", "--json"},
             0,
             R"({"nodes":[0,2,3],"weight":5,"seconds":S,"interrupted":false,"improved":true})"
             "\n"},
        Case{{"route", "SMALL", "4", "0"}, 1, "No route from 4 to 0.\nTime: T ms\n"},
        Case{{"route", TROVIK_TESTDATA "/networkx.graphml", "Aldgate", "3"},
             0,
             "Route from Aldgate to 3:\n  Aldgate -> Bow -> Cray -> 3\nWeight: 3.6\nTime: T ms\n"},
        Case{{"route", "SMALL", "4", "0", "--json"},
             1,
             R"({"nodes":[],"weight":0,"seconds":S,"interrupted":false})"
             "\n"},
        Case{{"loop", "SMALL", "0", "--via", "3, 2"},
             0,
             "Loop from 0 through 2 nodes:\n  0 -> 1 -> 3 -> 2 -> 0\nWeight: 8.5\nTime: T ms\n"},
        Case{{"loop", "SMALL", "0", "--via=3,2", "--json"},
             0,
             R"({"nodes":[0,1,3,2,0],"weight":8.5,"seconds":S,"interrupted":false})"
             "\n"},
        Case{{"tour", "SMALL", "0"}, 1, "No tour from 0 through 4 nodes.\nTime: T ms\n"},
        Case{{"tour", "stock:Sample1", "Node 0", "--json"},
             0,
             R"({"nodes":[0,1,3,4,6,5,2,7,8,0],"weight":926.3682651862684,"seconds":S,)"
             R"("interrupted":false,"names":["Node 0","Node 1","Node 3","Node 4","Node 6",)"
             R"("Node 5","Node 2","Node 7","Node 8","Node 0"]})"
             "\n"},
        Case{{"skeleton", "SMALL"},
             1,
             "No skeleton: the edge from 3 to 4 is one-way.\nTime: T ms\n"},
        Case{{"skeleton", "stock:Sample1", "--json"},
             0,
             R"({"edges":[[8,0],[7,8],[0,1],[1,2],[2,5],[6,5],[4,5],[3,4]],)"
             R"("weight":724.6038491666159,"seconds":S,"names":[["Node 8","Node 0"],)"
             R"(["Node 7","Node 8"],["Node 0","Node 1"],["Node 1","Node 2"],["Node 2","Node 5"],)"
             R"(["Node 6","Node 5"],["Node 4","Node 5"],["Node 3","Node 4"]]})"
             "\n"},
        Case{{"skeleton"},
             0,
             "Skeleton of 8 edges:\n"
             "  Node 8 - Node 0  84.38423655862881\n"
             "  Node 7 - Node 8  95.59163591708224\n"
             "  Node 0 - Node 1  100\n"
             "  Node 1 - Node 2  92.53739659593587\n"
             "  Node 2 - Node 5  70.87002632776205\n"
             "  Node 6 - Node 5  89.85872850508446\n"
             "  Node 4 - Node 5  92.62116498428253\n"
             "  Node 3 - Node 4  98.74066027783984\n"
             "Weight: 724.6038491666159\n"
             "Time: T ms\n"},
        Case{{"connected", "SMALL"},
             0,
             "Connected: every node can be reached from 0.\nTime: T ms\n"},
        Case{{"connected", "SMALL", "4,0", "--json"},
             1,
             R"({"connected":false,"seconds":S})"
             "\n"},
        Case{{"connected", "SMALL", "4,0"},
             1,
             "Not connected: some listed node cannot be reached from 4.\nTime: T ms\n"},
        Case{{"info", "SMALL"},
             0,
             "SMALL: edge list \"small\"\n"
             "Nodes: 5, numbered 0 ... 4\n"
             "Edges: 5 (4 two-way, 1 one-way)\n"
             "Connected: yes, every node can be reached from 0\n"},

        Case{{"info", "--json"},
             0,
             R"({"format":"stock","name":"Sample 1","nodeCount":9,"edgeCount":14,)"
             R"("oneWayEdges":0,"firstNode":0,"named":true,"connected":true})"
             "\n"},
        Case{{"alternatives", "SMALL", "0", "3", "--count", "3"},
             0,
             "2 routes from 0 to 3, lightest first:\n"
             "  1. 0 -> 1 -> 3  (weight 3.5)\n"
             "  2. 0 -> 2 -> 3  (weight 5)\n"
             "Time: T ms\n"},
        Case{{"alternatives", "SMALL", "0", "3", "--distinct", "0.5", "--json"},
             0,
             R"({"routes":[{"nodes":[0,1,3],"weight":3.5},{"nodes":[0,2,3],"weight":5}],)"
             R"("seconds":S,"interrupted":false})"
             "\n"},
        Case{{"alternatives", "stock:Metro", "Station 1", "Station 30", "--count=2", "--json"},
             0,
             R"({"routes":[{"nodes":[0,2,28,29],"weight":208.21563844632976,"names":[)"
             R"("Station 1","Station 3","Station 29","Station 30"]},{"nodes":[0,2,6,14,30,29],)"
             R"("weight":491.3933344660354,"names":["Station 1","Station 3","Station 7",)"
             R"("Station 15","Station 31","Station 30"]}],"seconds":S,"interrupted":false})"
             "\n"},
        Case{{"alternatives", "SMALL", "4", "0"}, 1, "No route from 4 to 0.\nTime: T ms\n"},
        Case{{"reach", "SMALL", "0", "--within", "3", "--json"},
             0,
             R"({"nodes":[0,2,1],"weights":[0,1,1.5],"partialEdges":[{"from":2,"to":3,)"
             R"("fraction":0.5},{"from":1,"to":3,"fraction":0.75}],"seconds":S})"
             "\n"},
        Case{{"reach", "SMALL", "3", "--within=inf"},
             0,
             "5 nodes within inf of 3:\n  3  0\n  4  0.1\n  1  2\n  0  3.5\n  2  4\n"
             "Time: T ms\n"},
        Case{{"matrix", "SMALL", "--from", "4,0", "--to", "all", "--csv"},
             0,
             ",0,1,2,3,4\n4,,,,,0\n0,0,1.5,1,3.5,3.6\n"},
        Case{{"matrix", "SMALL", "--from", "4,0", "--to", "3,4", "--json"},
             0,
             R"({"sources":[4,0],"targets":[3,4],"weights":[[null,0],[3.5,3.6]],"seconds":S,)"
             R"("interrupted":false})"
             "\n"},
        Case{{"matrix", "SMALL", "--from", "4,0", "--to", "3,4"},
             0,
             "Weights from 2 to 2 nodes (rows from, columns to):\n\t3\t4\n4\t-\t0\n0\t3.5\t3.6\n"
             "Time: T ms\n"},
        Case{{"nearest", "stock:Metro", "400", "300"},
             0,
             "Nearest node to (400, 300): Station 4 at (399, 324), 24.020824298928627 away\n"
             "Time: T ms\n"},
        Case{{"nearest", TROVIK_TESTDATA "/berlin52.tsp", "-20", "0", "--json"},
             0,
             R"({"node":2,"x":25,"y":185,"distance":190.3943276465977,"seconds":S})"
             "\n"}));

// Files with faults, in a fresh folder; "DIR" in arguments and messages stands for it.
class Refusals : public testing::TestWithParam<Case> {
protected:
    // Every row gets the same fresh set of faulty files; line numbers in the expected messages
    // count from each file's first line.
    void SetUp() override {
        folder_.Write("bad.gr", "p sp 2 1\nc\na 1 9 1\n");
        folder_.Write("junk.dat", "hello world\n");
        // Given with an explicit length so the embedded zero bytes are written as well.
        folder_.Write("damaged.qmx", std::string("\x35\x04\x00\x00\x01\xff\xff", 7));
        // 70000 nodes exceed the 0 ... 65535 numbering of a map file, and 70000 x 70000 =
        // 4900000000 weights exceed the 16777216 a matrix may hold.
        folder_.Write("big.gr", "p sp 70000 1\na 1 70000 1\n");
        folder_.Write("small.edges", kSmallEdges);
        folder_.Write("b.tsp",
                      "TYPE: TSP\nDIMENSION: 3\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
                      "1 0 0\n2 3 4\n3 6 0\nDIMENSION: 10\nEOF\n");
        // The two points lie 1e200 and more apart on each axis: squaring those differences
        // overflows a double, so no finite distance exists.
        folder_.Write("far.tsp",
                      "TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
                      "1 -1e200 0\n2 1e200 1e200\n");
        // Each weight is finite, but 1e308 + 1e308 passes the largest double of about 1.79769e308,
        // so a route through all 3 nodes could overflow; both the engine and the map loader refuse
        // it.
        folder_.Write("o.edges", "n 3\ne 0 1 1e308 1\ne 1 2 1e308 1\n");
        folder_.Write("escape.gr", "p sp 2 0\n\x1b[2J\n");
    }

    // Turns every "DIR/" into the folder's path with a trailing separator, since joining an empty
    // name onto the folder keeps the separator.
    std::string Placed(std::string text) const {
        const std::string dir = folder_ / "";
        // The search restarts from the front after each replacement, so every occurrence is
        // replaced.
        for (size_t at; (at = text.find("DIR/")) != std::string::npos;) {
            text.replace(at, 4, dir);
        }
        return text;
    }

    // Built with the fixture before SetUp and removed with it after each row.
    TempFolder folder_;
};

// Every row in this suite expects status 2, an empty stdout and the whole message on stderr.
TEST_P(Refusals, ExplainOnStderrWithStatus2) {
    std::vector<std::string> arguments = GetParam().arguments;
    // Paths are placed in the arguments and, below, in the expected stderr, so both compare with
    // the real folder.
    for (std::string& a : arguments) {
        a = Placed(a);
    }
    const Finished run = RunTrovik(arguments);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Placed(GetParam().out));
}

// Appended after complaints about the command line, such as unknown commands and options or bad
// node names; rows whose message names a file line, a damaged file or a check such as GetReach end
// without it.
constexpr const char* kSeeHelp = "Run \"trovik --help\" for usage.\n";

// Node ranges are checked per file: 0 ... 4 for the small list, so nodes 5 and 7 are refused;
// counts 0 and 5000 lie outside 1 ... 1000, and -1 and nan are no weight of 0 or more.
INSTANTIATE_TEST_SUITE_P(
    Errors, Refusals,
    testing::Values(
        Case{{"info", "DIR/missing.gr"}, 2, "trovik: DIR/missing.gr: no such file\n"},
        Case{{"info", "DIR/"}, 2, "trovik: DIR/: not a regular file\n"},
        Case{{"info", "DIR/junk.dat"},
             2,
             "trovik: DIR/junk.dat: unknown format (expected a map file, a DIMACS graph, a "
             "TSPLIB instance, an edge list, a GraphML file or an OpenStreetMap extract)\n"},
        Case{{"route", "DIR/bad.gr", "1", "2"},
             2,
             "trovik: DIR/bad.gr:3: node 9 is out of range 1 ... 2\n"},
        Case{{"info", "DIR/damaged.qmx"},
             2,
             "trovik: DIR/damaged.qmx: damaged map file: payload length at offset 5: needs 4 "
             "bytes, 2 left\n"},
        Case{{"convert", "DIR/big.gr", "DIR/big.qmx"},
             2,
             "trovik: DIR/big.gr: 70000 nodes; a map file numbers the nodes of its edges 0 ... "
             "65535\n"},
        Case{{"route", "DIR/small.edges", "0", "5"},
             2,
             std::string("trovik: node 5 is out of range: DIR/small.edges has nodes 0 ... 4\n") +
                 kSeeHelp},
        Case{{"route", "stock:Metro", "Station 1", "Station 99"},
             2,
             std::string("trovik: no node is named \"Station 99\" in stock:Metro\n") + kSeeHelp},
        Case{{"route", "DIR/small.edges", "0", "x"},
             2,
             std::string(
                 "trovik: \"x\" is not a node number (DIR/small.edges has nodes 0 ... 4)\n") +
                 kSeeHelp},
        Case{{"route", "stock:Metro", "0", "1", "--via", "2,,3"},
             2,
             std::string("trovik: the node list \"2,,3\" has an empty entry\n") + kSeeHelp},
        Case{{"info", "stock:Moon"},
             2,
             std::string("trovik: unknown stock map \"Moon\" (known: Sample1, Sample2, Sample3, "
                         "Metro)\n") +
                 kSeeHelp},
        Case{{"convert", "stock:Metro", "DIR/metro.tsp"},
             2,
             std::string("trovik: convert writes map files (.qmx), DIMACS graphs (.gr), edge "
                         "lists (.edges, .txt), GraphML (.graphml) and GeoJSON (.geojson); "
                         "\"DIR/metro.tsp\" has none of these extensions\n") +
                 kSeeHelp},
        Case{{}, 2, std::string("trovik: no command given\n") + kSeeHelp},
        Case{{"find"}, 2, std::string("trovik: unknown command \"find\"\n") + kSeeHelp},
        Case{
            {"route", "0"},
            2,
            std::string("trovik: usage: trovik route [FILE] FROM TO [--via A,B,...]\n") + kSeeHelp},
        Case{{"loop", "0"}, 2, std::string("trovik: loop needs --via A,B,...\n") + kSeeHelp},
        Case{{"tour", "0", "--via", "1"},
             2,
             std::string("trovik: --via does not apply to tour\n") + kSeeHelp},
        Case{{"skeleton", "--improve"},
             2,
             std::string("trovik: --improve does not apply to skeleton\n") + kSeeHelp},
        Case{{"tour", "0", "--improve=yes"},
             2,
             std::string("trovik: --improve takes no value\n") + kSeeHelp},
        Case{{"tour", "0", "--level", "high"},
             2,
             std::string("trovik: --level \"high\" is not a whole number\n") + kSeeHelp},
        Case{{"route", "0", "1", "--fast"},
             2,
             std::string("trovik: unknown option --fast\n") + kSeeHelp},
        Case{{"info", "DIR/b.tsp"},
             2,
             "trovik: DIR/b.tsp:8: \"DIMENSION\" after NODE_COORD_SECTION (the header comes "
             "before it)\n"},
        Case{{"convert", "DIR/far.tsp", "DIR/far.qmx"},
             2,
             "trovik: DIR/far.tsp: nodes 1 and 2 lie too far apart for their distance to be a "
             "number\n"},
        Case{{"route", "DIR/o.edges", "0", "2"},
             2,
             "trovik: DIR/o.edges: the engine refuses the graph: Compile: the edge weights are "
             "too large: a route through 3 nodes could weigh more than 1.79769e+308, the largest "
             "weight the engine holds; scale the weights down\n"},
        Case{{"convert", "DIR/o.edges", "DIR/o.qmx"},
             2,
             "trovik: DIR/o.edges: the map would not load: SetMapArray: the edge weights are too "
             "large: a route through 3 nodes could weigh more than 1.79769e+308, the largest "
             "weight the engine holds; scale the weights down\n"},
        Case{{"info", "DIR/escape.gr"},
             2,
             "trovik: DIR/escape.gr:2: unknown line type \"\\x1b[2J\" (expected c, p or a)\n"},
        Case{{"route", "stock:Metro", "Station 1"},
             2,
             std::string("trovik: usage: trovik route [FILE] FROM TO [--via A,B,...] "
                         "(stock:Metro is the FILE)\n") +
                 kSeeHelp},
        Case{{"alternatives", "DIR/small.edges", "0", "3", "--count", "0"},
             2,
             "trovik: GetAlternatives: count = 0 is not a number of routes (1 ... 1000)\n"},
        Case{{"alternatives", "DIR/small.edges", "0", "3", "--count", "5000"},
             2,
             "trovik: GetAlternatives: count = 5000 is not a number of routes (1 ... 1000)\n"},
        Case{{"alternatives", "DIR/small.edges", "0", "3", "--distinct", "0"},
             2,
             "trovik: GetAlternatives: distinct = 0 is not a share above 0 and at most 1\n"},
        Case{{"alternatives", "DIR/small.edges", "0", "3", "--distinct", "half"},
             2,
             std::string("trovik: --distinct \"half\" is not a number\n") + kSeeHelp},
        Case{{"alternatives", "DIR/small.edges", "0", "7"},
             2,
             std::string("trovik: node 7 is out of range: DIR/small.edges has nodes 0 ... 4\n") +
                 kSeeHelp},
        Case{{"reach", "DIR/small.edges", "0", "--within", "-1"},
             2,
             "trovik: GetReach: within = -1 is not a weight of 0 or more\n"},
        Case{{"reach", "DIR/small.edges", "0", "--within", "nan"},
             2,
             "trovik: GetReach: within = nan is not a weight of 0 or more\n"},
        Case{{"reach", "DIR/small.edges", "0"},
             2,
             std::string("trovik: reach needs --within W\n") + kSeeHelp},
        Case{{"matrix", "DIR/small.edges", "--from", "0,3,0", "--to", "1"},
             2,
             std::string("trovik: --from names 0 twice\n") + kSeeHelp},
        Case{{"matrix", "DIR/small.edges", "--from", "0", "--to", "1", "--json", "--csv"},
             2,
             std::string("trovik: --json and --csv exclude each other\n") + kSeeHelp},
        Case{{"matrix", "DIR/big.gr", "--from", "all", "--to", "all"},
             2,
             "trovik: GetMatrix: 70000 sources x 70000 targets are 4900000000 weights, more "
             "than the 16777216 a matrix may hold\n"},
        Case{{"nearest", "DIR/small.edges", "1", "2"},
             2,
             std::string("trovik: DIR/small.edges gives no node positions: nearest needs a map "
                         "file, GraphML with x and y, or a TSPLIB instance\n") +
                 kSeeHelp},
        Case{{"nearest", "stock:Metro", "1e300", "0"},
             2,
             "trovik: Nearest: X = 1e+300 is not a finite coordinate within -1e15 ... 1e15\n"},
        Case{{"nearest", "stock:Metro", "3", "north"},
             2,
             std::string("trovik: Y \"north\" is not a number\n") + kSeeHelp}));

// "n 3" with one edge 0-1 leaves node 2 unreachable; info still exits 0, since it only reports.
TEST(Info, SaysThatSomeNodesCannotBeReached) {
    TempFolder folder;
    const Finished run = RunTrovik({"info", folder.Write("d.edges", "n 3\ne 0 1 1 1\n")});
    EXPECT_EQ(run.status, 0);
    // rfind takes the last "Connected" line, which ends the report.
    EXPECT_EQ(run.out.substr(run.out.rfind("Connected")),
              "Connected: no, some nodes cannot be reached from 0\n");
}

// Output files never replace the input: not by the same name, nor through another link.
TEST(Convert, NeverWritesOverItsInput) {
    TempFolder folder;
    const std::string text = folder.Write("g.edges", kSmallEdges);
    // A hard link is a second name for the same file, and its .qmx extension is one convert would
    // accept as an output.
    fs::create_hard_link(text, folder / "link.qmx");
    // Three spellings of the input: the same path, the hard link, and a path through "./".
    for (const std::string& output : {text, folder / "link.qmx", folder / "./g.edges"}) {
        const Finished run = RunTrovik({"convert", text, output});
        EXPECT_EQ(run.status, 2) << output;
        EXPECT_EQ(run.err, "trovik: " + output + " is the input file " + text +
                               "; write to another file\n" + kSeeHelp);
        // The input's bytes must be unchanged after each refused run.
        std::ifstream in(text);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kSmallEdges);
    }
    // Only g.edges and link.qmx remain, so no output or leftover file was created beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / ""), fs::directory_iterator()), 2);
}

// A write cut short, as on a full disk, leaves the file that was there and nothing beside it,
// and fails with the reason.
TEST(Convert, AWriteCutShortLeavesTheOldFile) {
    TempFolder folder;
    const std::string text = folder.Write("g.edges", kSmallEdges);
    const struct {
        std::vector<std::string> args;
        std::string output;
        std::string message;
    } cases[] = {
        {{"convert", text, folder / "out.qmx"},
         folder / "out.qmx",
         "trovik: cannot write map file " + folder / "out.qmx" + ": File too large\n"},
        {{"convert", text, folder / "out.graphml"},
         folder / "out.graphml",
         "trovik: cannot write graph file " + folder / "out.graphml" + ": File too large\n"},
        {{"stock", "Metro", folder / "metro.qmx"},
         folder / "metro.qmx",
         "trovik: cannot write map file " + folder / "metro.qmx" + ": File too large\n"},
    };
    for (const auto& c : cases) {
        // The old content is written first under the output's name, so the test can see whether it
        // survives.
        folder.Write(fs::path(c.output).filename(), "the old file");
        Finished run;
        {
            // The limit object exists only inside these braces, around the one run; the reads
            // below and the next case's setup run without it.
            const mapdata::testing::FileSizeLimit limit(64);
            run = RunTrovik(c.args);
        }
        EXPECT_EQ(run.status, 2) << c.output;
        EXPECT_EQ(run.err, c.message);
        std::ifstream in(c.output);
        // The failed write must leave the earlier file's bytes as they were.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old file");
    }
    // g.edges plus the three old files make four entries: no partial or temporary file was left
    // beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / ""), fs::directory_iterator()), 4);
}

// A bit changed inside a coded pass changes what the map holds: the map is refused, not read.
TEST(DamagedMaps, AChangedCodeBitIsRefused) {
    TempFolder folder;
    const std::string map = folder / "m.qmx";
    // The tool itself writes a fresh Metro map, so the bytes are those of the current writer.
    ASSERT_EQ(RunTrovik({"stock", "Metro", map}).status, 0);
    std::string bytes;
    {
        std::ifstream in(map, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Two byte positions in that file; a one-bit change at either must be caught by the same
    // check.
    for (const size_t at : {size_t{1743}, size_t{1180}}) {
        std::string damaged = bytes;
        // XOR with 4 flips a single bit of the byte and leaves the other seven.
        damaged[at] = static_cast<char>(damaged[at] ^ 4);
        // Rewritten on each pass, so every run sees exactly one changed bit.
        const std::string bad = folder.Write("bad.qmx", damaged);
        const Finished run = RunTrovik({"route", bad, "29", "30", "--json"});
        EXPECT_EQ(run.status, 2) << at;
        EXPECT_EQ(run.out, "");
        // Searched with find, since the full message starts with the file path.
        EXPECT_NE(
            run.err.find(": damaged map file: chunk 0: pass 1 of 2: the code bits are damaged"),
            std::string::npos)
            << run.err;
    }
}

TEST(Help, ShowsAnExampleOfEveryCommand) {
    const Finished run = RunTrovik({"--help"});
    EXPECT_EQ(run.status, 0);
    // The search starts at the Examples heading, so names mentioned in the usage text above do not
    // count.
    const size_t examples = run.out.find("\nExamples:\n");
    ASSERT_NE(examples, std::string::npos);
    for (const char* command : {"info", "route", "loop", "tour", "skeleton", "connected", "convert",
                                "stock", "alternatives", "reach", "matrix", "nearest"}) {
        // The space after the name asks for an example line that goes on with arguments.
        EXPECT_NE(run.out.find(std::string("\n  trovik ") + command + " ", examples),
                  std::string::npos)
            << command;
    }
}

TEST(Version, IsTheProjectVersion) {
    // --version wins even after a command and a file: status 0, the version line only, nothing on
    // stderr.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--version"}, {"route", "stock:Metro", "--version"}}) {
        const Finished run = RunTrovik(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, std::string("trovik ") + TROVIK_VERSION + "\n");
        EXPECT_EQ(run.err, "");
    }
}

// Expected facts for one stock map: the short name used on the command line, the name stored in
// the map, its counts and the name of node 0.
struct StockFacts {
    const char* shortName;
    const char* mapName;
    int32_t nodes;
    int32_t edges;
    const char* firstNodeName;
};

// Straight-line distance between an edge's two end nodes, from their stored positions.
double Length(const mapdata::CMapDocument& map, int32_t edge) {
    const int32_t a = map.GetEdgeRefNode1(edge), b = map.GetEdgeRefNode2(edge);
    return std::hypot(map.GetNodeX(a) - map.GetNodeX(b), map.GetNodeY(a) - map.GetNodeY(b));
}

// Each stock map as a map file, and as the engine sees it.
TEST(StockMaps, HaveTheirCountsNamesAndKeyEdgeWeights) {
    TempFolder folder;
    for (const StockFacts& facts : {StockFacts{"Sample1", "Sample 1", 9, 14, "Node 0"},
                                    StockFacts{"Sample2", "Sample 2", 28, 40, "Node 0"},
                                    StockFacts{"Sample3", "Sample 3", 16, 23, "Node 0"},
                                    StockFacts{"Metro", "Metro", 35, 40, "Station 1"}}) {
        SCOPED_TRACE(facts.shortName);
        const std::string file = folder / (std::string(facts.shortName) + ".qmx");
        // --json gives a one-line report that can be compared whole.
        const Finished written = RunTrovik({"stock", facts.shortName, file, "--json"});
        EXPECT_EQ(written.status, 0) << written.err;
        EXPECT_EQ(written.out, "{\"file\":\"" + file + "\",\"name\":\"" + facts.mapName +
                                   "\",\"nodeCount\":" + std::to_string(facts.nodes) +
                                   ",\"edgeCount\":" + std::to_string(facts.edges) + "}\n");
        // The written file is loaded directly through the map library, so counts and weights are
        // checked apart from the tool.
        mapdata::CMapDocument map;
        ASSERT_TRUE(map.LoadMap(file));
        EXPECT_EQ(map.nodeCount(), facts.nodes);
        EXPECT_EQ(map.edgeCount(), facts.edges);
        // Names are UTF-16; each ASCII byte of the expected name is widened to one code unit.
        EXPECT_EQ(map.GetNodeName(0),
                  std::u16string(facts.firstNodeName,
                                 facts.firstNodeName + std::strlen(facts.firstNodeName)));
        // The key edge is edge 0, and it weighs exactly 100.
        EXPECT_EQ(map.keyEdge(), 0);
        EXPECT_EQ(map.GetEdgeWeight1(0), 100.0);
        // Every other edge weighs 100 times its length over edge 0's length: an edge twice as long
        // as edge 0 must weigh 200, within 1e-9.
        for (int32_t e = 1; e < map.edgeCount(); ++e) {
            EXPECT_NEAR(map.GetEdgeWeight1(e), 100.0 * Length(map, e) / Length(map, 0), 1e-9)
                << "edge " << e;
        }
        // Edge 0 is the shortest way between its ends, in the engine too.
        const Finished route = RunTrovik({"route", std::string("stock:") + facts.shortName,
                                          std::to_string(map.GetEdgeRefNode1(0)),
                                          std::to_string(map.GetEdgeRefNode2(0)), "--json"});
        // The comma after 100 makes the match exact: a weight such as 100.5 would not match.
        EXPECT_NE(route.out.find("\"weight\":100,"), std::string::npos) << route.out;
    }
}

TEST(StockMaps, Sample3CarriesTheOneWayEdgeOneWayOnly) {
    // The direct route 6->9 exists; the reverse must go another way, so [9,6] must not appear.
    EXPECT_NE(RunTrovik({"route", "stock:Sample3", "6", "9", "--json"}).out.find("\"nodes\":[6,9]"),
              std::string::npos);
    EXPECT_EQ(RunTrovik({"route", "stock:Sample3", "9", "6", "--json"}).out.find("\"nodes\":[9,6]"),
              std::string::npos);
}

// One route as JSON with its time masked, so two runs can be compared as strings.
std::string RouteJson(const std::string& file, const std::string& a, const std::string& b) {
    return WithoutTimes(RunTrovik({"route", file, a, b, "--json"}).out);
}

TEST(Convert, MapFileReadsBackEqualAndAnswersAlike) {
    TempFolder folder;
    // Weights where float sums show: 0.1 + 0.2 + 1e-3 gives 0.30100000000000005 along 0->1->2->5,
    // lighter than 0.7 + 0.30000000000000004 through 3. Edge 2->5 is one-way.
    const std::string text = folder.Write("g.edges",
                                          "n 6\n"
                                          "e 0 1 0.1 1\n"
                                          "e 1 2 0.2 1\n"
                                          "e 2 5 1e-3 0\n"
                                          "e 0 3 0.7 1\n"
                                          "e 3 5 0.30000000000000004 1\n");
    const std::string map = folder / "g.qmx";
    const Finished converted = RunTrovik({"convert", text, map});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.out, "Wrote " + map + ": map \"g\", 6 nodes, 5 edges.\n");

    std::ifstream in(text);
    // The library's own reader gives the expected edges, in file order.
    const TextGraph graph = ReadEdgeList(in, text);
    mapdata::CMapDocument document;
    ASSERT_TRUE(document.LoadMap(map));
    ASSERT_EQ(document.nodeCount(), graph.nodeCount);
    ASSERT_EQ(document.edgeCount(), static_cast<int32_t>(graph.edges.size()));
    for (int32_t i = 0; i < document.edgeCount(); ++i) {
        const GraphEdge& e = graph.edges[static_cast<size_t>(i)];
        EXPECT_EQ(document.GetEdgeRefNode1(i), e.index1);
        EXPECT_EQ(document.GetEdgeRefNode2(i), e.index2);
        // Compared exactly: the map must keep each weight bit for bit.
        EXPECT_EQ(document.GetEdgeWeight1(i), e.weight);
        EXPECT_EQ(document.GetEdgeType1(i), e.type);
    }
    // The map names its nodes by their numbers, so that no label is blank.
    EXPECT_EQ(RouteJson(text, "0", "5"),
              "{\"nodes\":[0,1,2,5],\"weight\":0.30100000000000005,\"seconds\":S,"
              "\"interrupted\":false}\n");
    // Same route and weight from the map, plus a names array, since the map labels nodes "0", "1"
    // and so on.
    EXPECT_EQ(RouteJson(map, "0", "5"),
              "{\"nodes\":[0,1,2,5],\"weight\":0.30100000000000005,\"seconds\":S,"
              "\"interrupted\":false,\"names\":[\"0\",\"1\",\"2\",\"5\"]}\n");
    // A map file is recognised by its content whatever its name, a text format's name too.
    for (const char* name : {"g.bin", "g", "g.txt", "g.gr", "G.TSP", "map.edges"}) {
        // Each name is new in the folder, so copy_file finds no existing target.
        std::filesystem::copy_file(map, folder / name);
        EXPECT_EQ(RouteJson(folder / name, "0", "5"), RouteJson(map, "0", "5")) << name;
    }
}

struct RoundTrip {
    std::string source;
    std::string extension;
    std::string leftOut;  // the warning's list, empty for none
};

// Names a row like "stock:Sample1 via gr".
void PrintTo(const RoundTrip& r, std::ostream* os) {
    *os << r.source << " via " << r.extension;
}

class RoundTrips : public testing::TestWithParam<RoundTrip> {};

// A failed load is recorded against the test, yet the content read from the document is still
// returned and compared.
mapdata::MapContent MapIn(const std::string& file) {
    mapdata::CMapDocument document;
    EXPECT_TRUE(document.LoadMap(file)) << file;
    return mapdata::ReadMapArray(document.GetMapArray());
}

// A graph written in a format and converted back gives the map the source gives directly: the
// same edges with exact weights and types, and where the format holds them the same names,
// positions, node types, map name and map size.
TEST_P(RoundTrips, GiveBackTheMapOfTheSource) {
    const RoundTrip& c = GetParam();
    TempFolder folder;
    const std::string direct = folder / "direct.qmx";
    const std::string written = folder / ("written." + c.extension);
    const std::string back = folder / "back.qmx";
    // Converting the source straight to a map file gives the reference content.
    ASSERT_EQ(RunTrovik({"convert", c.source, direct}).status, 0);
    const Finished out = RunTrovik({"convert", c.source, written});
    EXPECT_EQ(out.status, 0);
    // The warning names what the written format cannot hold; an empty list means stderr must stay
    // empty.
    EXPECT_EQ(out.err, c.leftOut.empty()
                           ? ""
                           : "trovik: warning: " + written + " leaves out " + c.leftOut + "\n");
    // Reading the written file back must not warn.
    const Finished in = RunTrovik({"convert", written, back});
    EXPECT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(in.err, "");

    const mapdata::MapContent expected = MapIn(direct);
    const mapdata::MapContent got = MapIn(back);
    // Edges and the node count must match in every format, whatever it drops.
    EXPECT_EQ(got.scene.edges, expected.scene.edges);
    ASSERT_EQ(got.scene.nodes.size(), expected.scene.nodes.size());
    // Only GraphML and map files carry names, positions and node types, so only there are whole
    // nodes, map name and map size compared.
    if (c.extension == "graphml" || c.extension == "qmx") {
        EXPECT_EQ(got.scene.nodes, expected.scene.nodes);
        EXPECT_EQ(got.mapName, expected.mapName);
        EXPECT_EQ(got.scene.mapWidth, expected.scene.mapWidth);
        EXPECT_EQ(got.scene.mapHeight, expected.scene.mapHeight);
    }
}

const std::string kBurma = std::string(TROVIK_TESTDATA) + "/burma14.tsp";
// Spelled as the warning prints them; the Sample3 rows expect node types in the list as well.
constexpr const char* kMapDetails = "node names, node positions, the key edge";
constexpr const char* kTypedMapDetails = "node names, node positions, node types, the key edge";

// For burma14, DIMACS and edge lists drop only the positions; GraphML keeps everything, so no
// warning.
INSTANTIATE_TEST_SUITE_P(StockMapsAndTsplib, RoundTrips,
                         testing::Values(RoundTrip{"stock:Sample1", "qmx", ""},
                                         RoundTrip{"stock:Sample1", "gr", kMapDetails},
                                         RoundTrip{"stock:Sample1", "edges", kMapDetails},
                                         RoundTrip{"stock:Sample1", "graphml", "the key edge"},
                                         RoundTrip{"stock:Sample2", "qmx", ""},
                                         RoundTrip{"stock:Sample2", "txt", kMapDetails},
                                         RoundTrip{"stock:Sample2", "graphml", "the key edge"},
                                         RoundTrip{"stock:Sample3", "gr", kTypedMapDetails},
                                         RoundTrip{"stock:Sample3", "edges", kTypedMapDetails},
                                         RoundTrip{"stock:Sample3", "graphml", "the key edge"},
                                         RoundTrip{"stock:Metro", "gr", kMapDetails},
                                         RoundTrip{"stock:Metro", "edges", kMapDetails},
                                         RoundTrip{"stock:Metro", "graphml", "the key edge"},
                                         RoundTrip{kBurma, "qmx", ""},
                                         RoundTrip{kBurma, "gr", "node positions"},
                                         RoundTrip{kBurma, "edges", "node positions"},
                                         RoundTrip{kBurma, "graphml", ""}));

// A map file may hold any weight; a text file is written only when its reader reads it back.
TEST(Convert, RefusesWeightsTheTextFormatsCannotReadBack) {
    struct Weight {
        double weight;
        const char* extension;
        const char* message;
    };
    for (const Weight& w : {Weight{-2, "gr", "weighs -2; DIMACS graphs hold"},
                            Weight{std::nan(""), "graphml", "weighs nan; GraphML graphs hold"},
                            Weight{HUGE_VAL, "edges", "weighs inf; edge lists hold"}}) {
        TempFolder folder;
        mapdata::CMapDocument document;
        // Two nodes 10 apart, named a and b as the expected message calls them, joined by one
        // edge.
        document.AddNode(0, 0, 0, u"a");
        document.AddNode(10, 0, 0, u"b");
        document.AddEdge(0, 1, 1.0, 1);
        // Set through the scene after AddEdge, so the saved map holds the odd weight.
        document.scene().edges[0].weight = w.weight;
        const std::string map = folder / "odd.qmx";
        // The map file takes the weight; only the text formats below refuse it.
        ASSERT_TRUE(document.SaveMap(map));
        const std::string out = folder / (std::string("odd.") + w.extension);
        const Finished run = RunTrovik({"convert", map, out});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "trovik: " + map + ": the edge from a to b " + w.message +
                               " finite weights of 0 or more only\n");
        // A refused conversion leaves no file at the output path.
        EXPECT_FALSE(fs::exists(out));
    }
}

// Road graphs give each road as two opposite arcs: they are two-way roads for every command.
TEST(Roads, DimacsArcPairsAreTwoWayRoads) {
    TempFolder folder;
    // Four towns, each road given as two arcs with the same weight in both directions.
    const std::string roads = folder.Write("roads.gr",
                                           "c four towns\n"
                                           "p sp 4 8\n"
                                           "a 1 2 3\na 2 1 3\n"
                                           "a 2 3 1\na 3 2 1\n"
                                           "a 4 3 2\na 3 4 2\n"
                                           "a 1 4 5\na 4 1 5\n");
    // The roads weigh 3, 1, 2 and 5; the skeleton keeps 1, 2 and 3 for a total of 6 and drops the
    // 5 between 1 and 4.
    const Finished skeleton = RunTrovik({"skeleton", roads});
    EXPECT_EQ(skeleton.status, 0) << skeleton.err;
    EXPECT_EQ(WithoutTimes(skeleton.out),
              "Skeleton of 3 edges:\n  1 - 2  3\n  2 - 3  1\n  4 - 3  2\nWeight: 6\nTime: T ms\n");
    // Eight arcs read as 4 edges, all two-way, numbered from 1 as the file numbers them.
    EXPECT_EQ(RunTrovik({"info", roads}).out,
              roads +
                  ": DIMACS graph \"roads\"\nNodes: 4, numbered 1 ... 4\n"
                  "Edges: 4 (4 two-way, 0 one-way), each two-way edge from a pair of opposite "
                  "arcs of equal weight\n"
                  "Connected: yes, every node can be reached from 1\n");
    EXPECT_NE(RunTrovik({"info", roads, "--json"}).out.find("\"arcPairs\":true"),
              std::string::npos);
}

// Names come from files: printed for people they must not steer the terminal.
TEST(Names, ReachTheTerminalWithoutControlCharacters) {
    TempFolder folder;
    mapdata::CMapDocument document;
    // An accented letter followed by a control sequence; the second name holds a newline.
    document.AddNode(10, 10, 0, u"Gare \u00e9st\x1b[2J");
    document.AddNode(90, 10, 0, u"line\nbreak");
    document.AddEdge(0, 1, 2.5, 1);
    const std::string map = folder / "names.qmx";
    ASSERT_TRUE(document.SaveMap(map));
    // The name given on the command line matches the stored one byte for byte, control byte
    // included; in text output each control character prints as '?' while the accented letter
    // passes through.
    EXPECT_EQ(WithoutTimes(RunTrovik({"route", map, "Gare \u00e9st\x1b[2J", "1"}).out),
              "Route from Gare \u00e9st?[2J to line?break:\n"
              "  Gare \u00e9st?[2J -> line?break\nWeight: 2.5\nTime: T ms\n");
    EXPECT_EQ(WithoutTimes(RunTrovik({"route", map, "0", "1", "--json"}).out),
              "{\"nodes\":[0,1],\"weight\":2.5,\"seconds\":S,\"interrupted\":false,"
              "\"names\":[\"Gare \u00e9st\\u001b[2J\",\"line\\u000abreak\"]}\n");
}

// The numbers of a JSON array of integers that follows `key`.
std::vector<int64_t> IntegersAfter(const std::string& json, const std::string& key) {
    std::vector<int64_t> numbers;
    // The key must be followed directly by '[': with key "\"nodes\":" on {"nodes":[0,1,3],...} the
    // result is 0, 1, 3.
    const size_t start = json.find(key + "[");
    const size_t end = json.find(']', start);
    // The text between '[' and ']'; an empty array gives an empty string, so no numbers.
    std::istringstream list(json.substr(start + key.size() + 1, end - start - key.size() - 1));
    for (std::string item; std::getline(list, item, ',');) {
        // Items are split on commas; stoll skips leading spaces and stops at the first non-digit.
        numbers.push_back(std::stoll(item));
    }
    return numbers;
}

// A TSPLIB instance of `count` places spread over a square by a fixed generator: large enough
// that a tour through all of them searches for a second or more.
std::string WriteSpreadInstance(const TempFolder& folder, int count) {
    std::ostringstream text;
    text << "NAME: spread\nTYPE: TSP\nDIMENSION: " << count
         << "\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n";
    // A fixed seed, so every run writes the same coordinates.
    uint32_t state = 12345;
    // A linear congruential step that wraps modulo 2^32 through uint32_t; the shift keeps the
    // upper 20 bits of the state.
    const auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 12; };
    for (int i = 1; i <= count; ++i) {
        // Coordinates 0 ... 9999 on both axes, places numbered from 1 as TSPLIB counts them.
        text << i << ' ' << next() % 10000 << ' ' << next() % 10000 << '\n';
    }
    text << "EOF\n";
    return folder.Write("spread.tsp", text.str());
}

// Ctrl-C while the engine searches: the search stops, and the tool prints the route it holds.
TEST(LongRuns, CtrlCDuringATourPrintsTheTourFoundSoFar) {
    TempFolder folder;
    const int count = 1200;
    const std::string file = WriteSpreadInstance(folder, count);
    // --progress makes the tool write progress lines to stderr; they are what the wait below looks
    // for.
    Tool tool({"tour", file, "1", "--json", "--progress"});
    // Progress shows once the run is under way; the search itself lasts much longer.
    ASSERT_TRUE(tool.WaitForError("progress "));
    // Tool starts the child with SIGINT at its default disposition, so an ignore setting in the
    // test process is not inherited.
    tool.Signal(SIGINT);
    const Finished run = tool.Finish();
    // Status 0: an interrupted search still answers with the tour it holds.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("interrupted: stopping the search"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\"interrupted\":true}"), std::string::npos) << run.out;

    // A closed tour from node 1 through every node once, weighing what its edges weigh.
    std::ifstream in(file);
    // The library reads the same instance, with nodes numbered from 0.
    const TextGraph graph = ReadTsplib(in, file);
    std::map<std::pair<int64_t, int64_t>, double> weights;
    for (const GraphEdge& e : graph.edges) {
        // Each edge is keyed as stored; the lookup below puts the smaller index first and .at
        // throws for a pair not held that way.
        weights[{e.index1, e.index2}] = e.weight;
    }
    const std::vector<int64_t> tour = IntegersAfter(run.out, "\"nodes\":");
    // count + 1 entries: 1201 for 1200 places, the start repeated at the end.
    ASSERT_EQ(tour.size(), static_cast<size_t>(count + 1)) << run.out;
    EXPECT_EQ(tour.front(), 1);
    EXPECT_EQ(tour.back(), 1);
    // The set drops the repeated start, leaving exactly count distinct places.
    EXPECT_EQ(std::set<int64_t>(tour.begin(), tour.end()).size(), static_cast<size_t>(count));
    double weight = 0;
    for (size_t i = 1; i < tour.size(); ++i) {
        // The tool prints TSPLIB numbers from 1; the graph's edges count from 0.
        const int64_t a = tour[i - 1] - 1, b = tour[i] - 1;
        weight += weights.at({std::min(a, b), std::max(a, b)});
    }
    const std::string key = "\"weight\":";
    // stod reads up to the comma after the weight; EXPECT_EQ compares the doubles exactly.
    EXPECT_EQ(std::stod(run.out.substr(run.out.find(key) + key.size())), weight) << run.out;
}

// Alternatives that must differ by 99 % are rare on a complete graph: the search looks long.
TEST(LongRuns, CtrlCDuringAlternativesPrintsTheRoutesFoundSoFar) {
    // No temp folder: the instance comes from the test data.
    Tool tool({"alternatives", std::string(TROVIK_TESTDATA) + "/berlin52.tsp", "1", "2", "--count",
               "1000", "--distinct", "0.01", "--json", "--progress"});
    ASSERT_TRUE(tool.WaitForError("progress "));
    tool.Signal(SIGINT);
    const Finished run = tool.Finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("interrupted: stopping the search"), std::string::npos) << run.err;
    // At least the first route is found before the first progress line; how many more depends on
    // the machine's speed.
    EXPECT_EQ(run.out.rfind(R"({"routes":[{"nodes":[1,2],"weight":666})", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\"interrupted\":true}"), std::string::npos) << run.out;
}

// The published optimum of berlin52 is 7542; the heuristic alone gives a longer tour.
TEST(ImprovedTours, ReachTheOptimumOfBerlin52) {
    const std::string file = std::string(TROVIK_TESTDATA) + "/berlin52.tsp";
    // The plain run's status is not checked; only its weight is read below.
    const Finished plain = RunTrovik({"tour", file, "1", "--json"});
    const Finished improved = RunTrovik({"tour", file, "1", "--json", "--improve"});
    ASSERT_EQ(improved.status, 0) << improved.err;
    const std::string key = "\"weight\":";
    // stod parses from just after "weight": and stops at the following comma.
    const auto weight = [&](const std::string& out) {
        return std::stod(out.substr(out.find(key) + key.size()));
    };
    EXPECT_EQ(weight(improved.out), 7542.0) << improved.out;
    // Without --improve the tour must be strictly longer than 7542.
    EXPECT_GT(weight(plain.out), 7542.0) << plain.out;
    EXPECT_NE(improved.out.find("\"improved\":true"), std::string::npos);
    // 52 places plus the return to node 1 give 53 entries.
    EXPECT_EQ(IntegersAfter(improved.out, "\"nodes\":").size(), 53u);
}

}  // namespace
}  // namespace trovik::cli
