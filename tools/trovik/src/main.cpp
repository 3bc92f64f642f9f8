// trovik: routes, tours and skeletons on map files and graph files, from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return trovik::cli::RunTool(arguments, std::cout, std::cerr);
}
