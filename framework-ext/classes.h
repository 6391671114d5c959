// The framework library's classes by name: one table, registered while the
// library loads (framework-ext/classes.cpp).
//
// Rule for framework-ext/ and winapi/: each framework class (qarn_...) has
// its application-side twin, named without the prefix, that the framework
// and the application create. A twin is a header that inherits its
// framework class's constructor and keeps its own Q_OBJECT (so its class
// name is its own); it has a .cpp only for behaviour it adds. Every twin and
// its framework class are one row of the table, and a framework class
// without a twin is a row with no twin; no other file registers a class of
// the framework library.
#pragma once

#include <span>

struct QMetaObject;
namespace rt {
class Object;
}

struct FrameworkClass {
    const QMetaObject* twin;              // nullptr for a framework class without a twin
    rt::Object* (*makeTwin)();            // nullptr with it
    const QMetaObject* framework;
    rt::Object* (*makeFramework)();
};

// Every row of the table, in a fixed order; never empty.
std::span<const FrameworkClass> frameworkClasses();
