// The gate module's string table (English; a string without its Russian text answers in English).
#include "KRSTypes/KrsResources.h"

KRS_DEFINE_STRING_TABLE = {
    {20, L"Model", L"Модель"},
    {32959, L"Current layer is read-only.", L"Текущий слой заблокирован."},
    {32960, L"Layer \"%s\" is read-only.", L"Слой \"%s\" заблокирован."},
    {32962, L"Non VQ entity", nullptr},
    {32963, L"This command available in insert phase only", nullptr},
    {32965, L"Block Reference", nullptr},
    {32968,
     L"Invalid characters in layer name \"%s\". The following characters are not valid in layer names: "
     L"<>/\\\\\":?*|,=`",
     L"Недопустимые символы в имени слоя \"%s\". В именах слоев недопустимы символы: <>/\\\\\":?*|,=`"},
    {0, nullptr, nullptr},
};
