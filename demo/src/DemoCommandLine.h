#pragma once

// The program's command line:
//   TrovikDemo [FILE.qmx]
//   TrovikDemo [FILE.qmx] --screenshot OUT.png [--window-size WxH] [--stock N]
//              [--route S,F[,VISIT...]] [--skeleton] [--tab view|edit] [--select node|edge|mark]
//              [--dialog options|newmap]
//   TrovikDemo --help | --version

#include <cstdint>
#include <optional>
#include <vector>

#include <QSize>
#include <QString>
#include <QStringList>

namespace trovik::demo {

struct DemoCommand {
    QString mapFile;                  // opened after start-up as Open does; empty for none
    QString screenshotPath;           // render the window to this PNG and exit; empty for none
    std::optional<int32_t> stock;     // stock map list entry to build first, 0 ... 3
    std::vector<int32_t> route;       // start, finish, then the visit nodes; empty for none
    bool skeleton = false;            // show the skeleton
    bool editTab = false;             // show the Edit map tab
    QString select;                   // "node", "edge" or "mark": its panel; empty for none
    QString dialog;                   // "options" or "newmap": that dialog alone; empty for none
    std::optional<QSize> windowSize;  // the screenshot's client size; none: the default
    bool help = false;                // print the usage and stop
    bool version = false;             // print the program's version and stop
};

// The sizes --window-size accepts: from the window's smallest client size to a bound far
// above any screen.
inline constexpr QSize kLargestWindowSize{16384, 16384};

struct ParsedCommandLine {
    std::optional<DemoCommand> command;  // nothing when the line is refused
    QString error;                       // why it was refused
};

extern const char kDemoUsage[];
// "TrovikDemo <project version>", a line.
extern const char kDemoVersion[];

// `arguments` without the program name.
ParsedCommandLine ParseDemoCommandLine(const QStringList& arguments);

}  // namespace trovik::demo
