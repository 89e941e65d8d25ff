#pragma once
// C++20 coroutines' library half. Where the standard library ships only its experimental header
// (libc++ 13, the web build) the same names are taken from there into std, so the compiler and the
// engine's routines find them where C++20 puts them.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
