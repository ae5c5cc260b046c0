#include "console/hosts/window/common/fill_plan.h"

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

using Band = FillPlan::Band;

// The bands of a whole axis.
void bands_of(const AxisScale& axis, FillPlan::Bands& out) {
    out.bands.clear();
    out.at.resize(axis.source.size());
    for (std::size_t p = 0; p < axis.source.size(); ++p) {
        const bool joins = p > 0 && axis.share[p] == full_share &&
                           axis.share[p - 1] == full_share && axis.source[p] == axis.source[p - 1];
        if (joins) {
            out.bands.back().end = static_cast<int>(p) + 1;
        } else {
            out.bands.push_back({static_cast<int>(p), static_cast<int>(p) + 1});
        }
        out.at[p] = static_cast<int>(out.bands.size()) - 1;
    }
}

// Makes the bands again where the layout changed since they were made.
void fit_bands(const PixelScaler& scaler, FillPlan& plan) {
    const std::size_t size = scaler.columns().begin.size() + scaler.rows().begin.size();
    if (plan.laid_out == scaler.picture_box() && plan.laid_out_size == size) return;
    bands_of(scaler.rows(), plan.row_bands);
    bands_of(scaler.columns(), plan.column_bands);
    plan.laid_out = scaler.picture_box();
    plan.laid_out_size = size;
}

// The bands of window pixels [first, last) of an axis, as [begin, end) of its bands.
std::pair<std::size_t, std::size_t> bands_over(const FillPlan::Bands& axis, int first, int last) {
    if (first >= last) return {0, 0};
    return {static_cast<std::size_t>(axis.at[static_cast<std::size_t>(first)]),
            static_cast<std::size_t>(axis.at[static_cast<std::size_t>(last - 1)]) + 1};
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
void add_run(const PixelScaler& scaler, const std::uint8_t* picture, const Box& run,
             FillPlan& plan) {
    const Box& at = scaler.picture_box();
    const Box box = scaler.window_box(run);
    const auto [first_row, end_row] =
        bands_over(plan.row_bands, box.y - at.y, box.y - at.y + box.height);
    const auto [first_column, end_column] =
        bands_over(plan.column_bands, box.x - at.x, box.x - at.x + box.width);
    for (std::size_t r = first_row; r < end_row; ++r) {
        // Clipped to the run's box, though a run's box begins and ends at a band's edges.
        const Band& band = plan.row_bands.bands[r];
        const int top = std::max(band.begin, box.y - at.y);
        const int bottom = std::min(band.end, box.y - at.y + box.height);
        if (scaler.rows().share[static_cast<std::size_t>(top)] != full_share) {
            plan.rows.push_back({box.x, at.y + top, box.width, 1});
            continue;
        }
        const std::size_t first = plan.fills.size();
        for (std::size_t c = first_column; c < end_column; ++c) {
            const Band& column = plan.column_bands.bands[c];
            const int left = std::max(column.begin, box.x - at.x);
            const int right = std::min(column.end, box.x - at.x + box.width);
            const std::uint32_t pixel = scaler.window_pixel(picture, top, left);
            // Beside a fill of the same value on the same rows, it only grows that fill.
            if (plan.fills.size() > first && plan.fills.back().pixel == pixel) {
                plan.fills.back().box.width += right - left;
                continue;
            }
            plan.fills.push_back({pixel, {at.x + left, at.y + top, right - left, bottom - top}});
        }
    }
}

bool by_value(const Fill& a, const Fill& b) {
    if (a.pixel != b.pixel) return a.pixel < b.pixel;
    return a.box.y != b.box.y ? a.box.y < b.box.y : a.box.x < b.box.x;
}

// The window pixels of whole areas one presentation sends at most: with the requests around them
// they stay within the 16 kB that Xlib writes to the server at once.
constexpr long pixels_in_one_write = 2048;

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
                const std::vector<Box>& runs, FillPlan& plan) {
    clear(plan);
    fit_bands(scaler, plan);
    for (const Box& run : runs)
        add_run(scaler, picture, run, plan);
    finish(plan);
}

void plan_changes(const PixelScaler& scaler, const std::uint8_t* picture,
                  const DamageTracker& damage, FillPlan& plan) {
    clear(plan);
    fit_bands(scaler, plan);
    const std::vector<Box>& runs = damage.runs();
    const std::vector<std::size_t>& area_of = damage.area_of_runs();
    // The runs of each area together, in the order they came: counted, then placed.
    std::vector<std::size_t>& first = plan.first_run;
    first.assign(damage.areas().size() + 1, 0);
    for (const std::size_t area : area_of)
        ++first[area + 1];
    for (std::size_t a = 1; a < first.size(); ++a)
        first[a] += first[a - 1];
    plan.order.resize(runs.size());
    std::vector<std::size_t>& next = plan.taken;
    next.assign(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < runs.size(); ++i)
        plan.order[next[area_of[i]]++] = i;
    for (std::size_t a = 0; a < damage.areas().size(); ++a) {
        const std::size_t fills = plan.fills.size(), rows = plan.rows.size();
        for (std::size_t k = first[a]; k < first[a + 1]; ++k)
            add_run(scaler, picture, runs[plan.order[k]], plan);
        const Box box = scaler.window_box(damage.areas()[a]);
        const long pixels = static_cast<long>(box.width) * box.height;
        // Past what one write to the server holds, the server wakes a second time for the
        // presentation, which costs more than any fill.
        if (plan.box_pixels + pixels <= pixels_in_one_write &&
            pixels_request_cost + pixels < cost_of_filling(plan, fills, rows)) {
            plan.box_pixels += pixels;
            plan.fills.resize(fills);
            plan.rows.resize(rows);
            plan.boxes.push_back(box);
        }
    }
    finish(plan);
}

bool fills_are_cheaper(const FillPlan& plan, const PixelScaler& scaler,
                       const std::vector<Box>& areas, int area_cost) {
    long sending = 0;
    for (const Box& area : areas) {
        const Box box = scaler.window_box(area);
        sending += area_cost + static_cast<long>(box.width) * box.height;
    }
    const long filling = static_cast<long>(plan.fills.size()) * cost_of_fill +
                         plan.values * cost_of_value + plan.pixels / pixels_filled_per_pixel_sent +
                         static_cast<long>(plan.rows.size()) * cost_of_row + plan.row_pixels;
    return filling < sending;
}

} // namespace console
