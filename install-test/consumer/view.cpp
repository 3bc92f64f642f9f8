// A user's program of both installed libraries: a map built in the graph view widget goes to
// the path engine as a map array, as the desktop application hands it over, and the route
// comes back to the widget. Prints the file the widget's code was loaded from.
#include <dlfcn.h>
#include <plotara/CPlotara.h>
#include <trovik/ITrovik.h>

#include <QApplication>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    trovik::plotara::CPlotara view;
    view.AddNode(10, 10, 0, u"A");
    view.AddNode(60, 10, 0, u"B");
    view.AddNode(60, 60, 0, u"C");
    view.AddEdge(0, 1, 2.5, 1);
    view.AddEdge(1, 2, 1.25, 1);

    const auto engine = trovik::CreateTrovik();
    engine->SetMapArray(view.GetMapArray());
    engine->GetPath1(0, 2, false);
    const trovik::Solution solution = engine->GetSolution();
    if (solution.Path != std::vector<int32_t>{0, 1, 2} || solution.Weight != 3.75) {
        std::fprintf(stderr, "wrong route, of weight %g\n", solution.Weight);
        return 1;
    }
    view.SetPath(solution.Path);

    Dl_info where{};
    if (dladdr(*reinterpret_cast<void**>(&view), &where) == 0) {
        std::fprintf(stderr, "the widget's library is not known\n");
        return 1;
    }
    std::printf("%s\n", where.dli_fname);
    return 0;
}
