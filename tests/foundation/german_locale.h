#pragma once

#include <clocale>
#include <cstdlib>
#include <locale>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

/// Makes German the locale of both the C and the C++ library, as a host may.
class GermanLocale {
public:
    GermanLocale() {
#ifdef __SANITIZE_ADDRESS__
        // The C library's newlocale never frees its copy of LOCPATH.
        const __lsan::ScopedDisabler knownLeak;
#endif
        setenv("LOCPATH", LOCALE_FOLDER, 1);
        std::locale::global(std::locale("de_DE"));
        unsetenv("LOCPATH");
    }
    ~GermanLocale() {
        std::locale::global(std::locale::classic());
    }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;
};
