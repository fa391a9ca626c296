#pragma once

#include <clocale>
#include <cstdlib>
#include <locale>

/// Makes German the locale of both the C and the C++ library, as a host may.
class GermanLocale {
public:
    GermanLocale() {
        setenv("LOCPATH", LOCALE_FOLDER, 1);
        std::locale::global(std::locale("de_DE"));
        unsetenv("LOCPATH");
    }
    ~GermanLocale() { std::locale::global(std::locale::classic()); }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;
};
