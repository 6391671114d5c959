// The words of the C library and of the libraries on it (libpq) as the
// runtime reads them, whatever language the machine runs (the offices:
// LANG=zh_CN.UTF-8): while a CMessages lives, the thread that made it reads
// messages in the C locale. Its LC_MESSAGES is "C" and its other categories
// stay as they were, so gettext translates nothing (it ignores LANGUAGE in
// the C locale too) and strerror, gai_strerror and libpq's own texts come
// in the untranslated English the runtime reads. The thread's locale comes
// back when it ends; other threads are never touched.
//
// Hold one only around a library step whose words decide something (a
// connect whose failure is read, runtime/transaction_pg.cpp), on the
// thread that runs the step; texts the operator reads keep the machine's
// language.
#pragma once

#include <clocale>
#include <locale.h>

namespace rt {

class CMessages {
public:
    CMessages()
    {
        // The thread's own locale, or the process's when it has none.
        const locale_t base = ::duplocale(::uselocale(locale_t(nullptr)));
        if (!base)
            return;
        c_ = ::newlocale(LC_MESSAGES_MASK, "C", base);
        if (!c_) {
            ::freelocale(base);
            return;
        }
        before_ = ::uselocale(c_);
    }
    ~CMessages()
    {
        if (!c_)
            return;
        ::uselocale(before_);
        ::freelocale(c_);
    }
    CMessages(const CMessages&) = delete;
    CMessages& operator=(const CMessages&) = delete;

private:
    locale_t c_ = nullptr;
    locale_t before_ = nullptr;
};

}  // namespace rt
