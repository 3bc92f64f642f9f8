#include "DemoCommandLine.h"

#include <limits>

namespace trovik::demo {
namespace {

constexpr int32_t kStockMapCount = 4;

std::optional<int32_t> NodeNumber(const QString& text) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 0 || value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

ParsedCommandLine Refuse(const QString& error) {
    return {std::nullopt, error};
}

}  // namespace

const char kDemoUsage[] =
    "usage: TrovikDemo [FILE.qmx]\n"
    "       TrovikDemo [FILE.qmx] --screenshot OUT.png [--stock 0|1|2|3] "
    "[--route START,FINISH[,VISIT...]] [--skeleton]\n"
    "                  [--tab view|edit] [--select node|edge|mark] [--dialog options|newmap]\n";

ParsedCommandLine ParseDemoCommandLine(const QStringList& arguments) {
    DemoCommand command;
    bool screenshotOnly = false;  // an option that only a screenshot uses was given
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool takesValue = argument == "--screenshot" || argument == "--stock" ||
                                argument == "--route" || argument == "--tab" ||
                                argument == "--select" || argument == "--dialog";
        if (takesValue && i + 1 == arguments.size()) {
            return Refuse(argument + " needs a value");
        }
        if (argument == "--screenshot") {
            command.screenshotPath = arguments[++i];
            if (command.screenshotPath.isEmpty()) {
                return Refuse("--screenshot needs a file name");
            }
        } else if (argument == "--stock") {
            const std::optional<int32_t> stock = NodeNumber(arguments[++i]);
            if (!stock || *stock >= kStockMapCount) {
                return Refuse("--stock takes 0, 1, 2 or 3, not \"" + arguments[i] + "\"");
            }
            command.stock = stock;
            screenshotOnly = true;
        } else if (argument == "--route") {
            command.route.clear();
            const QStringList nodes = arguments[++i].split(',');
            for (const QString& node : nodes) {
                const std::optional<int32_t> number = NodeNumber(node);
                if (!number) {
                    return Refuse("--route takes node numbers, not \"" + node + "\"");
                }
                command.route.push_back(*number);
            }
            if (command.route.size() < 2) {
                return Refuse("--route needs a start and a finish node");
            }
            screenshotOnly = true;
        } else if (argument == "--skeleton") {
            command.skeleton = true;
            screenshotOnly = true;
        } else if (argument == "--tab") {
            const QString tab = arguments[++i];
            if (tab != "view" && tab != "edit") {
                return Refuse("--tab takes view or edit, not \"" + tab + "\"");
            }
            command.editTab = tab == "edit";
            screenshotOnly = true;
        } else if (argument == "--select") {
            command.select = arguments[++i];
            if (!QStringList{"node", "edge", "mark"}.contains(command.select)) {
                return Refuse("--select takes node, edge or mark, not \"" + command.select + "\"");
            }
            command.editTab = true;  // the panels live on the Edit map tab
            screenshotOnly = true;
        } else if (argument == "--dialog") {
            command.dialog = arguments[++i];
            if (command.dialog != "options" && command.dialog != "newmap") {
                return Refuse("--dialog takes options or newmap, not \"" + command.dialog + "\"");
            }
            screenshotOnly = true;
        } else if (argument.startsWith('-')) {
            return Refuse("unknown option " + argument);
        } else if (!command.mapFile.isEmpty()) {
            return Refuse("only one map file can be opened");
        } else {
            command.mapFile = argument;
        }
    }
    if (screenshotOnly && command.screenshotPath.isEmpty()) {
        return Refuse(
            "--stock, --route, --skeleton, --tab, --select and --dialog go with "
            "--screenshot");
    }
    return {command, {}};
}

}  // namespace trovik::demo
