// Shelf: a public header of a runtime in miniature, the fixture of the
// export check's own tests (tests/CMakeLists.txt,
// runtime_private_symbols_*): what it marks RT_EXPORT may be exported, the
// classes of shelf.cpp may not.
#pragma once

#include "runtime/export.h"

namespace rt::fixture {

class RT_EXPORT Shelf {
public:
    Shelf();
    virtual ~Shelf();
    int size() const;
    int operator[](int i) const;

    // A class nested in a marked one: exported with it.
    struct Slot {
        int at(int i) const;
    };
    // Its state, defined by shelf.cpp: hidden, though nested in a public class.
    struct State;

    friend RT_EXPORT bool operator==(const Shelf& a, const Shelf& b);

private:
    State* state_;
};

RT_EXPORT int shelfCount(int rows);

// Marked where it is declared before its definition.
class RT_EXPORT Receipt;
class [[nodiscard]] Receipt {
public:
    int number() const;
};

}  // namespace rt::fixture
