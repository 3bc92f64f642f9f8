/*
 * Turns the words after the program name into ShotOptions, throwing UsageError with a message that
 * names the argument at fault. --help, and after it --version, are looked for before anything else
 * and end parsing at once. Otherwise each word is an option, the value of the option before it, or
 * a file name, and exactly two file names must remain. Every number goes through one strict parser
 * that accepts only the whole text as a decimal within a given range.
 */
#include "ShotOptions.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace trovik::shot {

namespace {

// The whole of text as a number in [low, high], or a UsageError naming what was read.
int32_t ParseNumber(const std::string& text, int32_t low, int32_t high, const std::string& what) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes a leading minus but no plus or spaces; "99999999999" gives
    // result_out_of_range, and "-3" parses but then fails the low bound.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // A stop short of the end refuses trailing text, and the empty check refuses "" before the
    // value is trusted.
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
        throw UsageError(what + " must be a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + text + "\"");
    }
    return value;
}

void ParseSize(const std::string& text, ShotOptions& options) {
    // Splits at the first 'x': "320x200x1" leaves a height of "200x1", which ParseNumber refuses
    // for its trailing text.
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        throw UsageError("--size wants WIDTHxHEIGHT, not \"" + text + "\"");
    }
    options.width = ParseNumber(text.substr(0, x), 1, kMaxSide, "the width");
    options.height = ParseNumber(text.substr(x + 1), 1, kMaxSide, "the height");
}

std::vector<int32_t> ParseNodeList(const std::string& text) {
    std::vector<int32_t> nodes;
    size_t start = 0;
    while (true) {
        // Without a comma, comma is npos and substr takes the rest; empty pieces such as those in
        // "0,,1" or a trailing comma fail ParseNumber.
        const size_t comma = text.find(',', start);
        nodes.push_back(ParseNumber(text.substr(start, comma - start), 0,
                                    std::numeric_limits<int32_t>::max(), "a --path node"));
        if (comma == std::string::npos) {
            return nodes;
        }
        start = comma + 1;
    }
}

}  // namespace

ShotOptions ParseShotOptions(const std::vector<std::string>& args) {
    ShotOptions options;
    // Checked before anything is parsed, so "--size 0x0 --help" still asks for help, and --help
    // wins over --version.
    if (std::ranges::any_of(args,
                            [](const std::string& a) { return a == "--help" || a == "-h"; })) {
        options.help = true;
        return options;
    }
    if (std::ranges::find(args, "--version") != args.end()) {
        options.version = true;
        return options;
    }
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i past the value so the loop never reads it again as an option or file; throws
        // when the option comes last.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw UsageError(arg + " needs a value");
            }
            return args[++i];
        };
        if (arg == "--size") {
            ParseSize(value(), options);
        } else if (arg == "--fit") {
            options.fit = true;
        } else if (arg == "--path") {
            // A repeated --path replaces the earlier list.
            options.path = ParseNodeList(value());
        } else if (arg == "--skeleton") {
            options.skeleton = true;
        } else if (arg == "--whole") {
            options.whole = true;
        } else if (arg.starts_with("--")) {
            throw UsageError("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    // Checked only after the loop, so files and options may appear in any order.
    if (files.size() != 2) {
        throw UsageError("wants a map file and a PNG file, got " + std::to_string(files.size()) +
                         " file names");
    }
    if (options.skeleton && !options.path.empty()) {
        throw UsageError("--path and --skeleton cannot both be highlighted");
    }
    options.mapFile = files[0];
    options.pngFile = files[1];
    return options;
}

}  // namespace trovik::shot
