// What the DWG and DXF files share: class names of objects (proxies under their original class),
// the classes a drawing lists, and making objects of a class named in a file.
#pragma once

#include "db_internal.h"

namespace cadhost::db {

struct FileClass {
    std::wstring name, dxfName, appName, parentName;
    int proxyFlags = 0, dwgVersion = 0, maintenanceVersion = 0;
    bool isEntity = false;
    bool listed = true; // in the DXF CLASSES section (false for DXF types that need no entry)
};

// The class name an object is filed under.
std::wstring filedClassName(const AcDbObject* object);
std::wstring filedDxfName(const AcDbObject* object);
// The classes of the drawing's objects that are not the host's own, in handle order of first use.
std::vector<FileClass> drawingClasses(const AcDbDatabase* database);
// A new object of a class named in a file: through the class's pseudo-constructor, or a proxy that
// keeps the data when the class is unknown, has no constructor or is not a database object.
AcDbObject* makeObject(const std::wstring& className, const FileClass* info);
// The same with the class found beforehand (classMaking: the registered class that makes objects of
// the name, or null when the name gets proxies), for readers that meet one class many times.
AcRxClass* classMaking(const std::wstring& className);
AcDbObject* makeObject(AcRxClass* cls, const std::wstring& className, const FileClass* info);
AcDbObject* makeProxy(const std::wstring& className, const FileClass* info);
// A proxy made for data that came in the other form than the class files (a proxy saved in the other
// form): when the class is registered, its object is made from that data in place of the proxy. The
// proxy stays when the class is not registered or cannot read the data.
void resolveProxy(AcDbDatabase* database, AcDbObject*& object, const std::wstring& className,
                  const FileClass* info);
// The roots of a read drawing must name objects of the right classes.
Acad::ErrorStatus checkRoots(AcDbDatabase* database);
// How far a long read or save is, on the host's status bar progress meter (a terminal shows it as a
// progress line): shown for a drawing of at least kProgressObjects objects (DXF text: kProgressDxfBytes
// bytes, about as many objects), in whole percents, and taken down when the work ends.
constexpr size_t kProgressObjects = 2000;
constexpr size_t kProgressDxfBytes = 256 * 1024;
class FileProgress {
public:
    FileProgress(const wchar_t* label, size_t total, size_t threshold);
    ~FileProgress();
    FileProgress(const FileProgress&) = delete;
    FileProgress& operator=(const FileProgress&) = delete;
    void at(size_t done) {
        if (shown_ && done * 100 / total_ != percent_)
            move(done);
    }

private:
    void move(size_t done);
    size_t total_;
    size_t percent_ = 0;
    bool shown_;
};

// Runs `read` on an emptied database; on failure the previous contents come back unchanged.
Acad::ErrorStatus readReplacing(AcDbDatabase* database, const std::function<Acad::ErrorStatus()>& read);

} // namespace cadhost::db
