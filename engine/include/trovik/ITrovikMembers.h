#pragma once

// The members of ITrovik, one entry each in dispatch order, as trovik/automation/MemberList.h
// describes: the dispatch identifiers, the rows of Invoke's table and the recording test
// doubles are made from this list. A new member is declared and documented in ITrovik.h,
// implemented in the engine and listed here; the build fails while they disagree.

#include "trovik/automation/MemberList.h"

// clang-format off
#define TROVIK_ITROVIK_MEMBERS(METHOD, PROPERTY, READONLY, LOCAL)                                  \
    PROPERTY(1, int32_t, nodeCount, setNodeCount, n)                                               \
    METHOD(2, void, AddEdge, (int32_t index1, int32_t index2, double Weight, int32_t edgeType),    \
           (index1, index2, Weight, edgeType), )                                                   \
    METHOD(3, void, Compile, (), (), )                                                             \
    METHOD(4, void, GetPath1, (int32_t A, int32_t B, bool AsyncMode), (A, B, AsyncMode), )         \
    METHOD(5, void, GetPath2,                                                                      \
           (int32_t A, int32_t B, std::span<const int32_t> indexes, bool AsyncMode),               \
           (A, B, indexes, AsyncMode), )                                                           \
    METHOD(6, void, GetPath3, (int32_t A, bool AsyncMode), (A, AsyncMode), )                       \
    METHOD(7, void, GetPath4, (int32_t A, std::span<const int32_t> indexes, bool AsyncMode),       \
           (A, indexes, AsyncMode), )                                                              \
    METHOD(8, bool, InOneComponent, (std::span<const int32_t> indexes), (indexes), )               \
    METHOD(9, Solution, GetSolution, (), (), const)                                                \
    METHOD(10, void, Clear, (), (), )                                                              \
    PROPERTY(11, int32_t, heuristicLevel, setHeuristicLevel, v)                                    \
    METHOD(12, void, SetMapArray, (std::span<const uint8_t> pArray), (pArray), )                   \
    METHOD(13, void, Break, (), (), )                                                              \
    METHOD(15, SkeletonTree, Skeleton, (), (), )                                                   \
    READONLY(16, bool, connectivity, )                                                             \
    READONLY(17, int32_t, edgeCount, const)                                                        \
    METHOD(18, int32_t, GetEdgeType, (int32_t index), (index), const)                              \
    METHOD(19, double, GetEdgeWeight, (int32_t index), (index), const)                             \
    PROPERTY(20, bool, improveRoutes, setImproveRoutes, on)                                        \
    METHOD(21, void, GetAlternatives,                                                              \
           (int32_t A, int32_t B, int32_t count, double distinct, bool AsyncMode),                 \
           (A, B, count, distinct, AsyncMode), )                                                   \
    READONLY(22, int32_t, alternativeCount, const)                                                 \
    METHOD(23, Solution, GetAlternative, (int32_t index), (index), const)                          \
    METHOD(24, ReachArea, GetReach, (int32_t A, double within), (A, within), )                     \
    METHOD(25, void, GetMatrix,                                                                    \
           (std::span<const int32_t> sources, std::span<const int32_t> targets, bool AsyncMode),   \
           (sources, targets, AsyncMode), )                                                        \
    METHOD(26, WeightMatrix, GetWeightMatrix, (), (), const)                                       \
    METHOD(27, void, SetNodePositions, (std::span<const double> x, std::span<const double> y),     \
           (x, y), )                                                                               \
    METHOD(28, int32_t, Nearest, (double X, double Y), (X, Y), )                                   \
    LOCAL(int32_t, Advise, (_ITrovikEvents* sink), (sink))                                         \
    LOCAL(void, Unadvise, (int32_t cookie), (cookie))                                              \
    LOCAL(int32_t, ProcessEvents, (), ())                                                          \
    LOCAL(int32_t, WaitForEvents, (int32_t timeoutMs), (timeoutMs))                                \
    LOCAL(void, SetEventPoster, (EventPoster poster), (poster))                                    \
    LOCAL(std::vector<Variant>, Invoke,                                                            \
          (int32_t dispid, InvokeKind kind, std::span<const Variant> args), (dispid, kind, args))
// clang-format on
