// A host that knows only the library's file and the engine's name: the test links nothing of
// the engine and reaches it through dlopen and the exported creation function.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>

#include "trovik/ITrovik.h"

namespace {

TEST(CreateByName, AHostLoadsTheLibraryAndCreatesTheEngineByItsName) {
    void* library = dlopen(TROVIK_ENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto create =
        reinterpret_cast<TrovikCreateObjectFunction>(dlsym(library, "TrovikCreateObject"));
    ASSERT_NE(create, nullptr) << dlerror();

    for (const char* name : {"OVTrovikPath.Trovik.1", "OVTrovikPath.Trovik"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<trovik::ITrovik> engine(create(name));
        ASSERT_NE(engine, nullptr);
        engine->setNodeCount(3);
        engine->AddEdge(0, 1, 1.5, 1);
        engine->AddEdge(1, 2, 2.0, 0);
        engine->Compile();
        engine->GetPath1(0, 2, true);
        EXPECT_EQ(engine->WaitForEvents(60'000), 1);  // the solution is ready
        EXPECT_EQ(engine->GetSolution().Path, (std::vector<int32_t>{0, 1, 2}));
        EXPECT_EQ(engine->GetSolution().Weight, 3.5);
        EXPECT_THROW(engine->GetPath1(0, 7, false), std::runtime_error);
        // The host catches the library's refusal by the root type, kind and all.
        try {
            engine->GetPath1(0, 7, false);
        } catch (const trovik::Error& e) {
            EXPECT_EQ(e.kind(), trovik::ErrorKind::Argument) << e.what();
        }
    }
    for (const char* name : std::initializer_list<const char*>{
             "OVTrovikPath.Trovik.2", "ovtrovikpath.trovik", "", "OVTrovikPath.Trovik ", nullptr}) {
        EXPECT_EQ(create(name), nullptr) << (name ? name : "null");
    }
    EXPECT_EQ(dlclose(library), 0);
}

}  // namespace
