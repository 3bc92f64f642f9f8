/*
 * Tests saving and loading map files through CMapDocument and ReadMapFile. A saved file must hold
 * exactly the packed map array, and a failed load or save must leave the map, its history and the
 * old file untouched. A read that races with truncation or renaming must load whole or not at all,
 * and an allocation that fails anywhere must leave everything as it was. The fixture gives each
 * test its own empty folder, and FilesInFolder counts its entries so that a temporary file left
 * behind shows up.
 */
#include "mapdata/MapFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "mapdata/CMapDocument.h"
#include "mapdata/testing/FileSizeLimit.h"
#include "mapdata/testing/SampleMap.h"
#include "platform/testing/FailingAllocation.h"

namespace trovik::mapdata {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class MapFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep concurrent runs and different tests from sharing a
        // folder.
        folder = fs::temp_directory_path() /
                 ("mapdata_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run that died before TearDown.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static Bytes Contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const fs::path& file, const Bytes& bytes) {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    size_t FilesInFolder() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
    }

    fs::path folder;
};

TEST_F(MapFile, HoldsExactlyTheMapArray) {
    const fs::path file = folder / "empty.qmx";
    ASSERT_TRUE(CMapDocument{}.SaveMap(file));
    // A saved file holds the packed array, the same 301 bytes the array test expects for the empty
    // map.
    EXPECT_EQ(fs::file_size(file), 301u);

    const CMapDocument sample = testing::SampleMap(u"Harbour");
    ASSERT_TRUE(sample.SaveMap(file));
    EXPECT_EQ(Contents(file), sample.GetMapArray());
    // Only the target remains, so the temporary file was renamed over it rather than left beside
    // it.
    EXPECT_EQ(FilesInFolder(), 1u);

    CMapDocument fromFile;
    fromFile.AddNode(0, 0, 0, u"replaced");
    ASSERT_TRUE(fromFile.LoadMap(file));
    // A successful load replaces the earlier AddNode and leaves nothing to undo.
    EXPECT_EQ(fromFile.undoCount(), 0u);
    CMapDocument fromArray;
    fromArray.LoadFromMapArray(Contents(file));
    EXPECT_EQ(fromFile.GetMapArray(Packing::Stored), fromArray.GetMapArray(Packing::Stored));
    EXPECT_EQ(fromFile.GetMapArray(Packing::Stored), sample.GetMapArray(Packing::Stored));
}

TEST_F(MapFile, ALoadThatFailsKeepsTheMapNameAndHistory) {
    Bytes foreign = testing::SampleMapArray();
    foreign[0] = 0x36;
    Bytes cut = testing::SampleMapArray();
    cut.resize(cut.size() - 10);
    Write(folder / "foreign.qmx", foreign);
    Write(folder / "cut.qmx", cut);
    Write(folder / "empty.qmx", {});
    fs::create_directory(folder / "folder.qmx");

    CMapDocument map = testing::SampleMap(u"Unsaved work");
    map.AddNode(3, 3, 0, u"last edit");
    const Bytes before = map.GetMapArray(Packing::Stored);
    int events = 0;
    // The four callbacks count any change notice; none may fire for a refused load.
    map.SetUndoEvents({[&] { ++events; }, [&] { ++events; }, [&] { ++events; }, [&] { ++events; }});
    // Each refusal says why, in the words the command-line tool gives.
    const std::pair<const char*, std::string> cases[] = {
        {"missing.qmx", "cannot open map file " + (folder / "missing.qmx").string() +
                            ": No such file or directory"},
        {"foreign.qmx", "damaged map file: magic 1078 at offset 0: a map array begins with 1077"},
        {"cut.qmx", "damaged map file: packed payload at offset 9: needs 629 bytes, 619 left"},
        {"empty.qmx", "damaged map file: magic at offset 0: needs 4 bytes, 0 left"},
        {"folder.qmx", "map file " + (folder / "folder.qmx").string() + " is not a regular file"},
    };
    // Each failing case must return false, give the listed reason, and leave the stored bytes
    // equal to the snapshot. In "cut.qmx" the header still claims 629 payload bytes after 10 were
    // removed, so only 619 remain.
    for (const auto& [name, reason] : cases) {
        std::string whyNot;
        EXPECT_FALSE(map.LoadMap(folder / name, &whyNot)) << name;
        EXPECT_EQ(whyNot, reason);
        EXPECT_EQ(map.GetMapArray(Packing::Stored), before) << name;
    }
    EXPECT_EQ(map.undoCount(), 1u);
    EXPECT_EQ(events, 0);
}

// While the file is cut to half its length and then replaced by a whole copy, or moved away and
// back, each load sees the whole file, a cut one (possibly with zeros where a racing cut met
// the read), or nothing: it loads the whole map or leaves the map as it was. The interleavings
// differ from run to run; every one must hold.
TEST_F(MapFile, AFileThatShrinksOrVanishesWhileReadLoadsWholeOrNotAtAll) {
    const CMapDocument sample = testing::SampleMap(u"Changing");
    const Bytes whole = sample.GetMapArray(Packing::Stored);
    const fs::path file = folder / "changing.qmx";
    const fs::path away = folder / "away.qmx";
    const fs::path fresh = folder / "fresh.qmx";
    Write(file, whole);
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        // While the map is loaded, this thread alternates two rounds. The even round truncates the
        // file to half, then renames a fresh whole copy over it. The odd round moves the file
        // away, so an open can fail, and then moves it back.
        const size_t half = whole.size() / 2;
        for (int round = 0; !stop; ++round) {
            if (round % 2 == 0) {
                fs::resize_file(file, half);
                Write(fresh, whole);
                fs::rename(fresh, file);
            } else {
                fs::rename(file, away);
                fs::rename(away, file);
            }
        }
    });
    CMapDocument map = testing::SampleMap(u"Before");
    map.AddNode(7, 7, 0, u"unsaved");
    const Bytes before = map.GetMapArray(Packing::Stored);
    int loaded = 0;
    for (int i = 0; i < 300; ++i) {
        if (map.LoadMap(file)) {
            ++loaded;
            // Any load that succeeds must give the whole map. The map is then reset so that the
            // next failure is compared with the same earlier state.
            ASSERT_EQ(map.GetMapArray(Packing::Stored), whole) << "load " << i;
            map = testing::SampleMap(u"Before");
            map.AddNode(7, 7, 0, u"unsaved");
        } else {
            ASSERT_EQ(map.GetMapArray(Packing::Stored), before) << "load " << i;
        }
    }
    stop = true;
    changer.join();
    // How many loads succeed changes from run to run, so the count is recorded but not asserted.
    RecordProperty("wholeLoads", loaded);
}

TEST_F(MapFile, ReadErrorsNameTheFile) {
    try {
        ReadMapFile(folder / "missing.qmx");
        FAIL() << "a missing file was read";
    } catch (const MapDataError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot open map file " +
                                             (folder / "missing.qmx").string() +
                                             ": No such file or directory");
    }
}

TEST_F(MapFile, AFailedSaveLeavesTheOldFileAsItWas) {
    const fs::path file = folder / "town.qmx";
    ASSERT_TRUE(CMapDocument{}.SaveMap(file));
    // The old file's mode is 0640 here; FillTemporary copies it onto the new file through fchmod.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const Bytes good = Contents(file);

    const CMapDocument bigger = testing::SampleMap(u"Does not fit");
    {
        // A size limit equal to the old file's size makes writing the bigger map fail with EFBIG,
        // which strerror gives as "File too large".
        const testing::FileSizeLimit limit(good.size());
        std::string whyNot;
        EXPECT_FALSE(bigger.SaveMap(file, &whyNot));
        EXPECT_EQ(whyNot, "cannot write map file " + file.string() + ": File too large");
    }
    EXPECT_EQ(Contents(file), good);
    // The failed write removed its temporary file, and the old file is still the only entry.
    EXPECT_EQ(FilesInFolder(), 1u);  // no temporary file left behind

    std::string whyNot;
    // In a folder that does not exist, the unnamed open fails, so WriteWholeFile falls back to a
    // named temporary file, whose creation fails with ENOENT.
    EXPECT_FALSE(bigger.SaveMap(folder / "no such folder" / "town.qmx", &whyNot));
    EXPECT_EQ(whyNot, "cannot create a temporary file for map file " +
                          (folder / "no such folder" / "town.qmx").string() +
                          ": No such file or directory");
    // Renaming the new file over a directory fails with EISDIR, which is reported as a write
    // error.
    EXPECT_FALSE(bigger.SaveMap(folder, &whyNot));  // a folder is not replaced
    EXPECT_EQ(whyNot, "cannot write map file " + folder.string() + ": Is a directory");

    ASSERT_TRUE(bigger.SaveMap(file));
    // The successful save kept the old file's permissions.
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// An allocation that fails anywhere in a load or a save ends it with std::bad_alloc, and the map,
// the history and the file on disk stay as they were; with no failure, the whole map goes through.
TEST_F(MapFile, AFailedAllocationLeavesTheMapAndTheFileAsTheyWere) {
    const CMapDocument sample = testing::SampleMap(u"Allocated");
    const fs::path file = folder / "allocated.qmx";
    ASSERT_TRUE(sample.SaveMap(file));
    const Bytes whole = sample.GetMapArray(Packing::Stored);
    const Bytes packed = sample.GetMapArray();
    CMapDocument map = testing::SampleMap(u"Before");
    map.AddNode(7, 7, 0, u"unsaved");
    const Bytes before = map.GetMapArray(Packing::Stored);
    // After a failure, the map and its one-step history must be unchanged. After a run with no
    // failure, the map must be whole with no history; it is then rebuilt so that every round
    // starts from the same state.
    const auto leftWholeOrAsBefore = [&](size_t skipped, bool threw) {
        ASSERT_EQ(map.GetMapArray(Packing::Stored), threw ? before : whole)
            << "allocation " << skipped << (threw ? " failed" : ": none failed");
        ASSERT_EQ(map.undoCount(), threw ? 1u : 0u) << "allocation " << skipped;
        if (!threw) {
            map = testing::SampleMap(u"Before");
            map.AddNode(7, 7, 0, u"unsaved");
        }
    };
    for (const Bytes* bytes : {&whole, &packed}) {
        const size_t made = platform::testing::ForEachFailingAllocation(
            [&] { map.LoadFromMapArray(*bytes); }, leftWholeOrAsBefore);
        // At least one allocation must have been made, or the loop tested nothing.
        EXPECT_GT(made, 0u);
    }
    platform::testing::ForEachFailingAllocation([&] { ASSERT_TRUE(map.LoadMap(file)); },
                                                leftWholeOrAsBefore);

    const fs::path kept = folder / "kept.qmx";
    ASSERT_TRUE(map.SaveMap(kept));
    const Bytes old = Contents(kept);
    platform::testing::ForEachFailingAllocation(
        [&] { ASSERT_TRUE(sample.SaveMap(kept)); },
        [&](size_t skipped, bool threw) {
            ASSERT_EQ(Contents(kept), threw ? old : packed) << "allocation " << skipped;
            // Two files, allocated.qmx and kept.qmx: no temporary file may remain after any
            // failure.
            ASSERT_EQ(FilesInFolder(), 2u) << "allocation " << skipped;
            if (!threw) {
                // The old contents are restored after a successful save, so that a later failure
                // is again compared with old.
                Write(kept, old);
            }
        });
}

TEST_F(MapFile, AMapTheFormatCannotHoldIsNotSaved) {
    CMapDocument map;
    map.scene().nodes.resize(65537);
    map.scene().edges.emplace_back(0, 65536, 1.0, kEdgeTwoWay);
    // The edge to node 65536 is refused while the array is built, before any file is opened, so
    // the folder stays empty.
    EXPECT_FALSE(map.SaveMap(folder / "big.qmx"));
    EXPECT_EQ(FilesInFolder(), 0u);
}

}  // namespace
}  // namespace trovik::mapdata
