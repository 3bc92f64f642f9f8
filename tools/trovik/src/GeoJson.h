#pragma once

#include <string>
#include <vector>

#include "trovik/graphio/GraphSource.h"
#include "trovik/graphio/GraphWriters.h"

// GeoJSON (RFC 7946) of graphs placed on the earth: positions are [longitude, latitude].
namespace trovik::cli {

using graphio::GraphSource;

// A route as a Feature: a LineString along the lines of the edges it takes (the lightest edge
// between two nodes that leads the route's way), with the properties "weight", "nodes" (the
// source's numbers), "names", "weightKind" and "interrupted". No route gives a null geometry.
// The source has `geo`.
std::string RouteFeature(const GraphSource& source, const std::vector<int32_t>& path,
                         double weight, bool interrupted);

// The streets reached within a budget from `start` as a Feature with a MultiLineString: each
// edge the area covers whole, along its line, and of each other edge the part within the budget
// from each end it can be travelled from (at the same share of its line as of its weight, from
// that end on). Properties "start" (the source's number), "within" (null for infinity) and
// "weightKind". The source has `geo`; `area` is the engine's answer for start and within.
std::string ReachFeature(const GraphSource& source, int32_t start, double within,
                         const ReachArea& area);

// Whether a file name ends in .geojson (letter case ignored).
bool IsGeoJsonFileName(const std::string& file);

// Every edge as a LineString Feature with "from", "to", "weight", "oneway" and, for
// OpenStreetMap extracts, "name", "highway" (the road class) and "way" (the way's id), in a
// FeatureCollection. Throws GraphFileError for a source without places.
graphio::WrittenGraph NetworkFeatureCollection(const GraphSource& source);

}  // namespace trovik::cli
