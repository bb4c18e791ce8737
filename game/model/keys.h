// The model's key sets (indicators, products, coefficients, tax kinds...) as enums, with
// their text keys and the small fixed containers that index by them.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/core/app_vars.h"

namespace model {

// A country is its place in `countryNames` (0 to 4); NOCOUNTRY stands for "none" or absent.
inline constexpr int NOCOUNTRY = -1;
inline constexpr bool isCountry(int c) { return c >= 0 && c < NUMCOUNTRIES; }

// Indicators in model order (`econStateList`).
enum class Econ : uint8_t { unempl, profit, deficit, col, consumerSpend, GDP, gap };
// Priorities, which are also the trade products, in `products` order.
enum class Product : uint8_t {
  security,
  healthcare,
  humanities,
  education,
  science,
  agriculture,
  manufacturing
};
// The coefficient keys of the default economy, in its table order; they index deltas and starts.
enum class Coef : uint8_t {
  remote,
  useCards,
  govtBonds,
  electricRate,
  waterRate,
  intRate,
  taxTop,
  taxInvest,
  taxCorp,
  taxMid,
  govtSpend,
  consumerSpend,
  consumerSave,
  priceIndex,
  execSalaries,
  workerSalaries,
  unionRate,
  randPct,
  educSpend,
  militSpend
};
// The five parameters that the effect tables move.
enum class Param : uint8_t { execSalaries, workerSalaries, priceIndex, randPct, consumerSpend };
// The four tax kinds of `taxOptions` first, then the two "no change" rows of the tax effects.
enum class TaxKind : uint8_t { taxMid, taxTop, taxCorp, tariffs, noChange, nochange };
enum class Strategy : uint8_t { corporate, health, security, humanities, knowledge, random };
// The goals in the order `econGoalsMetrics` lists them.
enum class Goal : uint8_t { fairness, industry, living };

template <class E> struct KeyNames;
template <> struct KeyNames<Econ> {
  static constexpr std::array<std::string_view, 7> names{
      "unempl", "profit", "deficit", "col", "consumerSpend", "GDP", "gap"};
};
template <> struct KeyNames<Product> {
  static constexpr std::array<std::string_view, 7> names{
      "security", "healthcare",  "humanities",   "education",
      "science",  "agriculture", "manufacturing"};
};
template <> struct KeyNames<Coef> {
  static constexpr std::array<std::string_view, 20> names{
      "remote",         "useCards",      "govtBonds",    "electricRate", "waterRate",
      "intRate",        "taxTop",        "taxInvest",    "taxCorp",      "taxMid",
      "govtSpend",      "consumerSpend", "consumerSave", "priceIndex",   "execSalaries",
      "workerSalaries", "unionRate",     "randPct",      "educSpend",    "militSpend"};
};
template <> struct KeyNames<Param> {
  static constexpr std::array<std::string_view, 5> names{"execSalaries", "workerSalaries",
                                                         "priceIndex", "randPct", "consumerSpend"};
};
template <> struct KeyNames<TaxKind> {
  static constexpr std::array<std::string_view, 6> names{"taxMid",  "taxTop",   "taxCorp",
                                                         "tariffs", "noChange", "nochange"};
};
template <> struct KeyNames<Strategy> {
  static constexpr std::array<std::string_view, 6> names{"corporate",  "health",    "security",
                                                         "humanities", "knowledge", "random"};
};
template <> struct KeyNames<Goal> {
  static constexpr std::array<std::string_view, 3> names{"Economic Fairness", "Industry",
                                                         "Standard of Living"};
};

template <class E> inline constexpr size_t COUNT = KeyNames<E>::names.size();
inline constexpr size_t NUMTAXOPTIONS = 4; // the tax kinds a country sets

template <class E> constexpr std::string_view keyName(E e) {
  return KeyNames<E>::names[static_cast<size_t>(e)];
}
template <class E> constexpr std::optional<E> fromKey(std::string_view key) {
  for (size_t i = 0; i < COUNT<E>; ++i)
    if (KeyNames<E>::names[i] == key) return static_cast<E>(i);
  return std::nullopt;
}
// All values of a key set in their order, for range loops: for (Econ k : all<Econ>()).
template <class E, size_t N = COUNT<E>> constexpr std::array<E, N> all() {
  std::array<E, N> out{};
  for (size_t i = 0; i < N; ++i)
    out[i] = static_cast<E>(i);
  return out;
}

inline constexpr Coef coefOf(Param p) {
  constexpr std::array<Coef, 5> map{Coef::execSalaries, Coef::workerSalaries, Coef::priceIndex,
                                    Coef::randPct, Coef::consumerSpend};
  return map[static_cast<size_t>(p)];
}

// A fixed table indexed by a key set: ByKey<Product, double> is product to value.
template <class E, class T, size_t N = COUNT<E>> struct ByKey {
  std::array<T, N> v{};
  constexpr T& operator[](E e) {
    assert(static_cast<size_t>(e) < N);
    return v[static_cast<size_t>(e)];
  }
  constexpr const T& operator[](E e) const {
    assert(static_cast<size_t>(e) < N);
    return v[static_cast<size_t>(e)];
  }
  constexpr void fill(const T& x) { v.fill(x); }
  constexpr auto begin() { return v.begin(); }
  constexpr auto end() { return v.end(); }
  constexpr auto begin() const { return v.begin(); }
  constexpr auto end() const { return v.end(); }
  static constexpr size_t size() { return N; }
  friend constexpr bool operator==(const ByKey&, const ByKey&) = default;
};

// Per-country tables, by place in `countryNames`.
template <class T> using PerCountry = std::array<T, NUMCOUNTRIES>;

// A list of at most N entries stored in place: no allocation, insertion order kept.
template <class T, size_t N> class FixedList {
public:
  constexpr FixedList() = default;
  constexpr FixedList(std::initializer_list<T> init) {
    for (const T& x : init)
      push_back(x);
  }
  constexpr void push_back(const T& x) {
    assert(n_ < N);
    if (n_ < N) v_[n_++] = x;
  }
  constexpr void clear() { n_ = 0; }
  constexpr size_t size() const { return n_; }
  constexpr bool empty() const { return n_ == 0; }
  constexpr const T& operator[](size_t i) const { return v_[i]; }
  constexpr T& operator[](size_t i) { return v_[i]; }
  constexpr const T* begin() const { return v_.data(); }
  constexpr const T* end() const { return v_.data() + n_; }
  constexpr T* begin() { return v_.data(); }
  constexpr T* end() { return v_.data() + n_; }
  friend constexpr bool operator==(const FixedList& a, const FixedList& b) {
    if (a.n_ != b.n_) return false;
    for (size_t i = 0; i < a.n_; ++i)
      if (!(a.v_[i] == b.v_[i])) return false;
    return true;
  }

private:
  std::array<T, N> v_{};
  size_t n_ = 0;
};

// A set of keys that iterates in key order, which for indicators is `econStateList` order.
template <class E> class KeySet {
public:
  constexpr KeySet() = default;
  constexpr KeySet(std::initializer_list<E> init) {
    for (E e : init)
      insert(e);
  }
  constexpr void insert(E e) { bits_ |= 1u << static_cast<unsigned>(e); }
  constexpr bool contains(E e) const { return (bits_ >> static_cast<unsigned>(e)) & 1u; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr size_t size() const { return static_cast<size_t>(__builtin_popcount(bits_)); }
  constexpr void clear() { bits_ = 0; }
  // The members in key order.
  constexpr FixedList<E, COUNT<E>> list() const {
    FixedList<E, COUNT<E>> out;
    for (size_t i = 0; i < COUNT<E>; ++i)
      if ((bits_ >> i) & 1u) out.push_back(static_cast<E>(i));
    return out;
  }
  constexpr std::optional<E> first() const {
    if (bits_ == 0) return std::nullopt;
    return static_cast<E>(__builtin_ctz(bits_));
  }
  friend constexpr bool operator==(const KeySet&, const KeySet&) = default;

private:
  uint32_t bits_ = 0;
};

using EconSet = KeySet<Econ>;

} // namespace model
