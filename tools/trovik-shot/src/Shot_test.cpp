/*
 * Tests the option parser on its own, then the parser and RunShot together on real files. The
 * parser tests cover defaults, arguments in any order, the precedence of help and version, and
 * every kind of line that is refused. The ShotTest fixture gives each test a folder of its own,
 * saves a four-node square map into it, runs a command line while capturing the error stream, and
 * reads a PNG's size from its header. The file tests check picture sizes, formats chosen by
 * extension, messages and exit codes, refusal to write over the map under any of its names, and
 * that a write cut short leaves the old picture with nothing beside it.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Shot.h"
#include "ShotOptions.h"
#include "mapdata/CMapDocument.h"
#include "mapdata/MapFile.h"
#include "mapdata/testing/FileSizeLimit.h"

namespace trovik::shot {
namespace {

namespace fs = std::filesystem;

TEST(ShotOptions, ReadsFilesAndOptionsInAnyOrder) {
    const ShotOptions o = ParseShotOptions(
        {"--fit", "m.qmx", "--size", "320x200", "o.png", "--path", "0,3,5", "--whole"});
    EXPECT_EQ(o.mapFile, "m.qmx");
    EXPECT_EQ(o.pngFile, "o.png");
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.height, 200);
    EXPECT_TRUE(o.fit);
    EXPECT_EQ(o.path, (std::vector<int32_t>{0, 3, 5}));
    EXPECT_FALSE(o.skeleton);
    EXPECT_TRUE(o.whole);

    // With no --size, the defaults of 759x502 from ShotOptions remain.
    const ShotOptions defaults = ParseShotOptions({"m.qmx", "o.png", "--skeleton"});
    EXPECT_EQ(defaults.width, 759);
    EXPECT_EQ(defaults.height, 502);
    EXPECT_TRUE(defaults.skeleton);
    EXPECT_FALSE(defaults.help);
    EXPECT_FALSE(defaults.whole);

    // Help wins over everything else on the line, even what could not run.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"m.qmx", "--size", "0x0", "--help"}}) {
        // The third line holds an invalid size yet still yields help, because help is looked for
        // before any value is parsed.
        EXPECT_TRUE(ParseShotOptions(args).help) << testing::PrintToString(args);
    }
    // So does --version, after --help.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--version"}, {"m.qmx", "--size", "0x0", "--version"}}) {
        const ShotOptions o = ParseShotOptions(args);
        EXPECT_TRUE(o.version && !o.help) << testing::PrintToString(args);
    }
    // With both words given, help is the one reported.
    EXPECT_TRUE(ParseShotOptions({"--version", "--help"}).help);
}

TEST(ShotOptions, RefusesWhatCannotBeRun) {
    // Each line breaks a different rule: no files, one file, three files, a missing value, no 'x',
    // a zero side, a side above kMaxSide, trailing text, a negative side, an empty node, a
    // negative node, a node beyond int32, both highlights, and an unknown option.
    const std::vector<std::vector<std::string>> refused = {
        {},
        {"m.qmx"},
        {"m.qmx", "o.png", "extra"},
        {"m.qmx", "o.png", "--size"},
        {"m.qmx", "o.png", "--size", "320"},
        {"m.qmx", "o.png", "--size", "0x200"},
        {"m.qmx", "o.png", "--size", "8193x10"},
        {"m.qmx", "o.png", "--size", "320x200x1"},
        {"m.qmx", "o.png", "--size", "-3x200"},
        {"m.qmx", "o.png", "--path", "0,,1"},
        {"m.qmx", "o.png", "--path", "0,-1"},
        {"m.qmx", "o.png", "--path", "99999999999"},
        {"m.qmx", "o.png", "--path", "1,2", "--skeleton"},
        {"m.qmx", "o.png", "--colour"},
    };
    for (const auto& args : refused) {
        EXPECT_THROW(ParseShotOptions(args), UsageError) << testing::PrintToString(args);
    }
}

// A folder of its own for one test, removed afterwards.
class ShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named by process id, so two test processes running at once do not share
        // it.
        dir = fs::temp_directory_path() / ("trovik-shot-test-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Four nodes in a square, joined around it; one-way edges on request.
    std::string SaveMap(uint8_t edgeType) {
        mapdata::CMapDocument map;
        map.SetMapSize(400, 300);
        map.AddNode(100, 100, 0, u"A");
        map.AddNode(300, 100, 0, u"B");
        map.AddNode(300, 200, 0, u"C");
        map.AddNode(100, 200, 0, u"D");
        for (int32_t i = 0; i < 4; ++i) {
            // Edges run 0→1, 1→2, 2→3 and 3→0 with weights 1 to 4, closing the square.
            map.AddEdge(i, (i + 1) % 4, 1.0 + i, edgeType);
        }
        const fs::path file = dir / "square.qmx";
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(map.SaveMap(file));
        return file.string();
    }

    int Run(const std::vector<std::string>& args, std::string* errorText = nullptr) {
        std::ostringstream errors;
        // Parsing happens inside Run, so a UsageError would escape the test instead of giving
        // kExitUsage; only lines that parse are passed here.
        const int code = RunShot(ParseShotOptions(args), errors);
        if (errorText != nullptr) {
            *errorText = errors.str();
        }
        return code;
    }

    // Width and height from a PNG file's header, (0, 0) when it is not one.
    static std::pair<uint32_t, uint32_t> PngSize(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        unsigned char header[24] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        // A PNG begins with an 8-byte signature and a 4-byte chunk length, so the IHDR name sits
        // at byte 12.
        if (!in || std::string(reinterpret_cast<char*>(header) + 12, 4) != "IHDR") {
            return {0, 0};
        }
        auto bigEndian = [&](int at) {
            return uint32_t{header[at]} << 24 | uint32_t{header[at + 1]} << 16 |
                   uint32_t{header[at + 2]} << 8 | header[at + 3];
        };
        // Width and height follow at bytes 16 and 20, stored big-endian: a width of 320 is the
        // bytes 00 00 01 40.
        return {bigEndian(16), bigEndian(20)};
    }

    fs::path dir;
};

TEST_F(ShotTest, WritesAPngOfTheRequestedSize) {
    const std::string map = SaveMap(1);
    const std::string png = (dir / "path.png").string();
    // Two-way edges let node 0 reach 1 and then 2, so the path fits the map.
    ASSERT_EQ(Run({map, png, "--size", "320x200", "--fit", "--path", "0,1,2"}), 0);
    EXPECT_EQ(PngSize(png), std::pair(320u, 200u));

    const std::string skeleton = (dir / "skeleton.png").string();
    ASSERT_EQ(Run({map, skeleton, "--skeleton"}), 0);
    // The two-way square has a skeleton, and the picture keeps the default size.
    EXPECT_EQ(PngSize(skeleton), std::pair(759u, 502u));
}

// The whole map at actual size whatever the window's size, in the format of the extension.
TEST_F(ShotTest, WholeWritesTheMapAtActualSizeInTheFormatOfTheExtension) {
    const std::string map = SaveMap(1);
    const struct {
        const char* file;
        const char* magic;
    } cases[] = {{"whole.png", "\x89PNG"}, {"whole.JPG", "\xFF\xD8"}, {"whole.bmp", "BM"}};
    for (const auto& c : cases) {
        const std::string file = (dir / c.file).string();
        ASSERT_EQ(Run({map, file, "--size", "120x80", "--whole"}), 0) << c.file;
        std::ifstream in(file, std::ios::binary);
        std::string start(std::strlen(c.magic), '\0');
        in.read(start.data(), static_cast<std::streamsize>(start.size()));
        EXPECT_EQ(start, c.magic) << c.file;
    }
    // --whole ignores --size and uses the map's own 400x300 from SetMapSize.
    EXPECT_EQ(PngSize(dir / "whole.png"), std::pair(400u, 300u));
    std::string why;
    // An unsupported extension fails with exit 1 and leaves no file behind.
    EXPECT_EQ(Run({map, (dir / "whole.gif").string(), "--whole"}, &why), 1);
    EXPECT_FALSE(fs::exists(dir / "whole.gif"));
}

// Each refusal says what is wrong and names the file; nothing is written then.
TEST_F(ShotTest, FailuresSayWhyAndWriteNothing) {
    const std::string png = (dir / "out.png").string();
    // One-way edges, so the --skeleton case below finds no skeleton.
    const std::string map = SaveMap(0);
    std::vector<uint8_t> damaged = mapdata::ReadMapFile(map);
    // Cutting the file in half yields a map that cannot be read.
    damaged.resize(damaged.size() / 2);
    const std::string cut = (dir / "cut\x1b[2J.qmx").string();
    std::ofstream(cut, std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()),
               static_cast<std::streamsize>(damaged.size()));
    mapdata::CMapDocument heavy;
    heavy.SetMapSize(100, 100);
    for (int32_t i = 0; i < 3; ++i) {
        heavy.AddNode(10 + 30 * i, 50, 0, u"n");
    }
    // Each weight fits in a double, but together they sum beyond the largest double, which the
    // engine refuses.
    heavy.AddEdge(0, 1, 1e308, 1);
    heavy.AddEdge(1, 2, 1e308, 1);
    const std::string overflowing = (dir / "heavy.qmx").string();
    ASSERT_TRUE(heavy.SaveMap(overflowing));
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{overflowing, png, "--skeleton"},
         overflowing + ": the path engine refuses the map: SetMapArray: the edge weights are too "
                       "large"},
        {{(dir / "missing.qmx").string(), png},
         "cannot open map file " + (dir / "missing.qmx").string() + ": No such file or directory"},
        {{dir.string(), png}, "map file " + dir.string() + " is not a regular file"},
        {{cut, png}, (dir / "cut?[2J.qmx").string() + " is not a readable map file: "},
        {{map, png, "--path", "0,4"}, "--path names node 4, but " + map + " has 4 nodes (0 to 3)"},
        // One-way edges have no skeleton.
        {{map, png, "--skeleton"}, map + " has no skeleton"},
        {{map, (dir / "no-such-folder" / "out.png").string()},
         "cannot create a temporary file for picture file " +
             (dir / "no-such-folder" / "out.png").string() + ": No such file or directory"},
        {{map, (dir / "whole.gif").string(), "--whole"},
         "cannot write picture file " + (dir / "whole.gif").string() +
             ": its extension is not .png, .jpg, .jpeg or .bmp"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(Run(c.args, &why), kExitFailed) << c.message;
        // rfind at 0 tests that the output starts with the message, so trailing detail, such as
        // why the cut map failed to parse, is free to vary.
        EXPECT_EQ(why.rfind("trovik-shot: " + c.message, 0), 0u) << why;
        EXPECT_EQ(why.find('\x1b'), std::string::npos) << why;
    }
    // None of the failing runs created the output picture.
    EXPECT_FALSE(fs::exists(png));
    EXPECT_FALSE(fs::exists(dir / "whole.gif"));
}

// The picture never replaces the map it shows, by the same name or through another link.
TEST_F(ShotTest, RefusesToWriteOverTheMap) {
    const std::string map = SaveMap(1);
    const std::vector<uint8_t> before = mapdata::ReadMapFile(map);
    // The hard link and the "./" path are further names for the same file, and the check must
    // recognise both.
    fs::create_hard_link(map, dir / "link.png");
    for (const std::string& output :
         {map, (dir / "link.png").string(), (dir / "." / "square.qmx").string()}) {
        for (const bool whole : {false, true}) {
            std::vector<std::string> args = {map, output};
            if (whole) {
                args.push_back("--whole");
            }
            std::string why;
            // Writing over the map is a usage error, exit 2, whether or not --whole is given.
            EXPECT_EQ(Run(args, &why), kExitUsage) << output;
            EXPECT_EQ(why, "trovik-shot: " + output + " is the map file " + map +
                               "; write the picture to another file\n");
            EXPECT_EQ(mapdata::ReadMapFile(map), before) << output;
        }
    }
}

// A write cut short, as on a full disk, leaves the picture that was there and nothing beside
// it, and fails with the reason.
TEST_F(ShotTest, AFailedWriteLeavesTheOldPicture) {
    const std::string map = SaveMap(1);
    for (const char* name : {"old.png", "old.bmp", "old.jpg"}) {
        const fs::path old = dir / name;
        std::ofstream(old) << "the old picture";
        for (const bool whole : {false, true}) {
            std::vector<std::string> args = {map, old.string(), "--size", "800x600"};
            if (whole) {
                args.push_back("--whole");
            } else if (std::string(name) != "old.png") {
                continue;  // the window's frame is always a PNG picture
            }
            std::string why;
            {
                // The limit holds only during Run; an 800x600 picture exceeds 100 bytes, so the
                // write fails part way through.
                const mapdata::testing::FileSizeLimit limit(100);
                EXPECT_EQ(Run(args, &why), kExitFailed) << name;
            }
            EXPECT_EQ(why, "trovik-shot: cannot write picture file " + old.string() +
                               ": File too large\n");
            std::ifstream in(old);
            // The old picture survives, because the new one was written beside it and never
            // renamed over it.
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old picture");
        }
        fs::remove(old);
    }
    // Each old picture was removed above, so a single entry means no temporary file was left
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);  // the map alone
}

}  // namespace
}  // namespace trovik::shot
