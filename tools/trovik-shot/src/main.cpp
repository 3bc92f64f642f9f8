// trovik-shot: renders a map file as the graph view widget shows it, without a display, to a
// PNG file.
#include <iostream>
#include <string>
#include <vector>

#include "Shot.h"
#include "ShotOptions.h"
#include "trovik/graphio/Unicode.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    trovik::shot::ShotOptions options;
    try {
        options = trovik::shot::ParseShotOptions(args);
    } catch (const trovik::shot::UsageError& e) {
        std::cerr << "trovik-shot: " << trovik::graphio::MessageText(e.what()) << "\n"
                  << trovik::shot::kUsage << "\n";
        return trovik::shot::kExitUsage;
    }
    if (options.help) {
        std::cout << trovik::shot::kUsage << "\n";
        return trovik::shot::kExitWritten;
    }
    if (options.version) {
        std::cout << "trovik-shot " << TROVIK_VERSION << "\n";
        return trovik::shot::kExitWritten;
    }
    return trovik::shot::RunShot(options, std::cerr);
}
