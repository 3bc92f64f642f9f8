#pragma once

#include <optional>
#include <string_view>

#include <osmium/osm/tag.hpp>

#include "trovik/graphio/OsmRoads.h"

namespace trovik::graphio {

enum class Travel { Both, Forward, Backward };

// What a profile makes of a way's tags.
struct WayRule {
    bool routable = false;
    Travel travel = Travel::Both;
    RoadClass roadClass = RoadClass::Minor;
    double speedKmh = 0;  // for time weights
};

WayRule ClassifyWay(const osmium::TagList& tags, Profile profile);

// A maxspeed value in km/h: "50", "30 mph", "100 km/h"; none for "none" and what is not a speed.
std::optional<double> ParseMaxspeed(std::string_view value);

}  // namespace trovik::graphio
