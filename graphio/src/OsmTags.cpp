/*
 * Turns the tags of an OSM way into a WayRule for the walking or car profile. ClassifyWay looks up
 * the highway value in kHighways, which gives the road class, the default car speed and whether
 * walkers may use the way. It then checks access tags, most specific key first. For cars,
 * CarTravel reads the direction from oneway, junction and the highway value, and ParseMaxspeed
 * replaces the table speed when maxspeed holds a positive number with an optional km/h or mph
 * unit. A way with no listed highway value, or tagged area=yes, keeps the default rule, which is
 * not routable.
 */
#include "OsmTags.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace trovik::graphio {
namespace {

constexpr double kWalkingKmh = 5.0;
constexpr double kKmPerMile = 1.609344;

// One row of kHighways; walk false keeps the way out of the walking profile.
struct Highway {
    const char* value;
    RoadClass roadClass;
    double carKmh;  // 0: not for cars
    bool walk;
};

// Default speeds where a way gives no usable maxspeed.
constexpr Highway kHighways[] = {
    {"motorway", RoadClass::Motorway, 110, false},
    {"motorway_link", RoadClass::Motorway, 60, false},
    {"trunk", RoadClass::Trunk, 90, true},
    {"trunk_link", RoadClass::Trunk, 50, true},
    {"primary", RoadClass::Primary, 70, true},
    {"primary_link", RoadClass::Primary, 50, true},
    {"secondary", RoadClass::Secondary, 60, true},
    {"secondary_link", RoadClass::Secondary, 40, true},
    {"tertiary", RoadClass::Tertiary, 50, true},
    {"tertiary_link", RoadClass::Tertiary, 30, true},
    {"unclassified", RoadClass::Minor, 40, true},
    {"residential", RoadClass::Minor, 30, true},
    {"road", RoadClass::Minor, 40, true},
    {"living_street", RoadClass::LivingStreet, 10, true},
    {"service", RoadClass::Service, 20, true},
    {"footway", RoadClass::Path, 0, true},
    {"path", RoadClass::Path, 0, true},
    {"pedestrian", RoadClass::Path, 0, true},
    {"steps", RoadClass::Path, 0, true},
    {"track", RoadClass::Path, 0, true},
};

// Exact, case-sensitive match of value against the listed strings; a missing tag (null) matches
// nothing.
bool Is(const char* value, std::initializer_list<const char*> among) {
    if (value == nullptr) {
        return false;
    }
    for (const char* v : among) {
        if (std::strcmp(value, v) == 0) {
            return true;
        }
    }
    return false;
}

// Linear search of kHighways by exact value; null or an unlisted value such as cycleway gives
// null.
const Highway* FindHighway(const char* value) {
    if (value == nullptr) {
        return nullptr;
    }
    for (const Highway& h : kHighways) {
        if (std::strcmp(value, h.value) == 0) {
            return &h;
        }
    }
    return nullptr;
}

// The most specific access tag present decides; no tag at all allows.
bool AccessAllows(const osmium::TagList& tags, std::initializer_list<const char*> keysMostSpecificFirst) {
    // Keys are tried in the order given, so with foot=yes and access=no the walking profile allows
    // the way. Any value other than no or private, such as destination, allows.
    for (const char* key : keysMostSpecificFirst) {
        if (const char* value = tags[key]) {
            return !Is(value, {"no", "private"});
        }
    }
    return true;
}

Travel CarTravel(const osmium::TagList& tags, const char* highway, bool& dropped) {
    const char* oneway = tags["oneway"];
    if (Is(oneway, {"yes", "true", "1"})) {
        return Travel::Forward;
    }
    if (Is(oneway, {"-1", "reverse"})) {
        return Travel::Backward;
    }
    if (Is(oneway, {"no", "false", "0"})) {
        return Travel::Both;
    }
    if (Is(oneway, {"reversible", "alternating"})) {
        dropped = true;  // the direction changes with the time of day
        return Travel::Both;
    }
    // Without a recognised oneway value, a roundabout or a plain motorway is one-way forward.
    // motorway_link is not, because the compare is exact.
    const bool implied = Is(tags["junction"], {"roundabout"}) || std::strcmp(highway, "motorway") == 0;
    return implied ? Travel::Forward : Travel::Both;
}

}  // namespace

std::optional<double> ParseMaxspeed(std::string_view value) {
    while (!value.empty() && value.front() == ' ') {
        value.remove_prefix(1);
    }
    double number = 0;
    // from_chars takes the longest numeric prefix, so "30 mph" gives 30 with end at the space,
    // while "none" fails and yields no value.
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // Zero, negative, infinite and NaN speeds are refused, so any speed returned is positive.
    if (ec != std::errc() || !std::isfinite(number) || number <= 0) {
        return std::nullopt;
    }
    std::string_view unit(end, static_cast<size_t>(value.data() + value.size() - end));
    while (!unit.empty() && unit.front() == ' ') {
        unit.remove_prefix(1);
    }
    if (unit.empty() || unit == "km/h" || unit == "kmh" || unit == "kph") {
        return number;
    }
    if (unit == "mph") {
        // For example "30 mph" gives 30 × 1.609344 = 48.28032 km/h.
        return number * kKmPerMile;
    }
    return std::nullopt;
}

WayRule ClassifyWay(const osmium::TagList& tags, Profile profile) {
    WayRule rule;
    const char* highwayValue = tags["highway"];
    const Highway* highway = FindHighway(highwayValue);
    if (highway == nullptr || Is(tags["area"], {"yes"})) {
        return rule;
    }
    rule.roadClass = highway->roadClass;
    if (profile == Profile::Walk) {
        rule.routable = highway->walk && AccessAllows(tags, {"foot", "access"});
        rule.speedKmh = kWalkingKmh;
        return rule;
    }
    // The road class is already set even when cars are refused, but routable stays false.
    if (highway->carKmh == 0 ||
        !AccessAllows(tags, {"motorcar", "motor_vehicle", "vehicle", "access"})) {
        return rule;
    }
    bool dropped = false;
    // A reversible or alternating oneway sets dropped, so such ways are not routable for cars.
    rule.travel = CarTravel(tags, highwayValue, dropped);
    rule.routable = !dropped;
    // "none" and values that are no speed take the road's default.
    const char* maxspeed = tags["maxspeed"];
    // An absent or unparsable maxspeed falls back to the table speed; for example residential with
    // maxspeed=none gets 30.
    rule.speedKmh = (maxspeed != nullptr ? ParseMaxspeed(maxspeed) : std::nullopt)
                        .value_or(highway->carKmh);
    return rule;
}

}  // namespace trovik::graphio
