// Modeler data in DXF and DWG (modeler_data.h).
#include "solids/modeler_data.h"

namespace cadhost::db::solids {

namespace {
// Carries modeler text between memory and the two file formats, with `modelled` choosing between
// the host's own record lines and the groups kept from another modeler. DXF enciphers record lines
// and splits them into groups of at most kGroupText characters; DWG stores them plain behind a
// count. The DXF reader fills both the raw groups and the deciphered lines, because only its
// caller can tell whether the lines form a record it understands.
constexpr size_t kGroupText = 255;

std::wstring wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}
// Modeler text is ASCII; anything else cannot be the host's record.
bool narrow(const std::wstring& text, std::string& out) {
    out.clear();
    for (wchar_t c : text) {
        if (c < 0x20 || c > 0x7E)
            return false;
        out += char(c);
    }
    return true;
}
} // namespace

// A space stays, '@' and '_' trade places, 'A'..'^' run backwards, and the other characters have
// their bits 0x5F flipped. (The '^' an 'A' becomes is written "^ " in the file, as any caret.)
std::string encipher(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The exceptions keep the output printable: flipping 0x5F would turn a space into 0x7F,
        // '@' into 0x1F and '_' into 0.
        if (c == ' ')
            out += ' ';
        else if (c == '_')
            out += '@';
        else if (c == '@')
            out += '_';
        else if (c >= 0x41 && c <= 0x5E) {
            // The range maps onto itself backwards, since 0x41 + 0x5E = 0x9F: 'H' (0x48) becomes
            // 'W' (0x57), and a second pass restores it.
            out += char(0x9F - c);
        } else
            out += char(c ^ 0x5F);
    }
    return out;
}

// Each rule of encipher is its own inverse, so the same mapping leads back; a change to one
// function must be made in the other.
std::string decipher(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ')
            out += ' ';
        else if (c == '@')
            out += '_';
        else if (c == '_')
            out += '@';
        else if (c >= 0x41 && c <= 0x5E) {
            out += char(0x9F - c);
        } else
            out += char(c ^ 0x5F);
    }
    return out;
}

void writeModelerDxf(AcDbDxfFiler* filer, const AcDbModelerGeometryData& data,
                     const std::vector<std::string>& record, bool modelled) {
    filer->writeInt16(70, int16_t(data.version));
    if (!modelled) {
        // These texts were stored as read, still enciphered, so they go out untouched.
        for (const auto& [code, text] : data.foreign)
            filer->writeString(code, text);
        return;
    }
    for (const std::string& line : record) {
        const std::string text = encipher(line);
        // The test at == 0 makes an empty line still write its group 1, which keeps the number of
        // lines. A text of 600 characters becomes a group 1 and two groups 3 of 255, 255 and 90.
        for (size_t at = 0; at == 0 || at < text.size(); at += kGroupText)
            filer->writeString(at == 0 ? 1 : 3, wide(text.substr(at, kGroupText)));
    }
}

std::vector<std::string> readModelerDxf(DxfGroups& groups, AcDbModelerGeometryData& data) {
    data.foreign.clear();
    std::vector<std::string> lines;
    bool ascii = true;
    takeGroups(groups, [&](const DxfItem& g) {
        if (g.code == 70) {
            data.version = int(g.integer);
            return true;
        }
        if (g.code != 1 && g.code != 3)
            return false;
        // The raw group is kept before the text is judged, so nothing is lost when the lines turn
        // out not to be the host's.
        data.foreign.emplace_back(g.code, g.text);
        std::string text;
        ascii = ascii && narrow(g.text, text);
        // A group 1 opens a new line and a group 3 continues the last; a group 3 that comes first
        // opens one itself.
        if (g.code == 1 || lines.empty())
            lines.emplace_back();
        lines.back() += text;
        return true;
    });
    if (!ascii)
        return {};
    for (std::string& line : lines)
        line = decipher(line);
    return lines;
}

void writeModelerDwg(AcDbDwgFiler* filer, const AcDbModelerGeometryData& data,
                     const std::vector<std::string>& record, bool modelled) {
    filer->writeInt32(data.version);
    filer->writeBool(modelled);
    if (modelled) {
        filer->writeInt32(int32_t(record.size()));
        for (const std::string& line : record)
            filer->writeString(wide(line));
        return;
    }
    filer->writeInt32(int32_t(data.foreign.size()));
    for (const auto& [code, text] : data.foreign) {
        filer->writeInt32(code);
        filer->writeString(text);
    }
}

bool readModelerDwg(AcDbDwgFiler* filer, AcDbModelerGeometryData& data, std::vector<std::string>& record) {
    int32_t version = 1, count = 0;
    bool modelled = false;
    // The count is checked against the filer before it drives the loop.
    if (filer->readInt32(&version) != Acad::eOk || filer->readBool(&modelled) != Acad::eOk ||
        filer->readInt32(&count) != Acad::eOk || !countFits(filer, count))
        return false;
    data.version = version;
    data.foreign.clear();
    record.clear();
    for (int32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        int32_t code = 1;
        std::wstring text;
        if (!modelled)
            filer->readInt32(&code);
        filer->readString(text);
        std::string line;
        if (modelled && narrow(text, line))
            record.push_back(line);
        else if (!modelled)
            data.foreign.emplace_back(code, text);
    }
    // False means either that the data was not modelled or that reading failed; the filer's status
    // tells the two apart.
    return modelled && filer->filerStatus() == Acad::eOk;
}

} // namespace cadhost::db::solids
