// The three exports of the library.
#include "mirelund.h"

#include "mirelund/Headerdaten.h"

#include <cstring>

extern "C" {

MIRELUND_API const char* MIRELUND_CALL Version(void)
{
    return mirelund::versionstext;
}

MIRELUND_API void MIRELUND_CALL Info(char* version, char* date, char* issuer)
{
    // exactly the text and its NUL; null buffers are skipped
    if (version)
        std::memcpy(version, mirelund::versionstext, sizeof mirelund::versionstext);
    if (date)
        std::memcpy(date, mirelund::freigabedatum, sizeof mirelund::freigabedatum);
    if (issuer)
        std::memcpy(issuer, mirelund::herausgeber, sizeof mirelund::herausgeber);
}

MIRELUND_API int MIRELUND_CALL Headerdaten(const char* workFile, const char* keyTable, const char* resultFile,
                                           const char* title)
{
    return mirelund::Headerdaten(workFile, keyTable, resultFile, title).Code;
}

} // extern "C"
