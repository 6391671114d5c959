// RT_EXPORT: the mark on what the runtime's libraries export.
//
// The runtime's libraries (libruntime, libruntimeui) are built with every
// name hidden (runtime/CMakeLists.txt: CXX_VISIBILITY_PRESET hidden,
// VISIBILITY_INLINES_HIDDEN): a library exports what its public headers
// (runtime/**/*.h but *_p.h) mark with RT_EXPORT, and nothing else a source
// file or a private header defines.
//
// The mark goes on every class a public header defines, and on every
// function it declares that a source file defines:
//   class RT_EXPORT Value { ... };
//   RT_EXPORT QString typeName(Type t);
//   friend RT_EXPORT Value operator+(const Value& a, const Value& b);
// A class with a standard attribute takes the mark where it is declared
// before its definition, as GCC takes no attribute of its own beside one:
//   class RT_EXPORT WriteResult;
//   class [[nodiscard]] WriteResult { ... };
// A class's members and nested classes go with it; a state class nested in
// a public one that a private header or a source file defines says hidden
// itself (struct [[gnu::visibility("hidden")]] Transaction::Impl), or its
// vtable goes with it. A template or a function a header defines needs none.
//
// CTest runtime_private_symbols (scripts/check-private-symbols.sh) fails on
// any rt:: name a runtime library exports that no public header marks.
// GCC and clang on Linux: one form for building the library and using it.
#pragma once

#define RT_EXPORT __attribute__((visibility("default")))
