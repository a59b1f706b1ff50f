#pragma once
// A heap array holding exactly the elements [lo, hi] of a caller's buffer, so that the address
// sanitizer reports any access to an element outside them. at0() is where element 0 would lie.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

template <typename T>
class ExactBuffer {
 public:
  ExactBuffer(int64_t lo, int64_t hi, T fill = T{})
      : lo_(lo), size_(hi >= lo ? hi - lo + 1 : 0), data_(new T[size_]) {
    std::fill(data_.get(), data_.get() + size_, fill);
  }
  explicit ExactBuffer(const std::vector<T>& values) : ExactBuffer(0, int64_t(values.size()) - 1) {
    std::copy(values.begin(), values.end(), data_.get());
  }
  T* at0() { return data_.get() - lo_; }
  T* data() { return data_.get(); }
  T& operator[](int64_t i) { return data_[i - lo_]; }
  int64_t size() const { return size_; }
  std::vector<T> values() const { return std::vector<T>(data_.get(), data_.get() + size_); }

 private:
  int64_t lo_;
  int64_t size_;
  std::unique_ptr<T[]> data_;
};
