/*
 * Gives each listed libpq function a forwarder of the same name and signature, so callers use the
 * normal API while the library itself is opened at run time. The first call of a forwarder asks
 * libpqFunction for the address, which opens the library if no forwarder has done so yet. Each
 * forwarder then keeps its own pointer in a static, so later calls cost one indirect call. A
 * failed lookup aborts, so no forwarder ever calls through a null pointer.
 */
#include "runtime/pq_p.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

// libpq's function `name`, from the library loaded on first use; a missing
// library or function ends the program with a message (it cannot be: the
// PostgreSQL connection the caller works on was made by it).
void* libpqFunction(const char* name)
{
    // A function-local static, so the lambda runs once even when several threads arrive together.
    // The handle is never closed, because the pointers kept by the forwarders must stay valid
    // until the program ends.
    static void* const library = [] {
        // RTLD_NOW resolves the library's symbols here, so an unusable one fails at this point and
        // not in a later call. RTLD_LOCAL keeps its names out of the lookup of other modules.
        void* handle = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "the PostgreSQL client library cannot be loaded: %s\n", dlerror());
            std::abort();
        }
        return handle;
    }();
    // Searches through the handle, so the result is the library's function and not the forwarder
    // of the same name, which would call itself.
    void* function = dlsym(library, name);
    if (!function) {
        std::fprintf(stderr, "the PostgreSQL client library has no %s\n", name);
        std::abort();
    }
    return function;
}

}  // namespace

// The parameter and argument lists come in their own parentheses so that their commas don't split
// the macro's arguments. If the parameters differ from the header's declaration, the definition
// becomes an overload and decltype(&name) no longer compiles, so a mismatch can't go unnoticed.
#define RT_LIBPQ(Result, name, params, args)                                                           \
    Result name params                                                                                 \
    {                                                                                                  \
        static const auto function = reinterpret_cast<decltype(&name)>(libpqFunction(#name));          \
        return function args;                                                                          \
    }

RT_LIBPQ(void, PQclear, (PGresult * res), (res))
RT_LIBPQ(char*, PQcmdStatus, (PGresult * res), (res))
RT_LIBPQ(char*, PQcmdTuples, (PGresult * res), (res))
RT_LIBPQ(int, PQconnectionNeedsPassword, (const PGconn* conn), (conn))
RT_LIBPQ(PostgresPollingStatusType, PQconnectPoll, (PGconn * conn), (conn))
RT_LIBPQ(PGconn*, PQconnectStartParams, (const char* const* keywords, const char* const* values, int expandDbname),
         (keywords, values, expandDbname))
RT_LIBPQ(int, PQconsumeInput, (PGconn * conn), (conn))
RT_LIBPQ(char*, PQerrorMessage, (const PGconn* conn), (conn))
RT_LIBPQ(int, PQflush, (PGconn * conn), (conn))
RT_LIBPQ(void, PQfinish, (PGconn * conn), (conn))
RT_LIBPQ(void, PQfreemem, (void* ptr), (ptr))
RT_LIBPQ(Oid, PQftype, (const PGresult* res, int field), (res, field))
RT_LIBPQ(PGresult*, PQgetResult, (PGconn * conn), (conn))
RT_LIBPQ(int, PQgetisnull, (const PGresult* res, int row, int field), (res, row, field))
RT_LIBPQ(int, PQgetlength, (const PGresult* res, int row, int field), (res, row, field))
RT_LIBPQ(char*, PQgetvalue, (const PGresult* res, int row, int field), (res, row, field))
RT_LIBPQ(int, PQisBusy, (PGconn * conn), (conn))
RT_LIBPQ(int, PQnfields, (const PGresult* res), (res))
RT_LIBPQ(int, PQntuples, (const PGresult* res), (res))
RT_LIBPQ(char*, PQresultErrorField, (const PGresult* res, int code), (res, code))
RT_LIBPQ(ExecStatusType, PQresultStatus, (const PGresult* res), (res))
RT_LIBPQ(int, PQsendPrepare, (PGconn * conn, const char* name, const char* query, int n, const Oid* types),
         (conn, name, query, n, types))
RT_LIBPQ(int, PQsendQuery, (PGconn * conn, const char* query), (conn, query))
RT_LIBPQ(int, PQsendQueryParams,
         (PGconn * conn, const char* command, int n, const Oid* types, const char* const* values, const int* lengths,
          const int* formats, int resultFormat),
         (conn, command, n, types, values, lengths, formats, resultFormat))
RT_LIBPQ(int, PQsendQueryPrepared,
         (PGconn * conn, const char* name, int n, const char* const* values, const int* lengths, const int* formats,
          int resultFormat),
         (conn, name, n, values, lengths, formats, resultFormat))
RT_LIBPQ(int, PQserverVersion, (const PGconn* conn), (conn))
RT_LIBPQ(PGVerbosity, PQsetErrorVerbosity, (PGconn * conn, PGVerbosity verbosity), (conn, verbosity))
RT_LIBPQ(int, PQsetnonblocking, (PGconn * conn, int arg), (conn, arg))
RT_LIBPQ(int, PQsocket, (const PGconn* conn), (conn))
RT_LIBPQ(ConnStatusType, PQstatus, (const PGconn* conn), (conn))
RT_LIBPQ(PGTransactionStatusType, PQtransactionStatus, (const PGconn* conn), (conn))
RT_LIBPQ(unsigned char*, PQunescapeBytea, (const unsigned char* text, size_t* length), (text, length))
