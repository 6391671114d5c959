// The fixture library's part that runtime/shelf.h declares. As written, it
// exports what shelf.h marks; with SHELF_LEAKS, also its state class, an
// engine class of its own and a function outside any namespace (as libpq's
// are), which the export check must name.
#include "runtime/shelf.h"

#ifdef SHELF_LEAKS
#define SHELF_OWN RT_EXPORT
#else
#define SHELF_OWN __attribute__((visibility("hidden")))
#endif

namespace rt::fixture {

struct SHELF_OWN Shelf::State {
    int size = 3;
    int sizeTwice() const;
};

int Shelf::State::sizeTwice() const { return 2 * size; }

struct SHELF_OWN ShelfEngine {
    int run(const Shelf& shelf);
};

int ShelfEngine::run(const Shelf& shelf) { return shelf.size() + 1; }

Shelf::Shelf() : state_(new State) {}

Shelf::~Shelf() { delete state_; }

int Shelf::size() const { return state_->sizeTwice() / 2; }

int Shelf::operator[](int i) const { return ShelfEngine().run(*this) + i; }

int Shelf::Slot::at(int i) const { return i; }

bool operator==(const Shelf& a, const Shelf& b) { return a.size() == b.size(); }

int shelfCount(int rows) { return rows * ShelfEngine().run(Shelf()); }

int Receipt::number() const { return 1; }

}  // namespace rt::fixture

extern "C" SHELF_OWN int PQshelfCount() { return rt::fixture::shelfCount(1); }
