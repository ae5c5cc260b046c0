#include "console/hosts/window/common/damage_tracker.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace console {
namespace {

// A run of changed pixels ends at a gap wider than this; nearer changes are converted together.
constexpr int span_gap = 8;

// Whether the 32 bytes at the two places are the same: four words compared at once, which
// passes over unchanged stretches of a row several times faster than a word at a time.
bool same_32(const std::uint8_t* a, const std::uint8_t* b) {
    std::uint64_t differs = 0;
    for (int i = 0; i < 32; i += 8) {
        std::uint64_t wa = 0, wb = 0;
        std::memcpy(&wa, a + i, 8);
        std::memcpy(&wb, b + i, 8);
        differs |= wa ^ wb;
    }
    return differs == 0;
}

// The first position from `from` on where the two rows differ, or `width`; unchanged stretches
// skipped 32 bytes at a time, then eight at a time, the differing byte found from the first
// differing bit.
int first_difference(const std::uint8_t* a, const std::uint8_t* b, int from, int width) {
    int x = from;
    while (x + 32 <= width && same_32(a + x, b + x))
        x += 32;
    for (; x + 8 <= width; x += 8) {
        std::uint64_t wa = 0, wb = 0;
        std::memcpy(&wa, a + x, 8);
        std::memcpy(&wb, b + x, 8);
        if (const std::uint64_t differs = wa ^ wb) {
            if constexpr (std::endian::native == std::endian::little) {
                return x + std::countr_zero(differs) / 8;
            } else {
                return x + std::countl_zero(differs) / 8;
            }
        }
    }
    while (x < width && a[x] == b[x])
        ++x;
    return x;
}

// The last position in (from, from + span_gap] where the two rows differ, or `from` where
// they are the same there: how far a run reaches in one step rather than a pixel at a time.
int last_difference_near(const std::uint8_t* a, const std::uint8_t* b, int from, int width) {
    static_assert(span_gap == 8, "one word covers the gap");
    const int start = from + 1;
    if (start + 8 <= width) {
        std::uint64_t wa = 0, wb = 0;
        std::memcpy(&wa, a + start, 8);
        std::memcpy(&wb, b + start, 8);
        const std::uint64_t differs = wa ^ wb;
        if (differs == 0) return from;
        if constexpr (std::endian::native == std::endian::little) {
            return start + 7 - std::countl_zero(differs) / 8;
        } else {
            return start + 7 - std::countr_zero(differs) / 8;
        }
    }
    int last = from;
    for (int x = start; x < width && x <= from + span_gap; ++x) {
        if (a[x] != b[x]) last = x;
    }
    return last;
}

long size_of(const Box& area) {
    return static_cast<long>(area.width) * area.height;
}

Box bounds_of(const std::vector<Box>& areas) {
    Box bounds = areas.front();
    for (const Box& area : areas) {
        bounds = Box::from_edges(std::min(bounds.x, area.x), std::min(bounds.y, area.y),
                                 std::max(bounds.right(), area.right()),
                                 std::max(bounds.bottom(), area.bottom()));
    }
    return bounds;
}

} // namespace

void DamageTracker::resize(int width, int height) {
    width_ = width;
    height_ = height;
    taken_.assign(static_cast<std::size_t>(width) * height, 0);
    all_dirty_ = true;
}

void DamageTracker::take(const std::uint8_t* picture) {
    runs_.clear();
    areas_.clear();
    area_of_run_.clear();
    if (all_dirty_) {
        std::copy_n(picture, taken_.size(), taken_.begin());
        if (width_ > 0 && height_ > 0) {
            runs_.push_back({0, 0, width_, height_});
            areas_.push_back(runs_.back());
            area_of_run_.push_back(0);
        }
        all_dirty_ = false;
        return;
    }
    find_runs(picture);
    if (areas_.size() > 1) join_when_cheaper();
}

void DamageTracker::find_runs(const std::uint8_t* picture) {
    open_.clear();
    for (int y = 0; y < height_; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * width_;
        const std::uint8_t* now = picture + row;
        std::uint8_t* taken = taken_.data() + row;
        reaching_.clear();
        // An unchanged row is passed over as fast as a memcmp would, and a changed one's first
        // difference is found on the way.
        int x = first_difference(now, taken, 0, width_);
        while (x < width_) {
            const int left = x;
            int last = x;
            for (int next = last_difference_near(now, taken, last, width_); next != last;
                 next = last_difference_near(now, taken, last, width_)) {
                last = next;
            }
            x = first_difference(now, taken, last + 1, width_);
            std::copy(now + left, now + last + 1, taken + left);
            runs_.push_back({left, y, last + 1 - left, 1});
            join_to_areas(runs_.back());
        }
        open_.swap(reaching_);
    }
}

void DamageTracker::set_rectangle_cost(int window_pixels, int window_pixels_per_pixel) {
    area_cost_ = window_pixels;
    rectangle_cost_ = std::max(1, window_pixels / std::max(1, window_pixels_per_pixel));
}

// Scattered changes can make so many areas that one box over them all costs less.
void DamageTracker::join_when_cheaper() {
    long sent = 0;
    for (const Box& area : areas_)
        sent += size_of(area) + rectangle_cost_;
    const Box bounds = bounds_of(areas_);
    if (size_of(bounds) + rectangle_cost_ <= sent) {
        areas_.assign(1, bounds);
        area_of_run_.assign(runs_.size(), 0);
    }
}

// Grows an area reaching the row above when that sends less than another rectangle would cost.
void DamageTracker::join_to_areas(const Box& run) {
    for (const std::size_t index : open_) {
        Box& area = areas_[index];
        const int left = std::min(area.x, run.x);
        const int right = std::max(area.right(), run.right());
        const int grown = (right - left) * (run.bottom() - area.y);
        const int kept = area.width * area.height;
        if (grown <= kept + run.width + rectangle_cost_) {
            area = Box::from_edges(left, area.y, right, run.bottom());
            reaching_.push_back(index);
            area_of_run_.push_back(index);
            return;
        }
    }
    areas_.push_back(run);
    area_of_run_.push_back(areas_.size() - 1);
    reaching_.push_back(areas_.size() - 1);
}

} // namespace console
