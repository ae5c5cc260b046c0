#pragma once

#include "console/hosts/window/common/damage_tracker.h"
#include "console/hosts/window/common/pixel_scaler.h"
#include "console/model/box.h"

#include <cstdint>
#include <vector>

namespace console {

// A rectangle of window pixels that all take one value.
struct Fill {
    std::uint32_t pixel;
    Box box;
    friend bool operator==(const Fill&, const Fill&) = default;
};

// What changed in a presentation, as fills of one value each: a server fills a rectangle of
// one colour from a request of a few bytes, where sending the same pixels costs four bytes
// each and, without shared memory, a window-sized copy of them here.
// Window rows that an edge between two picture rows crosses mix colours all along: each such
// row of a change is sent as pixels in one request, rather than filled a value at a time.
struct FillPlan {
    std::vector<Fill> fills; // sorted by value, so that each value is set once
    int values = 0;          // how many values they take
    long pixels = 0;         // window pixels they cover
    std::vector<Box> rows;   // mixed window rows to send, one pixel tall, none overlapping
    long row_pixels = 0;     // window pixels they hold
    std::vector<Box> boxes;  // areas of the window sent whole, as pixels
    long box_pixels = 0;     // window pixels they hold

    // Stretches of window pixels along an axis that show the same (inside one picture pixel, or
    // one pixel that an edge crosses), over the whole axis, and the stretch each window pixel
    // is in: made once for a layout, so that planning a run only looks them up.
    struct Band {
        int begin, end;
    };
    struct Bands {
        std::vector<Band> bands;
        std::vector<int> at;
    };
    Bands row_bands, column_bands;
    Box laid_out{};                                   // the picture's box the bands were made for
    std::size_t laid_out_size = 0;                    // and its picture's width + height
    std::vector<std::size_t> first_run, order, taken; // the runs grouped by area
};

// What a request that sends pixels costs beyond its pixels, in window pixels sent: about 75 ns
// of the server's and Xlib's time under Xvfb, as much as 36 pixels (bench/x_request_cost).
inline constexpr int pixels_request_cost = 36;

// Plans the window pixels that the changed `runs` of `picture` (one picture row each) show
// anew, exactly as `scaler` converts them: within a run each picture pixel gives the window
// pixels wholly inside it, and each edge between columns the window pixels it crosses, mixing
// the neighbours; neighbours of one colour join into one fill. The mixed rows are left to be
// sent, and rows of a window row that leave a gap narrower than a request costs are joined, the
// gap's unchanged pixels sent again.
void plan_fills(const PixelScaler& scaler, const std::uint8_t* picture,
                const std::vector<Box>& runs, FillPlan& plan);

// Plans each of the damaged `areas` its cheaper way, in the server's and Xlib's time: its runs
// filled as plan_fills does (with their mixed rows), or its window box sent whole as pixels. A
// change a few picture pixels wide crossing many rows, where each run would need a fill and a
// mixed row of its own, is sent; a wide change of a few values is filled.
void plan_changes(const PixelScaler& scaler, const std::uint8_t* picture,
                  const DamageTracker& damage, FillPlan& plan);

// Whether the plan costs the server less than sending the pixels of `areas` (their window
// pixels, as `scaler` lays them out), each area costing `area_cost` window pixels more.
bool fills_are_cheaper(const FillPlan& plan, const PixelScaler& scaler,
                       const std::vector<Box>& areas, int area_cost);

} // namespace console
