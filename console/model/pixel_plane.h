#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace console {

// A fixed number of palette indices with the value semantics of an array, whose storage is made
// on the first write: until then every index reads as 0, the colour of a cleared screen, and a
// program that never draws (pairDeal) has no pages for them. Filling with 0 writes nothing
// where nothing was ever written. Copies are deep.
//
// The plane counts the times it was handed out for writing (`writes`): its owner may keep its
// own record of what it writes through `put` and `run_for_owner`, which count nothing, and
// take any other write as one to every pixel.
template <std::size_t Size> class PixelPlane {
  public:
    using Array = std::array<std::uint8_t, Size>;

    PixelPlane() = default;
    PixelPlane(const PixelPlane& other) { *this = other; }
    PixelPlane(PixelPlane&&) noexcept = default;
    PixelPlane& operator=(PixelPlane&&) noexcept = default;
    ~PixelPlane() = default;

    PixelPlane& operator=(const PixelPlane& other) {
        if (this == &other) return *this;
        ++writes_;
        if (other.owned_) {
            if (!owned_) owned_ = std::make_unique_for_overwrite<Array>();
            *owned_ = *other.owned_;
        } else {
            fill(0);
        }
        return *this;
    }

    static constexpr std::size_t size() { return Size; }

    const std::uint8_t* data() const { return owned_ ? owned_->data() : zeros.data(); }
    std::uint8_t* data() {
        ++writes_;
        return writable().data();
    }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + Size; }
    std::uint8_t* begin() { return data(); }
    std::uint8_t* end() { return data() + Size; }
    std::uint8_t operator[](std::size_t i) const { return data()[i]; }
    std::uint8_t& operator[](std::size_t i) {
        ++writes_;
        return writable()[i];
    }

    void fill(std::uint8_t value) {
        ++writes_;
        if (owned_ || value != 0) writable().fill(value);
    }

    std::uint64_t writes() const { return writes_; }
    void put(std::size_t i, std::uint8_t value) { writable()[i] = value; }
    std::uint8_t* run_for_owner(std::size_t i) { return writable().data() + i; }

    friend bool operator==(const PixelPlane& a, const PixelPlane& b) {
        return a.owned_ == b.owned_ || std::memcmp(a.data(), b.data(), Size) == 0;
    }

  private:
    Array& writable() {
        if (!owned_) owned_ = std::make_unique<Array>();
        return *owned_;
    }

    // What a plane never written reads: zero-filled storage that is never written, so every
    // read of it finds the system's one page of zeros rather than pages of its own (const, it
    // would be pages of the program's file).
    static inline Array zeros{};
    std::unique_ptr<Array> owned_;
    std::uint64_t writes_ = 0;
};

} // namespace console
