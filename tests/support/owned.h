// An rt::Object that a test owns: destroyed through rt::destroy (its
// destructor event first) when the pointer goes.
#pragma once

#include "runtime/object.h"

#include <memory>

namespace testsupport {

struct ObjectDeleter {
    void operator()(rt::Object* object) const { rt::destroy(object); }
};

template <class T> using Owned = std::unique_ptr<T, ObjectDeleter>;

}  // namespace testsupport
