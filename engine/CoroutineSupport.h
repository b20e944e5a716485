// The C++20 coroutine types, from <coroutine> or, in a libc++ that predates it (the web build's), from
// <experimental/coroutine>, which clang accepts in C++20 mode.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif
