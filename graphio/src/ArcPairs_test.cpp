/*
 * Checks that ReadDimacs hands its arcs to the pairing step: each case gives a DIMACS text,
 * whether it should come back as two-way roads, and the exact edges expected, 0-based, in file
 * order.
 */
#include "ArcPairs.h"

#include <gtest/gtest.h>

#include <sstream>

namespace trovik::graphio {

// gtest finds this printer by argument-dependent lookup, so a failed EXPECT_EQ on edge vectors
// shows each edge as (from, to, weight, type).
void PrintTo(const GraphEdge& e, std::ostream* os) {
    *os << "(" << e.index1 << ", " << e.index2 << ", " << e.weight << ", " << e.type << ")";
}

namespace {

// what names the case in failure messages; paired and edges are the expected arcPairs flag and
// edge list.
struct Arcs {
    const char* what;
    const char* dimacs;
    bool paired;
    std::vector<GraphEdge> edges;
};

TEST(ArcPairs, AFileOfOppositeArcsIsReadAsTwoWayRoadsElseKeepsItsArcs) {
    for (const Arcs& c : {
             // Arcs kept as they are show type 0, as ReadDimacs gives them; roads show type 1, the
             // type the pairing writes.
             Arcs{"every arc paired, in any order",
                  "p sp 3 4\na 1 2 5\na 2 3 1\na 3 2 1\na 2 1 5\n",
                  true,
                  {{0, 1, 5, 1}, {1, 2, 1, 1}}},
             Arcs{"a genuine one-way arc",
                  "p sp 3 3\na 1 2 5\na 2 1 5\na 2 3 1\n",
                  false,
                  {{0, 1, 5, 0}, {1, 0, 5, 0}, {1, 2, 1, 0}}},
             Arcs{"opposite arcs of different weights",
                  "p sp 2 2\na 1 2 5\na 2 1 6\n",
                  false,
                  {{0, 1, 5, 0}, {1, 0, 6, 0}}},
             Arcs{"an arc pairs once only",
                  "p sp 2 3\na 1 2 5\na 1 2 5\na 2 1 5\n",
                  false,
                  {{0, 1, 5, 0}, {0, 1, 5, 0}, {1, 0, 5, 0}}},
             Arcs{"two roads between one pair stay two",
                  "p sp 2 4\na 1 2 5\na 1 2 5\na 2 1 5\na 2 1 5\n",
                  true,
                  {{0, 1, 5, 1}, {0, 1, 5, 1}}},
             Arcs{"a lone self-loop goes both ways, two equal ones are one road",
                  "p sp 3 5\na 1 2 5\na 3 3 2\na 2 1 5\na 1 1 4\na 1 1 4\n",
                  true,
                  {{0, 1, 5, 1}, {2, 2, 2, 1}, {0, 0, 4, 1}}},
             Arcs{"no arcs", "p sp 2 0\n", false, {}},
         }) {
        std::istringstream in(c.dimacs);
        // The file name only appears in error messages; none of these cases is malformed.
        const TextGraph g = ReadDimacs(in, "g.gr");
        EXPECT_EQ(g.arcPairs, c.paired) << c.what;
        EXPECT_EQ(g.edges, c.edges) << c.what;
    }
}

}  // namespace
}  // namespace trovik::graphio
