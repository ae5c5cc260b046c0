#include "console/hosts/window/fill_plan.h"

#include <algorithm>

namespace console {
namespace {

// What one more fill and one more value cost the server and Xlib, and a pixel filled beside a
// pixel sent, in window pixels sent (about 2 ns each, server and client together, under Xvfb):
// a rectangle more in a fill request costs about 30 ns, a change of colour 120 ns (a request of
// its own and the server checking the drawing state again), and filling a pixel a twentieth of
// sending it (bench/x_request_cost).
constexpr long cost_of_fill = 15;
constexpr long cost_of_value = 60;
constexpr long pixels_filled_per_pixel_sent = 20;
// What one more row of pixels sent costs beyond its pixels: a request of its own.
constexpr long cost_of_row = pixels_request_cost;

// A stretch of window pixels along one axis that all show the same: inside one picture pixel,
// or one pixel that an edge crosses.
using Band = FillPlan::Band;

// The bands of window pixels [first, last) of an axis.
void bands_of(const AxisScale& axis, int first, int last, std::vector<Band>& bands) {
    bands.clear();
    for (int p = first; p < last; ++p) {
        const bool joins = p > first && axis.share[p] == full_share &&
                           axis.share[p - 1] == full_share && axis.source[p] == axis.source[p - 1];
        if (joins) {
            bands.back().end = p + 1;
        } else {
            bands.push_back({p, p + 1});
        }
    }
}

// Joins the rows that overlap or come nearer than a request's cost along a window row: runs in
// neighbouring picture rows share the mixed row between them.
void join_rows(std::vector<Box>& rows) {
    std::sort(rows.begin(), rows.end(),
              [](const Box& a, const Box& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::size_t kept = 0;
    for (const Box& row : rows) {
        Box& last = rows[kept - (kept > 0 ? 1 : 0)];
        if (kept > 0 && last.y == row.y && row.x <= last.x + last.width + cost_of_row) {
            last.width = std::max(last.width, row.x + row.width - last.x);
        } else {
            rows[kept++] = row;
        }
    }
    rows.resize(kept);
}

// Adds the fills and mixed rows of one run to the plan, unsorted and unjoined.
void add_run(const PixelScaler& scaler, const std::uint8_t* picture, const Area& run,
             FillPlan& plan) {
    const Box& at = scaler.picture_box();
    std::vector<Band>& rows = plan.row_bands;
    std::vector<Band>& columns = plan.column_bands;
    const Box box = scaler.window_box(run);
    bands_of(scaler.rows(), box.y - at.y, box.y - at.y + box.height, rows);
    bands_of(scaler.columns(), box.x - at.x, box.x - at.x + box.width, columns);
    for (const Band& row : rows) {
        if (scaler.rows().share[row.begin] != full_share) {
            plan.rows.push_back({box.x, at.y + row.begin, box.width, 1});
            continue;
        }
        const std::size_t first = plan.fills.size();
        for (const Band& column : columns) {
            const std::uint32_t pixel = scaler.window_pixel(picture, row.begin, column.begin);
            // Beside a fill of the same value on the same rows, it only grows that fill.
            if (plan.fills.size() > first && plan.fills.back().pixel == pixel) {
                plan.fills.back().box.width += column.end - column.begin;
                continue;
            }
            plan.fills.push_back({pixel,
                                  {at.x + column.begin, at.y + row.begin, column.end - column.begin,
                                   row.end - row.begin}});
        }
    }
}

bool by_value(const Fill& a, const Fill& b) {
    if (a.pixel != b.pixel) return a.pixel < b.pixel;
    return a.box.y != b.box.y ? a.box.y < b.box.y : a.box.x < b.box.x;
}

void clear(FillPlan& plan) {
    plan.fills.clear();
    plan.rows.clear();
    plan.boxes.clear();
    plan.pixels = plan.row_pixels = plan.box_pixels = 0;
    plan.values = 0;
}

// Sorts the fills by value and joins the rows, counting what they hold.
void finish(FillPlan& plan) {
    join_rows(plan.rows);
    for (const Box& row : plan.rows)
        plan.row_pixels += row.width;
    // By value, and within one from the top left, which needs no buffer as a stable sort would.
    std::sort(plan.fills.begin(), plan.fills.end(), by_value);
    plan.values = 0;
    for (std::size_t i = 0; i < plan.fills.size(); ++i) {
        if (i == 0 || plan.fills[i].pixel != plan.fills[i - 1].pixel) ++plan.values;
        plan.pixels += static_cast<long>(plan.fills[i].box.width) * plan.fills[i].box.height;
    }
    for (const Box& box : plan.boxes)
        plan.box_pixels += static_cast<long>(box.width) * box.height;
}

bool inside(const Area& run, const Area& area) {
    return run.left >= area.left && run.right <= area.right && run.top >= area.top &&
           run.bottom <= area.bottom;
}

// What filling the fills and sending the rows from `fills` and `rows` on costs, in window
// pixels sent, each value counted as new.
long cost_of_filling(const FillPlan& plan, std::size_t fills, std::size_t rows) {
    long cost = 0;
    std::uint32_t last = 0;
    for (std::size_t i = fills; i < plan.fills.size(); ++i) {
        const Fill& fill = plan.fills[i];
        cost += cost_of_fill +
                static_cast<long>(fill.box.width) * fill.box.height / pixels_filled_per_pixel_sent;
        // Neighbours in a run mostly repeat a value; a value met again further on is counted
        // again, which errs towards sending.
        if (i == fills || fill.pixel != last) cost += cost_of_value;
        last = fill.pixel;
    }
    for (std::size_t i = rows; i < plan.rows.size(); ++i)
        cost += cost_of_row + plan.rows[i].width;
    return cost;
}

} // namespace

void plan_fills(const PixelScaler& scaler, const std::uint8_t* picture,
                const std::vector<Area>& runs, FillPlan& plan) {
    clear(plan);
    for (const Area& run : runs)
        add_run(scaler, picture, run, plan);
    finish(plan);
}

void plan_changes(const PixelScaler& scaler, const std::uint8_t* picture,
                  const std::vector<Area>& runs, const std::vector<Area>& areas, FillPlan& plan) {
    clear(plan);
    plan.taken.assign(runs.size(), 0);
    for (const Area& area : areas) {
        const std::size_t fills = plan.fills.size(), rows = plan.rows.size();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (plan.taken[i] || !inside(runs[i], area)) continue;
            plan.taken[i] = 1;
            add_run(scaler, picture, runs[i], plan);
        }
        const Box box = scaler.window_box(area);
        const long sending = pixels_request_cost + static_cast<long>(box.width) * box.height;
        if (sending < cost_of_filling(plan, fills, rows)) {
            plan.fills.resize(fills);
            plan.rows.resize(rows);
            plan.boxes.push_back(box);
        }
    }
    // Every run lies in an area; one that did not would still be filled.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!plan.taken[i]) add_run(scaler, picture, runs[i], plan);
    }
    finish(plan);
}

bool fills_are_cheaper(const FillPlan& plan, const PixelScaler& scaler,
                       const std::vector<Area>& areas, int area_cost) {
    long sending = 0;
    for (const Area& area : areas) {
        const Box box = scaler.window_box(area);
        sending += area_cost + static_cast<long>(box.width) * box.height;
    }
    const long filling = static_cast<long>(plan.fills.size()) * cost_of_fill +
                         plan.values * cost_of_value + plan.pixels / pixels_filled_per_pixel_sent +
                         static_cast<long>(plan.rows.size()) * cost_of_row + plan.row_pixels;
    return filling < sending;
}

} // namespace console
