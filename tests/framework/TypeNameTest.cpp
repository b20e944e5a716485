// Type names: our reader of mangled type names against the toolchain's demangler, and what it leaves.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/Callback.h"
#include "framework/MoveInDistance.h"
#include "framework/Strings.h"

using Velmora::DemangleTypeName;

namespace {

// Its anonymous namespace is part of the mangled name, so the reader has to spell that out just as
// the demangler does.
struct Hidden {};
struct Outer {
  struct Inner {};
};
template <class... T>
struct Box {};
// A bool argument is mangled as a number, Lb1E or Lb0E, and has to be printed as true or false.
template <bool B>
struct Flag {};
// A negative argument is mangled with an n in place of the minus sign: Num<-2> carries Lin2E,
// Num<70> carries Li70E.
template <int N>
struct Num {};

// The demangler allocates its result with malloc, hence std::free as the deleter. The fallback
// text matches no real type name, so a name the toolchain refuses fails the comparison instead of
// passing unnoticed.
std::string byTheToolchain(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && text ? std::string(text.get()) : std::string("(not demangled)");
}

}  // namespace

namespace Velmora::Tests {
// Deep<Far> repeats its own enclosing scope as an argument, so the mangled name refers back to it:
// in N7Velmora5Tests3Far4DeepIS1_EE, S_ is Velmora, S0_ is Velmora::Tests and S1_ is
// Velmora::Tests::Far.
struct Far {
  template <class T>
  struct Deep {};
};
}  // namespace Velmora::Tests

TEST(TypeNameTest, ReadsAsTheToolchainsDemanglerWrites) {
  // std::type_info cannot be copied, so the table holds addresses; the objects live until the
  // program ends.
  const std::type_info* types[] = {
      &typeid(void), &typeid(bool), &typeid(char), &typeid(signed char), &typeid(unsigned char), &typeid(wchar_t),
      &typeid(char8_t), &typeid(char16_t), &typeid(char32_t), &typeid(short), &typeid(unsigned short), &typeid(int),
      &typeid(unsigned), &typeid(long), &typeid(unsigned long), &typeid(long long), &typeid(unsigned long long),
      &typeid(float), &typeid(double), &typeid(long double),
      // Pointers, qualifiers and references (inside template arguments, where typeid keeps them).
      &typeid(const char*), &typeid(int**), &typeid(const volatile int*), &typeid(Box<int* const*, int&, int&&>),
      &typeid(Box<const Hidden&, Hidden*, Hidden**>),
      // Names: anonymous namespace, nested, the game's own, the standard library's with substitutions.
      &typeid(Hidden), &typeid(Outer::Inner), &typeid(Velmora::Messages::MoveInDistance), &typeid(engine::Vector3),
      &typeid(Velmora::Tests::Far::Deep<Velmora::Tests::Far>), &typeid(std::string), &typeid(std::vector<int>),
      &typeid(std::vector<std::string>), &typeid(std::map<std::string, std::vector<int>>),
      &typeid(std::pair<const char*, std::pair<int, const char*>>), &typeid(std::shared_ptr<Outer::Inner>),
      &typeid(Box<std::string, std::string, Box<std::string>>), &typeid(Box<Box<Box<int>>>), &typeid(std::exception),
      // Integer and bool template arguments.
      &typeid(std::array<int, 3>), &typeid(Flag<true>), &typeid(Flag<false>), &typeid(Num<-2>), &typeid(Num<70>),
      &typeid(Box<>),
      // Argument packs: the message callbacks' own names.
      &typeid(Velmora::Messages::Callback<>), &typeid(Velmora::Messages::Callback<int, std::string>),
      &typeid(Velmora::Messages::Callback<Velmora::Messages::MoveInDistance, engine::Vector3>)};
  for (const std::type_info* t : types) EXPECT_EQ(DemangleTypeName(t->name()), byTheToolchain(t->name())) << t->name();
}

TEST(TypeNameTest, WhatItDoesNotReadComesBackAsGiven) {
  struct Local {};
  // The first five are valid names of kinds left unread: a function's local type, a function, a
  // member pointer, an array and a pointer to one. The rest are broken: "3ab" promises three
  // characters and has two, "i?" has text left after a complete int, "NS_3FooE" refers back before
  // anything was recorded. Each must come back whole, never half read.
  const char* names[] = {typeid(Local).name(),
                         typeid(void(int)).name(),
                         typeid(int Hidden::*).name(),
                         typeid(int[3]).name(),
                         typeid(int(*)[3]).name(),
                         "",
                         "N",
                         "3ab",
                         "i?",
                         "NS_3FooE",
                         "St",
                         "IiE",
                         "Li3E"};
  for (const char* n : names) EXPECT_EQ(DemangleTypeName(n), n) << n;
}

TEST(TypeNameTest, TypeNamesDropNamespacesWhenAskedTo) {
  EXPECT_EQ(Velmora::TypeName<Velmora::Messages::MoveInDistance>(), "Velmora::Messages::MoveInDistance");
  EXPECT_EQ(Velmora::TypeName<Velmora::Messages::MoveInDistance>(false), "MoveInDistance");
  // typeid drops a top-level const and reference, so its name alone would give just Hidden;
  // TypeName has to put both back.
  EXPECT_EQ(Velmora::TypeName<const Hidden&>(false), "const Hidden&");
  // The short alias is expected here, not basic_string with its arguments.
  EXPECT_EQ(Velmora::TypeName<std::string>(), "std::string");
  // Namespaces go at every depth, from the allocator argument too, while the demangler's space
  // between closing brackets stays.
  EXPECT_EQ(Velmora::TypeName<std::vector<int>>(false), "vector<int, allocator<int> >");
}
