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
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mapdata/CMapDocument.h"
#include "mapdata/MapArray.h"
#include "mapdata/StockMaps.h"
#include "mapdata/testing/FileSizeLimit.h"
#include "trovik/graphio/GraphFiles.h"

extern char** environ;

namespace trovik::cli {

using namespace graphio;

namespace {

namespace fs = std::filesystem;

struct Finished {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// The tool running as a child process with its stdout and stderr on pipes.
class Tool {
public:
    explicit Tool(const std::vector<std::string>& arguments) {
        int outPipe[2], errPipe[2];
        EXPECT_EQ(::pipe2(outPipe, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(errPipe, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        std::vector<char*> argv = {const_cast<char*>(TROVIK_EXE)};
        for (const std::string& a : arguments) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&pid_, TROVIK_EXE, &actions, &attributes, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(outPipe[1]);
        ::close(errPipe[1]);
        out_ = outPipe[0];
        err_ = errPipe[0];
    }

    // Reads until stderr holds `text`; false when the tool ended first.
    bool WaitForError(const std::string& text) {
        while (result_.err.find(text) == std::string::npos) {
            if (!ReadSome()) {
                return false;
            }
        }
        return true;
    }

    void Signal(int signal) { ::kill(pid_, signal); }

    Finished Finish() {
        while (ReadSome()) {
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return result_;
    }

private:
    // Waits for output on either pipe and reads it; false once both are closed.
    bool ReadSome() {
        std::vector<pollfd> open;
        for (int fd : {out_, err_}) {
            if (fd >= 0) {
                open.push_back({fd, POLLIN, 0});
            }
        }
        if (open.empty()) {
            return false;
        }
        ::poll(open.data(), open.size(), -1);
        for (const pollfd& p : open) {
            if (p.revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
            int& fd = p.fd == out_ ? out_ : err_;
            std::string& text = p.fd == out_ ? result_.out : result_.err;
            if (n > 0) {
                text.append(buffer, static_cast<size_t>(n));
            } else {
                ::close(fd);
                fd = -1;
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    Finished result_;
};

Finished RunTrovik(const std::vector<std::string>& arguments) {
    return Tool(arguments).Finish();
}

// Replaces the number after each `label` by `mask`.
std::string Masked(std::string text, const std::string& label, const std::string& mask) {
    for (size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
        const size_t start = at + label.size();
        const size_t end = text.find_first_not_of("0123456789.e+-", start);
        text.replace(start, end - start, mask);
    }
    return text;
}

// Times vary from run to run; everything else in the output is fixed.
std::string WithoutTimes(const std::string& text) {
    return Masked(Masked(text, "\"seconds\":", "S"), "Time: ", "T");
}

// A folder of files for one test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "trovik-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path_); }

    std::string Write(const std::string& name, const std::string& content) const {
        const fs::path file = path_ / name;
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Two ways from 0 to 3, the lower through 1; node 4 can be reached only from 3, one way.
constexpr const char* kSmallEdges =
    "# a small edge list\n"
    "n 5\n"
    "e 0 1 1.5 1\n"
    "e 1 3 2 1\n"
    "e 0 2 1 1\n"
    "e 2 3 4 1\n"
    "e 3 4 0.1 0\n";

struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // stdout, or for refusals stderr
};

std::string Joined(const std::vector<std::string>& arguments) {
    std::string text = "trovik";
    for (const std::string& a : arguments) {
        text += " \"" + a + "\"";
    }
    return text;
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << Joined(c.arguments);
}

class Answers : public testing::TestWithParam<Case> {};

TEST_P(Answers, PrintTheAnswerAndItsStatus) {
    TempFolder folder;
    const std::string small = folder.Write("small.edges", kSmallEdges);
    std::vector<std::string> arguments = GetParam().arguments;
    std::replace(arguments.begin(), arguments.end(), std::string("SMALL"), small);
    const Finished run = RunTrovik(arguments);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    std::string out = WithoutTimes(run.out);
    if (const size_t at = out.find(small); at != std::string::npos) {
        out.replace(at, small.size(), "SMALL");
    }
    EXPECT_EQ(out, GetParam().out);
    EXPECT_EQ(run.err, "");
}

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
             "\n"}));

// Files with faults, in a fresh folder; "DIR" in arguments and messages stands for it.
class Refusals : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        folder_.Write("bad.gr", "p sp 2 1\nc\na 1 9 1\n");
        folder_.Write("junk.dat", "hello world\n");
        folder_.Write("damaged.qmx", std::string("\x35\x04\x00\x00\x01\xff\xff", 7));
        folder_.Write("big.gr", "p sp 70000 1\na 1 70000 1\n");
        folder_.Write("small.edges", kSmallEdges);
        folder_.Write("b.tsp",
                      "TYPE: TSP\nDIMENSION: 3\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
                      "1 0 0\n2 3 4\n3 6 0\nDIMENSION: 10\nEOF\n");
        folder_.Write("far.tsp",
                      "TYPE: TSP\nDIMENSION: 2\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n"
                      "1 -1e200 0\n2 1e200 1e200\n");
        folder_.Write("o.edges", "n 3\ne 0 1 1e308 1\ne 1 2 1e308 1\n");
        folder_.Write("escape.gr", "p sp 2 0\n\x1b[2J\n");
    }

    std::string Placed(std::string text) const {
        const std::string dir = folder_ / "";
        for (size_t at; (at = text.find("DIR/")) != std::string::npos;) {
            text.replace(at, 4, dir);
        }
        return text;
    }

    TempFolder folder_;
};

TEST_P(Refusals, ExplainOnStderrWithStatus2) {
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& a : arguments) {
        a = Placed(a);
    }
    const Finished run = RunTrovik(arguments);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Placed(GetParam().out));
}

constexpr const char* kSeeHelp = "Run \"trovik --help\" for usage.\n";

INSTANTIATE_TEST_SUITE_P(
    Errors, Refusals,
    testing::Values(
        Case{{"info", "DIR/missing.gr"}, 2, "trovik: DIR/missing.gr: no such file\n"},
        Case{{"info", "DIR/"}, 2, "trovik: DIR/: not a regular file\n"},
        Case{{"info", "DIR/junk.dat"},
             2,
             "trovik: DIR/junk.dat: unknown format (expected a map file, a DIMACS graph, a "
             "TSPLIB instance, an edge list or a GraphML file)\n"},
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
                         "lists (.edges, .txt) and GraphML (.graphml); \"DIR/metro.tsp\" has "
                         "none of these extensions\n") +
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
                 kSeeHelp}));

TEST(Info, SaysThatSomeNodesCannotBeReached) {
    TempFolder folder;
    const Finished run = RunTrovik({"info", folder.Write("d.edges", "n 3\ne 0 1 1 1\n")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(run.out.rfind("Connected")),
              "Connected: no, some nodes cannot be reached from 0\n");
}

// Output files never replace the input: not by the same name, nor through another link.
TEST(Convert, NeverWritesOverItsInput) {
    TempFolder folder;
    const std::string text = folder.Write("g.edges", kSmallEdges);
    fs::create_hard_link(text, folder / "link.qmx");
    for (const std::string& output : {text, folder / "link.qmx", folder / "./g.edges"}) {
        const Finished run = RunTrovik({"convert", text, output});
        EXPECT_EQ(run.status, 2) << output;
        EXPECT_EQ(run.err, "trovik: " + output + " is the input file " + text +
                               "; write to another file\n" + kSeeHelp);
        std::ifstream in(text);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kSmallEdges);
    }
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
        folder.Write(fs::path(c.output).filename(), "the old file");
        Finished run;
        {
            const mapdata::testing::FileSizeLimit limit(64);
            run = RunTrovik(c.args);
        }
        EXPECT_EQ(run.status, 2) << c.output;
        EXPECT_EQ(run.err, c.message);
        std::ifstream in(c.output);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old file");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / ""), fs::directory_iterator()), 4);
}

// A bit changed inside a coded pass changes what the map holds: the map is refused, not read.
TEST(DamagedMaps, AChangedCodeBitIsRefused) {
    TempFolder folder;
    const std::string map = folder / "m.qmx";
    ASSERT_EQ(RunTrovik({"stock", "Metro", map}).status, 0);
    std::string bytes;
    {
        std::ifstream in(map, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const size_t at : {size_t{1743}, size_t{1180}}) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 4);
        const std::string bad = folder.Write("bad.qmx", damaged);
        const Finished run = RunTrovik({"route", bad, "29", "30", "--json"});
        EXPECT_EQ(run.status, 2) << at;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(
            run.err.find(": damaged map file: chunk 0: pass 1 of 2: the code bits are damaged"),
            std::string::npos)
            << run.err;
    }
}

TEST(Help, ShowsAnExampleOfEveryCommand) {
    const Finished run = RunTrovik({"--help"});
    EXPECT_EQ(run.status, 0);
    const size_t examples = run.out.find("\nExamples:\n");
    ASSERT_NE(examples, std::string::npos);
    for (const char* command :
         {"info", "route", "loop", "tour", "skeleton", "connected", "convert", "stock"}) {
        EXPECT_NE(run.out.find(std::string("\n  trovik ") + command + " ", examples),
                  std::string::npos)
            << command;
    }
}

TEST(Version, IsTheProjectVersion) {
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--version"}, {"route", "stock:Metro", "--version"}}) {
        const Finished run = RunTrovik(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, std::string("trovik ") + TROVIK_VERSION + "\n");
        EXPECT_EQ(run.err, "");
    }
}

struct StockFacts {
    const char* shortName;
    const char* mapName;
    int32_t nodes;
    int32_t edges;
    const char* firstNodeName;
};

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
        const Finished written = RunTrovik({"stock", facts.shortName, file, "--json"});
        EXPECT_EQ(written.status, 0) << written.err;
        EXPECT_EQ(written.out, "{\"file\":\"" + file + "\",\"name\":\"" + facts.mapName +
                                   "\",\"nodeCount\":" + std::to_string(facts.nodes) +
                                   ",\"edgeCount\":" + std::to_string(facts.edges) + "}\n");
        mapdata::CMapDocument map;
        ASSERT_TRUE(map.LoadMap(file));
        EXPECT_EQ(map.nodeCount(), facts.nodes);
        EXPECT_EQ(map.edgeCount(), facts.edges);
        EXPECT_EQ(map.GetNodeName(0),
                  std::u16string(facts.firstNodeName,
                                 facts.firstNodeName + std::strlen(facts.firstNodeName)));
        EXPECT_EQ(map.keyEdge(), 0);
        EXPECT_EQ(map.GetEdgeWeight1(0), 100.0);
        for (int32_t e = 1; e < map.edgeCount(); ++e) {
            EXPECT_NEAR(map.GetEdgeWeight1(e), 100.0 * Length(map, e) / Length(map, 0), 1e-9)
                << "edge " << e;
        }
        // Edge 0 is the shortest way between its ends, in the engine too.
        const Finished route = RunTrovik({"route", std::string("stock:") + facts.shortName,
                                          std::to_string(map.GetEdgeRefNode1(0)),
                                          std::to_string(map.GetEdgeRefNode2(0)), "--json"});
        EXPECT_NE(route.out.find("\"weight\":100,"), std::string::npos) << route.out;
    }
}

TEST(StockMaps, Sample3CarriesTheOneWayEdgeOneWayOnly) {
    EXPECT_NE(RunTrovik({"route", "stock:Sample3", "6", "9", "--json"}).out.find("\"nodes\":[6,9]"),
              std::string::npos);
    EXPECT_EQ(RunTrovik({"route", "stock:Sample3", "9", "6", "--json"}).out.find("\"nodes\":[9,6]"),
              std::string::npos);
}

std::string RouteJson(const std::string& file, const std::string& a, const std::string& b) {
    return WithoutTimes(RunTrovik({"route", file, a, b, "--json"}).out);
}

TEST(Convert, MapFileReadsBackEqualAndAnswersAlike) {
    TempFolder folder;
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
    const TextGraph graph = ReadEdgeList(in, text);
    mapdata::CMapDocument document;
    ASSERT_TRUE(document.LoadMap(map));
    ASSERT_EQ(document.nodeCount(), graph.nodeCount);
    ASSERT_EQ(document.edgeCount(), static_cast<int32_t>(graph.edges.size()));
    for (int32_t i = 0; i < document.edgeCount(); ++i) {
        const GraphEdge& e = graph.edges[static_cast<size_t>(i)];
        EXPECT_EQ(document.GetEdgeRefNode1(i), e.index1);
        EXPECT_EQ(document.GetEdgeRefNode2(i), e.index2);
        EXPECT_EQ(document.GetEdgeWeight1(i), e.weight);
        EXPECT_EQ(document.GetEdgeType1(i), e.type);
    }
    EXPECT_EQ(RouteJson(map, "0", "5"), RouteJson(text, "0", "5"));
    EXPECT_EQ(RouteJson(map, "0", "5"),
              "{\"nodes\":[0,1,2,5],\"weight\":0.30100000000000005,\"seconds\":S,"
              "\"interrupted\":false}\n");
    // A map file is recognised by its content whatever its name, a text format's name too.
    for (const char* name : {"g.bin", "g", "g.txt", "g.gr", "G.TSP", "map.edges"}) {
        std::filesystem::copy_file(map, folder / name);
        EXPECT_EQ(RouteJson(folder / name, "0", "5"), RouteJson(map, "0", "5")) << name;
    }
}

struct RoundTrip {
    std::string source;
    std::string extension;
    std::string leftOut;  // the warning's list, empty for none
};

void PrintTo(const RoundTrip& r, std::ostream* os) {
    *os << r.source << " via " << r.extension;
}

class RoundTrips : public testing::TestWithParam<RoundTrip> {};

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
    ASSERT_EQ(RunTrovik({"convert", c.source, direct}).status, 0);
    const Finished out = RunTrovik({"convert", c.source, written});
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.err, c.leftOut.empty()
                           ? ""
                           : "trovik: warning: " + written + " leaves out " + c.leftOut + "\n");
    const Finished in = RunTrovik({"convert", written, back});
    EXPECT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(in.err, "");

    const mapdata::MapContent expected = MapIn(direct);
    const mapdata::MapContent got = MapIn(back);
    EXPECT_EQ(got.scene.edges, expected.scene.edges);
    ASSERT_EQ(got.scene.nodes.size(), expected.scene.nodes.size());
    if (c.extension == "graphml" || c.extension == "qmx") {
        EXPECT_EQ(got.scene.nodes, expected.scene.nodes);
        EXPECT_EQ(got.mapName, expected.mapName);
        EXPECT_EQ(got.scene.mapWidth, expected.scene.mapWidth);
        EXPECT_EQ(got.scene.mapHeight, expected.scene.mapHeight);
    }
}

const std::string kBurma = std::string(TROVIK_TESTDATA) + "/burma14.tsp";
constexpr const char* kMapDetails = "node names, node positions, the key edge";
constexpr const char* kTypedMapDetails = "node names, node positions, node types, the key edge";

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
        document.AddNode(0, 0, 0, u"a");
        document.AddNode(10, 0, 0, u"b");
        document.AddEdge(0, 1, 1.0, 1);
        document.scene().edges[0].weight = w.weight;
        const std::string map = folder / "odd.qmx";
        ASSERT_TRUE(document.SaveMap(map));
        const std::string out = folder / (std::string("odd.") + w.extension);
        const Finished run = RunTrovik({"convert", map, out});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "trovik: " + map + ": the edge from a to b " + w.message +
                               " finite weights of 0 or more only\n");
        EXPECT_FALSE(fs::exists(out));
    }
}

// Road graphs give each road as two opposite arcs: they are two-way roads for every command.
TEST(Roads, DimacsArcPairsAreTwoWayRoads) {
    TempFolder folder;
    const std::string roads = folder.Write("roads.gr",
                                           "c four towns\n"
                                           "p sp 4 8\n"
                                           "a 1 2 3\na 2 1 3\n"
                                           "a 2 3 1\na 3 2 1\n"
                                           "a 4 3 2\na 3 4 2\n"
                                           "a 1 4 5\na 4 1 5\n");
    const Finished skeleton = RunTrovik({"skeleton", roads});
    EXPECT_EQ(skeleton.status, 0) << skeleton.err;
    EXPECT_EQ(WithoutTimes(skeleton.out),
              "Skeleton of 3 edges:\n  1 - 2  3\n  2 - 3  1\n  4 - 3  2\nWeight: 6\nTime: T ms\n");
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
    document.AddNode(10, 10, 0, u"Gare \u00e9st\x1b[2J");
    document.AddNode(90, 10, 0, u"line\nbreak");
    document.AddEdge(0, 1, 2.5, 1);
    const std::string map = folder / "names.qmx";
    ASSERT_TRUE(document.SaveMap(map));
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
    const size_t start = json.find(key + "[");
    const size_t end = json.find(']', start);
    std::istringstream list(json.substr(start + key.size() + 1, end - start - key.size() - 1));
    for (std::string item; std::getline(list, item, ',');) {
        numbers.push_back(std::stoll(item));
    }
    return numbers;
}

// Ctrl-C while the engine searches: the search stops, and the tool prints the route it holds.
TEST(LongRuns, CtrlCDuringATourPrintsTheTourFoundSoFar) {
    const std::string file = std::string(TROVIK_TESTDATA) + "/berlin52.tsp";
    Tool tool({"tour", file, "1", "--json", "--progress"});
    // Progress shows once the run is under way; the search itself lasts much longer.
    ASSERT_TRUE(tool.WaitForError("progress "));
    tool.Signal(SIGINT);
    const Finished run = tool.Finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("interrupted: stopping the search"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\"interrupted\":true}"), std::string::npos) << run.out;

    // A closed tour from node 1 through every node once, weighing what its edges weigh.
    std::ifstream in(file);
    const TextGraph graph = ReadTsplib(in, file);
    const std::vector<int64_t> tour = IntegersAfter(run.out, "\"nodes\":");
    ASSERT_EQ(tour.size(), 53u) << run.out;
    EXPECT_EQ(tour.front(), 1);
    EXPECT_EQ(tour.back(), 1);
    EXPECT_EQ(std::set<int64_t>(tour.begin(), tour.end()).size(), 52u);
    double weight = 0;
    for (size_t i = 1; i < tour.size(); ++i) {
        for (const GraphEdge& e : graph.edges) {
            const int64_t a = tour[i - 1] - 1, b = tour[i] - 1;
            if (e.index1 == std::min(a, b) && e.index2 == std::max(a, b)) {
                weight += e.weight;
            }
        }
    }
    const std::string key = "\"weight\":";
    EXPECT_EQ(std::stod(run.out.substr(run.out.find(key) + key.size())), weight) << run.out;
}

// The published optimum of berlin52 is 7542; the heuristic alone gives a longer tour.
TEST(ImprovedTours, ReachTheOptimumOfBerlin52) {
    const std::string file = std::string(TROVIK_TESTDATA) + "/berlin52.tsp";
    const Finished plain = RunTrovik({"tour", file, "1", "--json"});
    const Finished improved = RunTrovik({"tour", file, "1", "--json", "--improve"});
    ASSERT_EQ(improved.status, 0) << improved.err;
    const std::string key = "\"weight\":";
    const auto weight = [&](const std::string& out) {
        return std::stod(out.substr(out.find(key) + key.size()));
    };
    EXPECT_EQ(weight(improved.out), 7542.0) << improved.out;
    EXPECT_GT(weight(plain.out), 7542.0) << plain.out;
    EXPECT_NE(improved.out.find("\"improved\":true"), std::string::npos);
    EXPECT_EQ(IntegersAfter(improved.out, "\"nodes\":").size(), 53u);
}

}  // namespace
}  // namespace trovik::cli
