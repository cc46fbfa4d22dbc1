// The gate module's string table (English and Russian; a string without its Russian text answers in
// English).
#include "KRSTypes/KrsResources.h"

KRS_DEFINE_STRING_TABLE = {
    // Settings: parameter groups and parameters ("%s" is the product's display name).
    {1, L"To turn the object snap \"Nearest\" on automatically during an insert of objects",
     L"Включать объектную привязку \"Ближайшая\" автоматически при вставке объектов"},
    {2, L"To show the toolbar \"Direction\" automatically",
     L"Показывать панель \"Направление\" автоматически"},
    {3, L"Scale texts", L"Масштабировать тексты"},
    // The toolbar that takes the platform's buttons when the caller names none.
    {7, L"Custom toolbar", L"Пользовательская панель"},
    {4, L"Scale dimensions", L"Масштабировать размеры"},
    {5, L"Unplotted layer", L"Непечатаемый слой"},
    // Explode to native entities: the commands' questions, prompts and report.
    {6, L"\n%d objects are exploded", L"\nРазбито объектов: %d"},
    {14, L"Explode all layout objects?", nullptr},
    {32871, L"Explode all objects of %s?", nullptr},
    {32872, L"\nSpecify objects:", nullptr},
    {32873, L"\nNo object specified.", nullptr},
    {32874, L"Objects conversion...", nullptr},
    {32875, L"To transform %s primitives in AutoCAD primitives?", nullptr},
    {13, L"Show %s toolbar for viewports", L"Показывать панель %s для видовых экранов"},
    {15, L"GOST 2.304", L"ГОСТ 2.304"},
    {18, L"Scale hatches", L"Масштабировать штриховки"},
    {19, L"Sheet", L"Лист"},
    {20, L"Model", L"Модель"},
    // The drawing file dialog's filter.
    {21, L"Drawings (*.dwg)|*.dwg|All Files (*.*)|*.*||", L"Чертежи (*.dwg)|*.dwg|Все файлы (*.*)|*.*||"},
    // Linetype lists: the special linetypes as they are shown.
    {22, L"ByObject", L"По объекту"},
    {23, L"ByLayer", L"По слою"},
    {24, L"ByBlock", L"По блоку"},
    {25, L"Continuous", L"Сплошная"},
    {32791, L"Standard", L"Стандарт"},
    {32796, L"Color of cursor, plane ...", L"Цвет курсора, плоскости ..."},
    {32797, L"Show invisible lines", L"Показывать невидимые линии"},
    {32798, L"Color of invisible lines", L"Цвет невидимых линий"},
    {32800, L"Edit", L"Редактирование"},
    // Viewports from contours.
    {32955, L"Specify view center point", L"Укажите центр вида"},
    {32956, L"Error: viewport not found", L"Ошибка: видовой экран не найден"},
    // The input service's prompts and messages.
    {32772, L"\n Select point", L"\n Укажите точку"},
    {32779, L"Select objects", L"Выберите объекты"},
    {32775, L"Specify connection start point", nullptr},
    {32776, L"Specify connection end point", nullptr},
    {32834, L"Specify line", L"Выберите отрезок"},
    {32835, L"\nUnavailable", L"\nНедоступно"},
    {32966, L"Select object", L"Укажите объект"},
    {32967, L"1;1;1\nP-point\nPoint\n;2\nR-angle\nAngle\n;", L"1;1;1\nТ-точка\nPoint\n;2\nУ-угол\nAngle\n;"},
    {32975, L"\nInvalid option keyword.\n", L"\nНеправильное ключевое слово.\n"},
    {32836, L"By double-click", L"По двойному щелчку"},
    {32837, L"%s objects", L"Объекты %s"},
    {32839, L"Dimensions", L"Размеры"},
    {32840, L"Regular texts", L"Обычные тексты"},
    {32841, L"Multi-texts", L"Многострочные тексты"},
    {32942, L"Ignored layers", L"Игнорируемые слои"},
    {32959, L"Current layer is read-only.", L"Текущий слой заблокирован."},
    {32960, L"Layer \"%s\" is read-only.", L"Слой \"%s\" заблокирован."},
    {32962, L"Non VQ entity", nullptr},
    {32963, L"This command available in insert phase only", nullptr},
    {32964, L"Show rectangle around objects", L"Показывать рамку вокруг объектов"},
    {32965, L"Block Reference", nullptr},
    {32968,
     L"Invalid characters in layer name \"%s\". The following characters are not valid in layer names: "
     L"<>/\\\\\":?*|,=`",
     L"Недопустимые символы в имени слоя \"%s\". В именах слоев недопустимы символы: <>/\\\\\":?*|,=`"},
    // The block reference's own property names.
    {32999, L"Dynamic Block Name", nullptr},
    {33000, L"Block Name", nullptr},
    {0, nullptr, nullptr},
};
