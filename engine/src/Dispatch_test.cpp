// Late-bound calls: every dispatch identifier reaches the member the direct call reaches, and
// calls that do not fit are refused before anything is called.
#include "Dispatch.h"

#include "trovik/automation/MemberList.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace trovik {
namespace {

using K = InvokeKind;
using Values = std::vector<Variant>;
using Ints = std::vector<int32_t>;

// A script step holds the identifier, kind and arguments for Invoke, plus the direct call whose
// outputs, packed in Invoke's order, must match.
struct Step {
    int32_t dispid;
    InvokeKind kind;
    Values args;
    std::function<Values(ITrovik&)> direct;
};

// What a call gave back, or the message it was refused with.
template <typename F>
std::string Outcome(F call) {
    std::ostringstream text;
    try {
        for (const Variant& v : call()) {
            std::visit(
                [&](const auto& x) {
                    // Anything with begin() other than a string prints as a bracketed list, and
                    // strings and scalars print as they stand.
                    if constexpr (requires { x.begin(); } &&
                                  !std::is_same_v<std::decay_t<decltype(x)>, std::string>) {
                        text << " [";
                        for (auto e : x) {
                            // Unary plus promotes uint8_t to int, so a byte array prints as
                            // numbers, not characters.
                            text << +e << ',';
                        }
                        text << ']';
                    } else {
                        text << ' ' << x;
                    }
                },
                v);
        }
    } catch (const Error& e) {
        // Only Error is caught, and the refusal becomes part of the outcome, so both engines must
        // refuse with the same message.
        text << "refused: " << e.what();
    }
    return text.str();
}

// The same script runs on two engines, one called directly and one through Invoke; every step
// must answer alike. The answers differ from step to step, so a crossed identifier shows.
TEST(Invoke, EveryIdentifierReachesTheMemberOfTheDirectCall) {
    // The via nodes 3 then 1, shared by GetPath2 and GetPath4.
    const Ints via = {3, 1};
    // The byte array given to SetMapArray in the last step, where both engines must give the same
    // outcome.
    const std::vector<uint8_t> damaged = {0x35, 0x04, 0x00, 0x00, 0x01};
    // Steps build on each other. Five nodes and five edges come first. A GetPath1 before any
    // Compile checks that both sides treat an uncompiled graph alike.
    const Step script[] = {
        {1, K::PropertyPut, {5}, [](ITrovik& t) { return t.setNodeCount(5), Values{}; }},
        {2,
         K::Method,
         {0, 1, 2.5, 1},
         [](ITrovik& t) { return t.AddEdge(0, 1, 2.5, 1), Values{}; }},
        {2, K::Method, {1, 2, 3, 1}, [](ITrovik& t) { return t.AddEdge(1, 2, 3.0, 1), Values{}; }},
        {2,
         K::Method,
         {2, 3, 1.0, 2},
         [](ITrovik& t) { return t.AddEdge(2, 3, 1.0, 2), Values{}; }},
        {2,
         K::Method,
         {3, 4, 4.0, 257},
         [](ITrovik& t) { return t.AddEdge(3, 4, 4.0, 257), Values{}; }},
        {2,
         K::Method,
         {0, 4, 20.0, 1},
         [](ITrovik& t) { return t.AddEdge(0, 4, 20.0, 1), Values{}; }},
        {4, K::Method, {0, 4, false}, [](ITrovik& t) { return t.GetPath1(0, 4, false), Values{}; }},
        {3, K::Method, {}, [](ITrovik& t) { return t.Compile(), Values{}; }},
        {1, K::PropertyGet, {}, [](ITrovik& t) { return Values{t.nodeCount()}; }},
        {17, K::PropertyGet, {}, [](ITrovik& t) { return Values{t.edgeCount()}; }},
        {18, K::Method, {2}, [](ITrovik& t) { return Values{t.GetEdgeType(2)}; }},
        {18, K::Method, {3}, [](ITrovik& t) { return Values{t.GetEdgeType(3)}; }},
        {19, K::Method, {1}, [](ITrovik& t) { return Values{t.GetEdgeWeight(1)}; }},
        {4, K::Method, {0, 3, false}, [](ITrovik& t) { return t.GetPath1(0, 3, false), Values{}; }},
        {9,
         K::Method,
         {},
         [](ITrovik& t) {
             // GetSolution gives two outputs, the path then its weight, so the direct call packs
             // them in that order.
             return Values{t.GetSolution().Path, t.GetSolution().Weight};
         }},
        {5,
         K::Method,
         {4, 0, via, false},
         [&](ITrovik& t) { return t.GetPath2(4, 0, via, false), Values{}; }},
        {9,
         K::Method,
         {},
         [](ITrovik& t) {
             // The solution of GetPath2 from 4 to 0 via 3 and 1.
             return Values{t.GetSolution().Path, t.GetSolution().Weight};
         }},
        {6, K::Method, {2, false}, [](ITrovik& t) { return t.GetPath3(2, false), Values{}; }},
        {9,
         K::Method,
         {},
         [](ITrovik& t) {
             return Values{t.GetSolution().Path, t.GetSolution().Weight};
         }},
        {7,
         K::Method,
         {1, via, false},
         [&](ITrovik& t) { return t.GetPath4(1, via, false), Values{}; }},
        {9,
         K::Method,
         {},
         [](ITrovik& t) {
             // The solution of GetPath4 from node 1 via 3 and 1.
             return Values{t.GetSolution().Path, t.GetSolution().Weight};
         }},
        {8,
         K::Method,
         {Ints{3, 0}},
         [](ITrovik& t) {
             // InOneComponent is asked with 3 first and with 0 first, since the first entry is
             // where reaching starts.
             return Values{t.InOneComponent(Ints{3, 0})};
         }},
        {8,
         K::Method,
         {Ints{0, 3}},
         [](ITrovik& t) {
             return Values{t.InOneComponent(Ints{0, 3})};
         }},
        {11, K::PropertyPut, {4}, [](ITrovik& t) { return t.setHeuristicLevel(4), Values{}; }},
        {11, K::PropertyGet, {}, [](ITrovik& t) { return Values{t.heuristicLevel()}; }},
        {16, K::PropertyGet, {}, [](ITrovik& t) { return Values{t.connectivity()}; }},
        {20, K::PropertyGet, {}, [](ITrovik& t) { return Values{t.improveRoutes()}; }},
        {20, K::PropertyPut, {true}, [](ITrovik& t) { return t.setImproveRoutes(true), Values{}; }},
        {20, K::PropertyGet, {}, [](ITrovik& t) { return Values{t.improveRoutes()}; }},
        {13, K::Method, {}, [](ITrovik& t) { return t.Break(), Values{}; }},
        {21,
         K::Method,
         {0, 4, 3, 1, false},
         [](ITrovik& t) { return t.GetAlternatives(0, 4, 3, 1.0, false), Values{}; }},
        {22, K::PropertyGet, {}, [](ITrovik& t) { return Values{t.alternativeCount()}; }},
        {23,
         K::Method,
         {1},
         [](ITrovik& t) {
             // The next step asks for alternative 5, so both sides must give the same answer or
             // the same refusal.
             return Values{t.GetAlternative(1).Path, t.GetAlternative(1).Weight};
         }},
        {23, K::Method, {5}, [](ITrovik& t) { return Values{t.GetAlternative(5).Weight}; }},
        {24,
         K::Method,
         {1, 3.5},
         [](ITrovik& t) {
             // The direct side splits the partial edges into three lists the same way
             // Marshal<ReachArea> does, so the five outputs line up.
             const ReachArea area = t.GetReach(1, 3.5);
             Ints edges, from;
             std::vector<double> fractions;
             for (const PartialEdge& e : area.PartialEdges) {
                 edges.push_back(e.Edge);
                 from.push_back(e.From);
                 fractions.push_back(e.Fraction);
             }
             return Values{area.Nodes, area.Weights, edges, from, fractions};
         }},
        {25,
         K::Method,
         {Ints{4, 0}, Ints{1, 2, 3}, false},
         [](ITrovik& t) {
             // GetWeightMatrix in the next step reads what this call left.
             return t.GetMatrix(Ints{4, 0}, Ints{1, 2, 3}, false), Values{};
         }},
        {26,
         K::Method,
         {},
         [](ITrovik& t) {
             const WeightMatrix m = t.GetWeightMatrix();
             // Four outputs in field order: weights, rows, columns and the interrupted flag.
             return Values{m.Weights, m.Rows, m.Columns, m.Interrupted};
         }},
        {28, K::Method, {1.0, 2}, [](ITrovik& t) { return Values{t.Nearest(1.0, 2)}; }},
        {27,
         K::Method,
         {std::vector<double>{0, 1, 2, 3, 4}, std::vector<double>{4, 3, 2, 1, 0}},
         [](ITrovik& t) {
             // Nearest is asked before and after SetNodePositions and a Compile, so the engine is
             // compared both without positions and with them.
             return t.SetNodePositions(std::vector<double>{0, 1, 2, 3, 4},
                                       std::vector<double>{4, 3, 2, 1, 0}),
                    Values{};
         }},
        {3, K::Method, {}, [](ITrovik& t) { return t.Compile(), Values{}; }},
        {28, K::Method, {1.0, 2}, [](ITrovik& t) { return Values{t.Nearest(1.0, 2)}; }},
        {2,
         K::Method,
         {0, 3, 0.5, 1},
         [](ITrovik& t) { return t.AddEdge(0, 3, 0.5, 1), Values{}; }},
        {3, K::Method, {}, [](ITrovik& t) { return t.Compile(), Values{}; }},
        {15,
         K::Method,
         {},
         [](ITrovik& t) {
             // The 0–3 edge of weight 0.5 is added and compiled before Skeleton is read, so the
             // tree comes from the changed graph.
             return Values{t.Skeleton().Skeleton, t.Skeleton().Weight};
         }},
        {10, K::Method, {}, [](ITrovik& t) { return t.Clear(), Values{}; }},
        {17, K::PropertyGet, {}, [](ITrovik& t) { return Values{t.edgeCount()}; }},
        {12, K::Method, {damaged}, [&](ITrovik& t) { return t.SetMapArray(damaged), Values{}; }},
    };
    // Two separate engines, so each side's state comes only from its own calls.
    auto direct = CreateTrovik();
    auto invoked = CreateTrovik();
    for (const Step& step : script) {
        SCOPED_TRACE(step.dispid);
        EXPECT_EQ(Outcome([&] { return invoked->Invoke(step.dispid, step.kind, step.args); }),
                  Outcome([&] { return step.direct(*direct); }));
    }
}

// A call Invoke must refuse, with the expected reason and the message that follows the "Invoke: "
// prefix.
struct Misfit {
    int32_t dispid;
    InvokeKind kind;
    Values args;
    DispatchError::Reason reason;
    const char* message;
};

TEST(Invoke, CallsThatDoNotFitAreRefusedBeforeAnythingIsCalled) {
    using R = DispatchError::Reason;
    // Identifiers 0, 14 and 29 are not in the table, and the rest have a wrong kind, count or
    // type. Types are not converted: int32 1 for a bool, double 2.0 for an int32 and string "2.5"
    // for a double are all refused.
    const Misfit misfits[] = {
        {14, K::Method, {}, R::UnknownMember, "14 is not a dispatch identifier of ITrovik"},
        {0, K::PropertyGet, {}, R::UnknownMember, "0 is not a dispatch identifier of ITrovik"},
        {29, K::Method, {}, R::UnknownMember, "29 is not a dispatch identifier of ITrovik"},
        {20, K::Method, {}, R::WrongKind, "improveRoutes (20) has no method"},
        {20,
         K::PropertyPut,
         {1},
         R::WrongArgumentType,
         "improveRoutes (20) argument 1 (on) must be a bool, not an int32"},
        {17, K::PropertyPut, {3}, R::WrongKind, "edgeCount (17) has no property put"},
        {4, K::PropertyGet, {}, R::WrongKind, "GetPath1 (4) has no property get"},
        {1, K::Method, {}, R::WrongKind, "nodeCount (1) has no method"},
        {1,
         static_cast<InvokeKind>(7),
         {},
         R::WrongKind,
         "kind 7 is not a method, property get or property put"},
        {4, K::Method, {0, 1}, R::WrongArgumentCount, "GetPath1 (4) takes 3 arguments, 2 given"},
        {3, K::Method, {1}, R::WrongArgumentCount, "Compile (3) takes 0 arguments, 1 given"},
        {18, K::Method, {}, R::WrongArgumentCount, "GetEdgeType (18) takes 1 argument, 0 given"},
        {4,
         K::Method,
         {0, 1, 1},
         R::WrongArgumentType,
         "GetPath1 (4) argument 3 (AsyncMode) must be a bool, not an int32"},
        {2,
         K::Method,
         {0, 1, std::string("2.5"), 1},
         R::WrongArgumentType,
         "AddEdge (2) argument 3 (Weight) must be a double, not a string"},
        {1,
         K::PropertyPut,
         {2.0},
         R::WrongArgumentType,
         "nodeCount (1) argument 1 (n) must be an int32, not a double"},
        {12,
         K::Method,
         {Ints{0x435}},
         R::WrongArgumentType,
         "SetMapArray (12) argument 1 (pArray) must be a byte array, not an int32 array"},
        {5,
         K::Method,
         {0, 1, std::vector<uint8_t>{2}, false},
         R::WrongArgumentType,
         "GetPath2 (5) argument 3 (indexes) must be an int32 array, not a byte array"},
    };
    auto engine = CreateTrovik();
    // Four nodes give nodeCount a value that a misfit reaching its property put, identifier 1,
    // would change.
    engine->setNodeCount(4);
    for (const Misfit& m : misfits) {
        SCOPED_TRACE(m.message);
        try {
            engine->Invoke(m.dispid, m.kind, m.args);
            // Invoke returning counts as a failure, and an error of another type than
            // DispatchError escapes and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const DispatchError& e) {
            EXPECT_EQ(e.reason(), m.reason);
            EXPECT_EQ(std::string(e.what()), std::string("Invoke: ") + m.message);
        }
        // nodeCount still being 4 after each misfit shows the refusal came before the member was
        // called.
        EXPECT_EQ(engine->nodeCount(), 4);
    }
}

// A member list's entry whose arguments do not name its parameters in order stops the build,
// so that no double made from the list forwards an argument to another parameter.
using automation::detail::ArgumentsNameParameters;
// Checked at compile time: the arguments must name every parameter, in order and in full. Types
// holding commas and parentheses, such as std::function<void(int, int)>, do not split a parameter.
static_assert(ArgumentsNameParameters("()", "()"));
static_assert(ArgumentsNameParameters("(int32_t A, int32_t B, bool AsyncMode)",
                                      "(A, B, AsyncMode)"));
static_assert(ArgumentsNameParameters("(std::span<const int32_t> indexes)", "(indexes)"));
static_assert(ArgumentsNameParameters("(std::function<void(int, int)> f, int32_t n)", "(f, n)"));
// Swapped, missing, extra and merely similar names are all refused, so index1 does not match
// index.
static_assert(!ArgumentsNameParameters("(int32_t A, int32_t B)", "(B, A)"));
static_assert(!ArgumentsNameParameters("(int32_t A, int32_t B)", "(A)"));
static_assert(!ArgumentsNameParameters("(int32_t A)", "(A, B)"));
static_assert(!ArgumentsNameParameters("(int32_t A)", "()"));
static_assert(!ArgumentsNameParameters("(int32_t index)", "(index1)"));

}  // namespace
}  // namespace trovik
