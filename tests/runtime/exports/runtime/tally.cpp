// The fixture library's part that tally.h declares. Built as written, it
// exports what tally.h marks; with TALLY_LEAKS, also Counter's state class,
// which the export check must name (its members, vtable and type
// information), though an indented namespace of tally.h marks a State too.
#include "runtime/tally.h"

#ifdef TALLY_LEAKS
#define TALLY_OWN RT_EXPORT
#else
#define TALLY_OWN __attribute__((visibility("hidden")))
#endif

namespace rt::fixture {

struct TALLY_OWN Counter::State {
    virtual ~State() = default;
    virtual int twice() const;
    int count = 2;
};

int Counter::State::twice() const { return 2 * count; }

Counter::Counter() : state_(new State) {}

Counter::~Counter() { delete state_; }

int Counter::count() const { return state_->twice() / 2; }

int draft::State::weight() const { return 1; }

int draft::countOf(int rows) { return rows * Counter().count(); }

int Tally::total() const { return Mark().weight(); }

int Tally::Mark::weight() const { return 3; }

}  // namespace rt::fixture
