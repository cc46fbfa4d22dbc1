// The gate module's string table (English; a string without its Russian text answers in English).
#include "KRSTypes/KrsResources.h"

KRS_DEFINE_STRING_TABLE = {
    {32962, L"Non VQ entity", nullptr},
    {32963, L"This command available in insert phase only", nullptr},
    {32965, L"Block Reference", nullptr},
    {0, nullptr, nullptr},
};
