// Built-in scalar functions of the DataWindow expression language (internal).
#pragma once

#include "runtime/dw/expr_ast.h"
#include "runtime/export.h"

namespace rt::dw {

struct RT_EXPORT FunctionInfo {
    Fn fn;
    int minArgs;
    int maxArgs;        // -1: any number
    SType result;       // known result type, Unknown when it depends on the arguments
    bool volatileValue; // depends on more than its arguments and the data (now(), currentrow(), ...)
    bool contextual;    // depends on the context (getrow(), rowcount(), ...): never folded to a constant
};

// Looks a function up by its lower-case name; null when unknown.
RT_EXPORT const FunctionInfo* findFunction(const QString& lowerName);
RT_EXPORT const FunctionInfo& functionInfo(Fn fn);

// Calls a function that needs nothing but its evaluated arguments.
RT_EXPORT Value callPure(Fn fn, const Value* const* args, int argc);

// string(value, format): the display format applied (null format: null).
RT_EXPORT Value formatText(const Value& value, const Value& format);

RT_EXPORT SType staticTypeOfValue(const Value& v);

}  // namespace rt::dw
