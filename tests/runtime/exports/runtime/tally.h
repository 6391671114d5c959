// Tally: a public header of the runtime in miniature laid out otherwise than
// .clang-format lays out the runtime's (a namespace indented, a class nested
// two columns in, a mark on a line of its own), for the export check's own
// tests (tests/CMakeLists.txt, runtime_private_symbols_*): the marks are
// what the compiler reads, whatever the layout. What it marks RT_EXPORT may
// be exported; the state class of tally.cpp may not.
#pragma once

#include "runtime/export.h"

namespace rt::fixture {

class RT_EXPORT Counter {
public:
    Counter();
    ~Counter();
    int count() const;

    // Its state, defined by tally.cpp: hidden, though nested in a public class.
    struct State;

private:
    State* state_;
};

    // An indented namespace: its State is not Counter's.
    namespace draft {
    class RT_EXPORT State;
    class [[nodiscard]] State {
    public:
        int weight() const;
    };

    RT_EXPORT
    int countOf(int rows);
    }  // namespace draft

class RT_EXPORT Tally {
public:
    int total() const;

  // Nested two columns in: exported with it.
  struct Mark {
      int weight() const;
  };
};

}  // namespace rt::fixture
