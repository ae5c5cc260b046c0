#pragma once

#include "console/console.h"
#include "console/system/errors.h"

#include <array>
#include <compare>
#include <cstdint>

// Integers and tables that check themselves: a result outside 16 bits or an index outside a
// table ends the run through the failure report instead of going on with a wrong value.
namespace console {

class Int16 {
  public:
    constexpr Int16() = default;
    // Implicit, so literals and the console's 16-bit values mix freely with checked ones.
    Int16(int value) : value_(checked(value, "assignment")) {}

    // Explicit, so mixed arithmetic always goes through the checked operators.
    std::int16_t value() const { return value_; }

    friend Int16 operator+(Int16 a, Int16 b) { return from(a.value_ + b.value_, "addition"); }
    friend Int16 operator-(Int16 a, Int16 b) { return from(a.value_ - b.value_, "subtraction"); }
    friend Int16 operator*(Int16 a, Int16 b) { return from(a.value_ * b.value_, "multiplication"); }
    friend Int16 operator/(Int16 a, Int16 b) {
        // Only -32768 / -1 leaves the range; a zero divisor is a bad argument.
        if (b.value_ == 0) fail(Error::illegal_function_call, "division");
        return from(a.value_ / b.value_, "division");
    }
    friend Int16 operator%(Int16 a, Int16 b) {
        if (b.value_ == 0) fail(Error::illegal_function_call, "division");
        return from(a.value_ % b.value_, "division");
    }
    Int16& operator+=(Int16 b) { return *this = *this + b; }
    Int16& operator-=(Int16 b) { return *this = *this - b; }

    friend bool operator==(Int16 a, Int16 b) { return a.value_ == b.value_; }
    friend std::strong_ordering operator<=>(Int16 a, Int16 b) { return a.value_ <=> b.value_; }

  private:
    static std::int16_t checked(int value, const char* where) {
        if (value < -32768 || value > 32767) fail(Error::overflow, where);
        return static_cast<std::int16_t>(value);
    }
    static Int16 from(int value, const char* where) {
        Int16 result;
        result.value_ = checked(value, where);
        return result;
    }

    std::int16_t value_ = 0;
};

// A table numbered from `First` to `Last`, both included; `name` says where a bad index was.
template <typename T, int First, int Last> class Table {
    static_assert(First <= Last);

  public:
    explicit constexpr Table(const char* name) : name_(name) {}

    T& operator[](int index) { return entries_[offset(index)]; }
    const T& operator[](int index) const { return entries_[offset(index)]; }
    T& operator[](Int16 index) { return (*this)[index.value()]; }
    const T& operator[](Int16 index) const { return (*this)[index.value()]; }

    static constexpr int first() { return First; }
    static constexpr int last() { return Last; }

  private:
    std::size_t offset(int index) const {
        if (index < First || index > Last) fail(Error::subscript_out_of_range, name_);
        return static_cast<std::size_t>(index - First);
    }

    const char* name_;
    std::array<T, Last - First + 1> entries_{};
};

} // namespace console
