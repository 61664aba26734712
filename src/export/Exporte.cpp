// The exports of the library.
#include "mirelund.h"

#include "lauf/Lauf.h"

#include <cstring>
#include <string_view>

namespace {

constexpr char versionstext[] = MIRELUND_VERSION;
constexpr char freigabedatum[] = MIRELUND_RELEASE_DATE;
constexpr char herausgeber[] = MIRELUND_ISSUER;

#define MIRELUND_ALS_TEXT_(x) #x
#define MIRELUND_ALS_TEXT(x) MIRELUND_ALS_TEXT_(x)
static_assert(std::string_view(versionstext) ==
                  MIRELUND_ALS_TEXT(MIRELUND_VER_MAJOR) "." MIRELUND_ALS_TEXT(MIRELUND_VER_MINOR),
              "MIRELUND_VERSION is major.minor of the version numbers");

} // namespace

extern "C" {

MIRELUND_API const char* MIRELUND_CALL Version(void) { return versionstext; }

MIRELUND_API void MIRELUND_CALL Info(char* version, char* date, char* issuer)
{
    // exactly the text and its NUL; null buffers are skipped
    if (version)
        std::memcpy(version, versionstext, sizeof versionstext);
    if (date)
        std::memcpy(date, freigabedatum, sizeof freigabedatum);
    if (issuer)
        std::memcpy(issuer, herausgeber, sizeof herausgeber);
}

MIRELUND_API int MIRELUND_CALL Headerdaten(const char* workFile, const char* keyTable, const char* resultFile,
                                           const char* title)
{
    return mirelund::Headerdaten(workFile, keyTable, resultFile, title).Code;
}

MIRELUND_API int MIRELUND_CALL Pruefdaten(const char* workFile, const char* keyTable, const char* resultFile)
{
    return mirelund::Pruefdaten(workFile, keyTable, resultFile).Code;
}

} // extern "C"
