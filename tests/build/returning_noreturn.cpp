// A function promised never to return, after a handler that may: the shape
// of the program's end (rt::halt runs its handler, then the exit). With a
// `return` put back after the handler, the test command's build must refuse
// it (CTest build_refuses_a_returning_noreturn). Never part of a target.
using Handler = void (*)();

[[noreturn]] void endAfter(Handler handler)
{
    handler();
    return;
}
