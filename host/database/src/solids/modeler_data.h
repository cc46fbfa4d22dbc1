// The modeler data of regions and solids in both filings. In DXF it is the subclass
// AcDbModelerGeometry: a version (70) and text lines, each a group 1 continued by groups 3 past 255
// characters, the text enciphered character by character as DXF stores modeler data. In DWG: the
// version, whether the host models the object, and its record lines or the groups as read.
#pragma once

#include "filers/field_list.h"

namespace cadhost::db::solids {

// `record`: the host's record lines (the object is modelled), else the data as read is written.
void writeModelerDxf(AcDbDxfFiler* filer, const AcDbModelerGeometryData& data,
                     const std::vector<std::string>& record, bool modelled);
// Takes groups 70, 1 and 3 into `data.foreign` and answers the deciphered lines.
std::vector<std::string> readModelerDxf(DxfGroups& groups, AcDbModelerGeometryData& data);
void writeModelerDwg(AcDbDwgFiler* filer, const AcDbModelerGeometryData& data,
                     const std::vector<std::string>& record, bool modelled);
// The record lines when the object was modelled (true), else the data as read goes to data.foreign.
bool readModelerDwg(AcDbDwgFiler* filer, AcDbModelerGeometryData& data, std::vector<std::string>& record);

// The cipher of modeler text in DXF, both ways.
std::string encipher(const std::string& text);
std::string decipher(const std::string& text);

} // namespace cadhost::db::solids
