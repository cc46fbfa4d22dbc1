// Linetype files (".lin"): "*NAME,description" starts a linetype, the next line "A,dash,dash,..." gives
// its dashes (positive drawn, negative gaps, 0 dots); ";;" starts a comment. Complex elements in square
// brackets (texts and shapes) are left out: the host draws no linetypes.
#include "db_internal.h"

#include "krs_win.h"

#include <cmath>
#include <fstream>
#include <sstream>

using namespace cadhost::db;

namespace {

// Loads linetypes from a linetype file into the database's linetype table, either the one asked
// for or, for "*", each one the table does not have yet. The whole file is first parsed into
// LineType values; only then is the table opened for writing, so a file that is not found leaves
// the table untouched. Each chosen value becomes a new table record.
struct LineType {
    std::wstring name, description;
    std::vector<double> dashes;
};

// One test covers both searches: last is npos exactly when first is, for empty or all-blank text.
std::wstring trimmed(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L" \t\r");
    const size_t last = text.find_last_not_of(L" \t\r");
    return first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
}

std::vector<LineType> readLineTypes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<LineType> types;
    std::string raw;
    while (std::getline(in, raw)) {
        // The stream is binary, so a Windows line end leaves "\r" on the line; trimmed removes it.
        std::wstring line = trimmed(KrsWinFromUtf8(raw));
        if (line.empty() || line.starts_with(L";;"))
            continue;
        // For "*DASHED,Dashed __ __" the comma is at 7, so substr(1, 6) gives "DASHED". Without a
        // comma the rest of the line is the name and the description stays empty.
        if (line[0] == L'*') {
            const size_t comma = line.find(L',');
            types.push_back(
                {trimmed(line.substr(1, comma == std::wstring::npos ? std::wstring::npos : comma - 1)),
                 comma == std::wstring::npos ? L"" : trimmed(line.substr(comma + 1)),
                 {}});
        } else if (!types.empty() && (line[0] == L'A' || line[0] == L'a') && types.back().dashes.empty()) {
            // Dashes after the alignment letter; bracketed elements are skipped whole.
            std::wstring item;
            int depth = 0;
            // Runs one step past the end, where c becomes a comma that closes the last item. A
            // line without a comma starts there and adds nothing.
            for (size_t i = line.find(L',') == std::wstring::npos ? line.size() : line.find(L',') + 1;
                 i <= line.size(); ++i) {
                const wchar_t c = i < line.size() ? line[i] : L',';
                if (c == L'[')
                    ++depth;
                else if (c == L']')
                    --depth;
                else if (c == L',' && depth == 0) {
                    wchar_t* end = nullptr;
                    const std::wstring value = trimmed(item);
                    const double length = std::wcstod(value.c_str(), &end);
                    // The number must use up the whole item: "0.5" counts, "0.5x" is dropped, and
                    // so are infinities and NaN.
                    if (!value.empty() && end && !*end && std::isfinite(length))
                        types.back().dashes.push_back(length);
                    item.clear();
                } else if (depth == 0)
                    item += c;
            }
        }
    }
    return types;
}

} // namespace

Acad::ErrorStatus AcDbDatabase::loadLineTypeFile(const ACHAR* lineTypeName, const ACHAR* fileName) {
    if (!lineTypeName || !*lineTypeName || !fileName || !*fileName)
        return Acad::eInvalidInput;
    ACHAR found[1024];
    if (Acad::ErrorStatus s = acdbHostApplicationServices()->findFile(
            found, 1024, fileName, this, AcDbHostApplicationServices::kLineTypeFile);
        s != Acad::eOk)
        return s == Acad::eBufferTooSmall ? Acad::eFileNotFound : s;
    const std::vector<LineType> types = readLineTypes(KrsWinToPosixPath(found));
    const std::wstring wanted = lineTypeName;
    const bool all = wanted == L"*";
    AcDbLinetypeTable* table = nullptr;
    if (Acad::ErrorStatus s = acdbOpenObject(table, linetypeTableId(), AcDb::kForWrite); s != Acad::eOk)
        return s;
    // A single name stays undefined until a record is added or a duplicate is found.
    Acad::ErrorStatus status = all ? Acad::eOk : Acad::eUndefinedLineType;
    for (const LineType& type : types) {
        if (!all && !sameNameCi(type.name, wanted))
            continue;
        if (table->has(type.name.c_str())) {
            if (!all)
                status = Acad::eDuplicateRecordName;
            if (!all)
                break;
            continue;
        }
        auto* record = new AcDbLinetypeTableRecord;
        record->setName(type.name.c_str());
        record->setComments(type.description.c_str());
        // The count goes first, because setDashLengthAt refuses an index at or beyond numDashes().
        record->setNumDashes(static_cast<int>(type.dashes.size()));
        for (size_t i = 0; i < type.dashes.size(); ++i)
            record->setDashLengthAt(static_cast<int>(i), type.dashes[i]);
        if (table->add(record) != Acad::eOk) {
            // A record the table refused still belongs to this function.
            delete record;
            continue;
        }
        record->close();
        if (!all) {
            status = Acad::eOk;
            break;
        }
    }
    table->close();
    return status;
}
