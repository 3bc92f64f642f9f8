// A host that knows only the library's file and the control's name: the test links nothing of
// the widget and reaches it through dlopen and the exported creation function.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <memory>

#include "plotara/IPlotara.h"

namespace {

TEST(CreateByName, AHostLoadsTheLibraryAndCreatesTheControlByItsName) {
    int argc = 1;
    char name[] = "plotara_load_tests";
    char* argv[] = {name, nullptr};
    // Widgets need an application object before the control creates its widget.
    QApplication application(argc, argv);

    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than at the
    // first call.
    void* library = dlopen(TROVIK_PLOTARA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto create =
        reinterpret_cast<PlotaraCreateObjectFunction>(dlsym(library, "PlotaraCreateObject"));
    ASSERT_NE(create, nullptr) << dlerror();

    // Both the versioned and the version-free name create the control.
    for (const char* progId : {"OVPlotara.Plotara.1", "OVPlotara.Plotara"}) {
        SCOPED_TRACE(progId);
        auto host = std::make_unique<QWidget>();
        trovik::plotara::IPlotara* control = create(progId, host.get());
        ASSERT_NE(control, nullptr);
        // QPointer turns null when the widget is destroyed, which the end of the loop checks.
        QPointer<QWidget> widget = control->widget();
        EXPECT_EQ(widget->parentWidget(), host.get());
        control->SetMapSize(100, 80);
        control->AddNode(10, 20, 0, u"A");
        control->AddNode(50, 60, 0, u"B");
        control->AddEdge(0, 1, 2.5, 1);
        // The edge is found with its nodes given in reverse order.
        EXPECT_EQ(control->GetEdgeWeight2(1, 0), 2.5);
        const trovik::Variant put[] = {int32_t{1}};
        control->Invoke(static_cast<int32_t>(trovik::plotara::PlotaraDispId::mapMode),
                        trovik::InvokeKind::PropertyPut, put);
        // A property put of mapMode through its dispatch id reaches the state the accessor reads.
        EXPECT_EQ(control->mapMode(), 1);
        EXPECT_THROW(control->Invoke(999, trovik::InvokeKind::Method, {}), trovik::DispatchError);
        host.reset();  // the host window takes its child control with it
        EXPECT_TRUE(widget.isNull());
    }
    // Another version, other case, an empty name, a trailing space and null all create nothing.
    for (const char* progId : std::initializer_list<const char*>{
             "OVPlotara.Plotara.2", "ovplotara.plotara", "", "OVPlotara.Plotara ", nullptr}) {
        EXPECT_EQ(create(progId, nullptr), nullptr) << (progId ? progId : "null");
    }
    EXPECT_EQ(dlclose(library), 0);
}

}  // namespace
