/*
 * Turns the argument list into SimOptions through a table that maps each flag to a setter and to
 * the wording of what it accepts. A setter parses the text, checks the range and writes one field
 * of a local SimOptions, or returns false. Parsing stops at the first fault and returns only its
 * message; the options reach the result once every argument has passed, so a caller can test them
 * for presence alone.
 */
#include "tools/trafficsim/sim_options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <type_traits>

namespace trafficsim {

namespace {

// The number must fill the whole text: "12x" stops at the x and fails, as do a leading space, a
// plus sign and a value too large for the type. A minus sign also fails for an unsigned type such
// as the seed.
template <class Number>
bool parseNumber(const std::string& text, Number& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// from_chars reads "inf" and "nan" as valid doubles. A NaN would slip through the range checks
// further down, because every comparison with it is false, so it is turned away here.
bool parseSeconds(const std::string& text, double& value) {
    return parseNumber(text, value) && std::isfinite(value);
}

std::string badValue(const std::string& flag, const std::string& value, const char* wanted) {
    std::string text = "bad value '";
    text += value;
    text += "' for ";
    text += flag;
    text += ": give ";
    text += wanted;
    return text;
}

}  // namespace

// The ranges and defaults are written out by hand, so a change to SimOptions or to the flag table
// has to be repeated here.
std::string simUsage() {
    return "usage: rideout-trafficsim [options]\n"
           "Runs the city traffic headless and writes one JSON line per report period, then a summary.\n"
           "  --grid N          junctions per side of the city, 2..160 (default 7)\n"
           "  --vehicles N      traffic to fill to, 0..100000 (default 150)\n"
           "  --seconds S       game time to run, above 0 (default 60)\n"
           "  --dt S            frame time, above 0 and at most 0.333 (default 1/60)\n"
           "  --seed N          random seed of the city and the traffic (default 1)\n"
           "  --tier 0|1        graphics tier; 0 shortens the traffic's detail distances (default 1)\n"
           "  --hit NothingIgnoreCollisions|StopBecomePhysical|SmartAIDynamicallyRejoin\n"
           "                    what a hit vehicle does (default NothingIgnoreCollisions)\n"
           "  --far MoveInactiveUnderground|DisableVehicleObject\n"
           "                    what becomes of far vehicles (default MoveInactiveUnderground)\n"
           "  --monitor loop|static|none\n"
           "                    the monitored point rides round the central blocks at 15 m/s, stands\n"
           "                    at the loop's start, or is not there (default loop)\n"
           "  --knock K         knock K vehicles near the monitored point off their lanes each second,\n"
           "                    0..1000 (default 0)\n"
           "  --every S         report period, seconds of game time, above 0 (default 1)\n"
           "  --report FILE     write the report to FILE instead of standard output\n"
           "  --help            this text\n";
}

ParsedOptions parseSimOptions(const std::vector<std::string>& arguments) {
    SimOptions o;
    using Setter = std::function<bool(const std::string&)>;
    struct Flag {
        const char* wanted;
        Setter set;
    };
    // Makes a setter for a whole number with both limits included. The field is captured by
    // reference, so the setter is good only while the options object lives. For "--grid 1" the
    // number parses but lies below 2, so the field keeps its default.
    auto integer = [](int& target, int low, int high) {
        return [&target, low, high](const std::string& v) {
            int n = 0;
            if (!parseNumber(v, n) || n < low || n > high) return false;
            target = n;
            return true;
        };
    };
    // Zero is excluded and the upper limit included: for the frame time 0.333 passes, while 0.334
    // exceeds one third and fails.
    auto seconds = [](double& target, double high) {
        return [&target, high](const std::string& v) {
            double s = 0;
            if (!parseSeconds(v, s) || s <= 0 || s > high) return false;
            target = s;
            return true;
        };
    };
    // One of a few names, each standing for a value.
    auto named = [](auto& target, std::map<std::string, std::remove_reference_t<decltype(target)>> names) {
        // The map is moved into the setter because it must outlive this call. Names match exactly,
        // including case, so "Loop" is refused where "loop" is accepted.
        return [&target, names = std::move(names)](const std::string& v) {
            const auto found = names.find(v);
            if (found == names.end()) return false;
            target = found->second;
            return true;
        };
    };
    // The table is built anew on each call because its setters refer to this call's options. The
    // wording beside each setter appears in the messages for a missing value and for a bad one,
    // and must agree with the limits next to it.
    const std::map<std::string, Flag> flags{
        {"--grid", {"a whole number from 2 to 160", integer(o.grid, 2, 160)}},
        {"--vehicles", {"a whole number from 0 to 100000", integer(o.vehicles, 0, 100000)}},
        {"--seconds", {"a number of seconds above 0, at most 1000000", seconds(o.seconds, 1e6)}},
        {"--dt", {"a frame time above 0, at most 0.333", seconds(o.dt, 1.0 / 3)}},
        {"--every", {"a number of seconds above 0, at most 1000000", seconds(o.every, 1e6)}},
        {"--tier", {"0 or 1", integer(o.tier, 0, 1)}},
        {"--knock", {"a whole number from 0 to 1000", integer(o.knock, 0, 1000)}},
        {"--seed",
         {"a whole number from 0 to 18446744073709551615",
          [&o](const std::string& v) { return parseNumber(v, o.seed); }}},
        {"--hit",
         {"NothingIgnoreCollisions, StopBecomePhysical or SmartAIDynamicallyRejoin",
          named(o.hit, {{"NothingIgnoreCollisions", traffic::ActionWhenHit::NothingIgnoreCollisions},
                        {"StopBecomePhysical", traffic::ActionWhenHit::StopBecomePhysical},
                        {"SmartAIDynamicallyRejoin", traffic::ActionWhenHit::SmartAIDynamicallyRejoin}})}},
        {"--far",
         {"MoveInactiveUnderground or DisableVehicleObject",
          named(o.far, {{"MoveInactiveUnderground", traffic::ActionWhenFar::MoveInactiveUnderground},
                        {"DisableVehicleObject", traffic::ActionWhenFar::DisableVehicleObject}})}},
        {"--monitor",
         {"loop, static or none", named(o.monitor, {{"loop", MonitorMode::Loop},
                                                    {"static", MonitorMode::Static},
                                                    {"none", MonitorMode::None}})}},
        {"--report",
         {"a file name",
          [&o](const std::string& v) {
              // An empty name is refused because an empty report field stands for standard output.
              o.report = v;
              return !v.empty();
          }}},
    };

    ParsedOptions parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        // Help takes no value, so it is handled before the table. Reading goes on after it, and a
        // faulty option later on the line still ends in an error.
        if (flag == "--help" || flag == "-h") {
            o.help = true;
            continue;
        }
        const auto found = flags.find(flag);
        if (found == flags.end()) {
            parsed.error = std::string("unknown option '") + flag + "' (see --help)";
            return parsed;
        }
        if (i + 1 >= arguments.size()) {
            parsed.error = flag + " needs a value: " + found->second.wanted;
            return parsed;
        }
        // The next argument is taken as the value whatever it looks like, so "--report --help"
        // names a file called --help. A flag given twice keeps its last value, though both must be
        // valid.
        const std::string& value = arguments[++i];
        if (!found->second.set(value)) {
            parsed.error = badValue(flag, value, found->second.wanted);
            return parsed;
        }
    }
    parsed.options = o;
    return parsed;
}

}  // namespace trafficsim
