/*
 * Turns the program's argument list into a DemoCommand, or into a refusal that carries a message.
 * ParseDemoCommandLine walks the arguments once, consumes the value after each option that takes
 * one, checks it through NodeNumber or WindowSize, and returns at the first bad argument. After
 * the loop, help or version return at once; otherwise --window-size and the screenshot-only
 * options are refused unless --screenshot was given. kDemoUsage lists the accepted forms.
 */
#include "DemoCommandLine.h"

#include <limits>

#include <QRegularExpression>

#include "DemoLayout.h"

namespace trovik::demo {
namespace {

// Stock entries are numbered from 0, so a count of 4 gives the valid range 0 to 3.
constexpr int32_t kStockMapCount = 4;

// Parsing as a 64-bit value first lets the range check catch text such as "99999999999", which
// lies above 2147483647. "-1", "" and "x" also give nothing.
std::optional<int32_t> NodeNumber(const QString& text) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 0 || value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

// A refusal carries no command, only the reason.
ParsedCommandLine Refuse(const QString& error) {
    return {std::nullopt, error};
}

// "WxH" with both within the window's smallest and the largest size.
std::optional<QSize> WindowSize(const QString& text) {
    // Each side is capped at six digits, so toInt cannot overflow and the range check below sees
    // the real number. "800x600" matches the pattern; "800X600" and "800x" do not.
    static const QRegularExpression kSize(QStringLiteral("^([0-9]{1,6})x([0-9]{1,6})$"));
    const QRegularExpressionMatch match = kSize.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    const QSize smallest = kSmallestClientSize;
    // Both ends are inclusive, so "16384x16384" is accepted and "16385x100" is refused.
    if (size.width() < smallest.width() || size.height() < smallest.height() ||
        size.width() > kLargestWindowSize.width() || size.height() > kLargestWindowSize.height()) {
        return std::nullopt;
    }
    return size;
}

}  // namespace

const char kDemoUsage[] =
    "usage: TrovikDemo [FILE.qmx]\n"
    "       TrovikDemo [FILE.qmx] --screenshot OUT.png [--window-size WxH] [--stock 0|1|2|3]\n"
    "                  [--route START,FINISH[,VISIT...]] [--skeleton] [--tab view|edit]\n"
    "                  [--select node|edge|mark] [--dialog options|newmap]\n"
    "       TrovikDemo --help | --version\n";

// TROVIK_VERSION has to be a string literal, because it is joined to the text around it at compile
// time.
const char kDemoVersion[] = "TrovikDemo " TROVIK_VERSION "\n";

ParsedCommandLine ParseDemoCommandLine(const QStringList& arguments) {
    DemoCommand command;
    bool screenshotOnly = false;  // an option that only a screenshot uses was given
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool takesValue = argument == "--screenshot" || argument == "--stock" ||
                                argument == "--route" || argument == "--tab" ||
                                argument == "--select" || argument == "--dialog" ||
                                argument == "--window-size";
        // This check runs before any value is read, so arguments[++i] below never goes past the
        // end; "--screenshot" as the last argument is refused here.
        if (takesValue && i + 1 == arguments.size()) {
            return Refuse(argument + " needs a value");
        }
        if (argument == "--help" || argument == "--version") {
            // Asked for alone; anything else on the line does not matter then.
            command.help = command.help || argument == "--help";
            command.version = command.version || argument == "--version";
        } else if (argument == "--screenshot") {
            // The ++i consumes the value, so the loop goes on with the argument after it.
            command.screenshotPath = arguments[++i];
            if (command.screenshotPath.isEmpty()) {
                return Refuse("--screenshot needs a file name");
            }
        } else if (argument == "--stock") {
            const std::optional<int32_t> stock = NodeNumber(arguments[++i]);
            // NodeNumber already refuses negatives, so only the upper bound is tested here. "4" is
            // refused by this test and "-1" by NodeNumber, and both get the same message.
            if (!stock || *stock >= kStockMapCount) {
                return Refuse("--stock takes 0, 1, 2 or 3, not \"" + arguments[i] + "\"");
            }
            command.stock = stock;
            screenshotOnly = true;
        } else if (argument == "--route") {
            // Clearing makes a repeated --route replace the earlier list rather than add to it.
            command.route.clear();
            // split keeps empty parts, so "0,,2" yields an empty string, which NodeNumber refuses.
            const QStringList nodes = arguments[++i].split(',');
            for (const QString& node : nodes) {
                const std::optional<int32_t> number = NodeNumber(node);
                if (!number) {
                    return Refuse("--route takes node numbers, not \"" + node + "\"");
                }
                command.route.push_back(*number);
            }
            // Start and finish are required and any further numbers are visit nodes; "0" alone is
            // refused.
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
            // A later --tab overrides an earlier one, including the edit tab that --select turns
            // on.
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
        } else if (argument == "--window-size") {
            // screenshotOnly is not set here, because --window-size has its own pairing check
            // after the loop.
            command.windowSize = WindowSize(arguments[++i]);
            if (!command.windowSize) {
                return Refuse(
                    QStringLiteral("--window-size takes WIDTHxHEIGHT from %1x%2 to %3x%4, "
                                   "not \"")
                        .arg(kSmallestClientSize.width())
                        .arg(kSmallestClientSize.height())
                        .arg(kLargestWindowSize.width())
                        .arg(kLargestWindowSize.height()) +
                    arguments[i] + "\"");
            }
        } else if (argument.startsWith('-')) {
            // Reached by any dash-prefixed argument that matches no option, a lone "-" included.
            return Refuse("unknown option " + argument);
        } else if (!command.mapFile.isEmpty()) {
            // A second plain argument is refused rather than replacing the first map file.
            return Refuse("only one map file can be opened");
        } else {
            command.mapFile = argument;
        }
    }
    // Help or version skip the pairing checks below. An argument already refused inside the loop,
    // such as an unknown option, is still refused.
    if (command.help || command.version) {
        return {command, {}};
    }
    if (command.windowSize && command.screenshotPath.isEmpty()) {
        return Refuse("--window-size goes with --screenshot");
    }
    // For example, "--stock 1" without --screenshot is refused here even though its value was
    // valid.
    if (screenshotOnly && command.screenshotPath.isEmpty()) {
        return Refuse(
            "--stock, --route, --skeleton, --tab, --select and --dialog go with "
            "--screenshot");
    }
    return {command, {}};
}

}  // namespace trovik::demo
