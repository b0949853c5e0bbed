#pragma once
// The coroutine library as std:: everywhere: libc++ 13 (the web build's) still keeps it in
// std::experimental, which its clang finds through these names.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
